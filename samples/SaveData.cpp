/*
 * Converts SaveData to compact JSON text and back. Text that does not parse ends the read at once,
 * while wrong member types are gathered in one shared error collector and judged at the end, so a
 * caller gets a whole record or none. Both directions must spell the member names alike, because a
 * missing member is not an error and a mismatch would quietly leave the default.
 */
#include "samples/SaveData.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"

namespace BaseSample {

std::string SaveData::ToJson() const {
    nlohmann::json play = {{"maxStageCount", playData.maxStageCount},
                           {"totalKillEnemyCount", playData.totalKillEnemyCount},
                           {"totalCoinCount", playData.totalCoinCount}};
    return nlohmann::json{{"playData", play}, {"releaseSkinNoList", releaseSkinNoList}}.dump();
}

std::optional<SaveData> SaveData::FromJson(std::string_view json) {
    nlohmann::json document;
    std::string error;
    if (!engine::JsonRead::Parse(json, "save data", document, error)) return std::nullopt;
    engine::JsonErrors errors("save data");
    engine::JsonFields top(document, "", errors);
    SaveData data;
    if (const nlohmann::json* play = top.Find("playData")) {
        engine::JsonFields fields(*play, "playData", errors);
        fields.Optional("maxStageCount", data.playData.maxStageCount);
        fields.Optional("totalKillEnemyCount", data.playData.totalKillEnemyCount);
        fields.Optional("totalCoinCount", data.playData.totalCoinCount);
    }
    if (const nlohmann::json* list = top.Find("releaseSkinNoList")) {
        if (!list->is_array()) {
            errors.Fail("releaseSkinNoList", "expected an array");
        } else {
            for (const nlohmann::json& n : *list) {
                int32_t number = 0;
                // Integer returns an empty string on success. A bad element does not stop the
                // loop: [3, "x", 5] pushes 3 and 5, then the recorded failure discards the record.
                if (std::string why = engine::JsonRead::Integer(n, number); !why.empty()) errors.Fail("releaseSkinNoList", why);
                else data.releaseSkinNoList.push_back(number);
            }
        }
    }
    if (!errors.ok()) return std::nullopt;
    return data;
}

}  // namespace BaseSample
