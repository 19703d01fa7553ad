/*
 * Moves one SaveData record between memory and the save store as JSON text. OnGui runs Save or
 * Load when its button reports a press. The two share only SAVE_KEY and the text format, and each
 * fetches the store anew, so Load can read what an earlier run stored.
 */
#include "samples/SampleLocalSaveData.h"

#include <algorithm>
#include <random>

#include "engine/core/Log.h"
#include "engine/render/Gui.h"
#include "util/LocalSaveData.h"

namespace BaseSample {

SaveData SampleLocalSaveData::MakeSaveData() {
    SaveData data;
    data.playData.maxStageCount = 198;
    data.playData.totalKillEnemyCount = 758423;
    data.playData.totalCoinCount = 84759387;
    // The standard fixes this engine's sequence but not how distributions map it, so another
    // standard library may give a different list.
    std::mt19937 random(RANDOM_SEED);
    const int count = std::uniform_int_distribution<int>(1, 29)(random);
    std::uniform_int_distribution<int> skin(1, 99);
    data.releaseSkinNoList.reserve(static_cast<size_t>(count));
    // A repeated number is dropped and drawn again; with at most 29 wanted out of 99, an unused
    // one always remains.
    while (static_cast<int>(data.releaseSkinNoList.size()) < count) {
        const int no = skin(random);
        if (std::find(data.releaseSkinNoList.begin(), data.releaseSkinNoList.end(), no) == data.releaseSkinNoList.end())
            data.releaseSkinNoList.push_back(no);
    }
    std::sort(data.releaseSkinNoList.begin(), data.releaseSkinNoList.end());
    return data;
}

void SampleLocalSaveData::Save() {
    const std::string json = MakeSaveData().ToJson();
    engine::Log::Error(json);
    if (KestrelLib::LocalSaveData* store = KestrelLib::LocalSaveData::instance()) store->SetString(SAVE_KEY, json);
}

std::optional<SaveData> SampleLocalSaveData::Load() {
    const KestrelLib::LocalSaveData* store = KestrelLib::LocalSaveData::instance();
    if (!store) return std::nullopt;
    const std::string json = store->GetString(SAVE_KEY, "");
    // Empty text returns before parsing, so the warning below is kept for text that fails to
    // parse.
    if (json.empty()) return std::nullopt;
    std::optional<SaveData> data = SaveData::FromJson(json);
    if (!data) engine::Log::Warning(std::string("SampleLocalSaveData: the value of \"") + SAVE_KEY + "\" is not a SaveData record");
    return data;
}

void SampleLocalSaveData::OnGui() {
    if (engine::Gui::Button(engine::Rect(0, 0, 300, 100), "save", BUTTON_FONT_SIZE)) Save();
    if (engine::Gui::Button(engine::Rect(0, 100, 300, 100), "load", BUTTON_FONT_SIZE)) Load();
}

}  // namespace BaseSample
