// The save sample's records: a play summary and a list of released skin numbers, stored as JSON
// text (member names as written here; playData nested, the list an array).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace BaseSample {

struct PlayData {
    int32_t maxStageCount = 0;
    int32_t totalKillEnemyCount = 0;
    int32_t totalCoinCount = 0;
    bool operator==(const PlayData&) const = default;
};

struct SaveData {
    PlayData playData;
    std::vector<int32_t> releaseSkinNoList;
    bool operator==(const SaveData&) const = default;

    /// The record as JSON text: {"playData":{...},"releaseSkinNoList":[...]}.
    std::string ToJson() const;
    /// The record read from JSON text; nothing when the text is not JSON or a member has the
    /// wrong type. Missing members keep their defaults.
    static std::optional<SaveData> FromJson(std::string_view json);
};

}  // namespace BaseSample
