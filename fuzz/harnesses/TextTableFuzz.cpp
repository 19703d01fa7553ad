// Localised text tables: any text is read to its end, or stops at a key that really occurs twice.
#include <map>
#include <string>

#include "frame/LocalizeTextManager.h"
#include "fuzz/FuzzSupport.h"

namespace {

// How many lines of `text` have `key` before their first comma.
int LinesWithKey(std::string_view text, const std::string& key) {
    int n = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        const size_t comma = line.find(',');
        if (comma != std::string_view::npos && line.substr(0, comma) == key) ++n;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace strike::fuzz;
    const std::string_view text = Text(data, size);
    std::map<std::string, std::string, std::less<>> table;
    std::string duplicate;
    if (!BaseSystem::LocalizeTextManager::ParseTable(text, table, duplicate)) {
        Require(LinesWithKey(text, duplicate) >= 2, "a refused table names a key that occurs twice", duplicate);
        return 0;
    }
    for (const auto& [key, value] : table)
        Require(LinesWithKey(text, key) == 1, "every key read is the key of exactly one line", key);
    return 0;
}
