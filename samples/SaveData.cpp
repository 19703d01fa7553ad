#include "samples/SaveData.h"

#include <nlohmann/json.hpp>

namespace BaseSample {

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(PlayData, maxStageCount, totalKillEnemyCount, totalCoinCount)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(SaveData, playData, releaseSkinNoList)

std::string SaveData::ToJson() const { return nlohmann::json(*this).dump(); }

std::optional<SaveData> SaveData::FromJson(std::string_view json) {
    nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    try {
        return document.get<SaveData>();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace BaseSample
