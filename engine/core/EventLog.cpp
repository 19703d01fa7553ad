/*
 * Keeps one process-wide list of sinks and calls them synchronously, in the order added.
 */
#include "engine/core/EventLog.h"

#include <utility>
#include <vector>

namespace engine::EventLog {
namespace {
struct Entry {
    int id;
    Sink sink;
};
std::vector<Entry>& Sinks() {
    static std::vector<Entry> sinks;
    return sinks;
}
int g_next = 1;
}  // namespace

bool enabled() { return !Sinks().empty(); }

void Emit(const char* kind, nlohmann::json fields) {
    if (Sinks().empty()) return;
    // Named fields need an object, so an array or plain value is dropped and only the kind is
    // sent.
    if (!fields.is_object()) fields = nlohmann::json::object();
    fields["event"] = kind;
    // A sink must not add or remove sinks here, as that invalidates the iteration.
    for (auto& e : Sinks()) e.sink(fields);
}

int AddSink(Sink sink) {
    Sinks().push_back({g_next, std::move(sink)});
    return g_next++;
}

void RemoveSink(int id) {
    auto& s = Sinks();
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].id == id) {
            s.erase(s.begin() + static_cast<long>(i));
            return;
        }
}

}  // namespace engine::EventLog
