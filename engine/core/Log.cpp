/*
 * Prints log lines to standard error and passes each one to the registered sinks in the order they
 * were added. The sink list, the id counter and the console level are shared by the whole process.
 * LogCapture is one such sink, tied to the list by its id.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace engine {
namespace {
struct SinkEntry {
    int id;
    Log::Sink sink;
};
std::vector<SinkEntry>& Sinks() {
    // Built on first use, so a sink can be added during static initialization.
    static std::vector<SinkEntry> sinks;
    return sinks;
}
int g_nextSinkId = 1;
LogLevel g_consoleLevel = LogLevel::Info;
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

namespace Log {
void Write(LogLevel level, std::string_view message) {
    // The explicit length is needed because a string_view need not end in a null character.
    if (level >= g_consoleLevel)
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
    // A sink must not add or remove sinks while called, since this loop is walking the list.
    for (auto& entry : Sinks()) entry.sink(level, message);
}
void Info(std::string_view message) { Write(LogLevel::Info, message); }
void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Error(std::string_view message) { Write(LogLevel::Error, message); }

int AddSink(Sink sink) {
    // Ids are not handed out again, so removing an old id leaves newer sinks alone.
    int id = g_nextSinkId++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}
void RemoveSink(int id) {
    auto& sinks = Sinks();
    for (size_t i = 0; i < sinks.size(); ++i)
        if (sinks[i].id == id) {
            sinks.erase(sinks.begin() + static_cast<long>(i));
            return;
        }
}
void SetConsoleLevel(LogLevel level) { g_consoleLevel = level; }
}  // namespace Log

LogCapture::LogCapture() {
    // The sink holds `this`, so the object must stay at one address until its destructor removes
    // the sink.
    m_id = Log::AddSink([this](LogLevel level, std::string_view text) { m_lines.push_back({level, std::string(text)}); });
}
LogCapture::~LogCapture() { Log::RemoveSink(m_id); }

bool LogCapture::Contains(std::string_view fragment, LogLevel level) const {
    for (auto& l : m_lines)
        if (l.level >= level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}
int LogCapture::Count(LogLevel level) const {
    int n = 0;
    // Matches the level exactly, while Contains takes it as a minimum.
    for (auto& l : m_lines) n += l.level == level ? 1 : 0;
    return n;
}

}  // namespace engine
