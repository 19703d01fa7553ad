// SampleLocalSaveData: two GUI buttons that exercise the save store. "save" builds a SaveData
// with fixed play figures and a list of distinct skin numbers drawn from a random source seeded
// with RANDOM_SEED (so every press stores the same list), writes its JSON to the log at error
// level and stores it under SAVE_KEY; "load" reads it back and parses it.
#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "samples/SaveData.h"

namespace BaseSample {

class SampleLocalSaveData : public engine::Component {
public:
    static constexpr const char* SAVE_KEY = "TestKey";
    static constexpr unsigned RANDOM_SEED = 512;
    static constexpr float BUTTON_FONT_SIZE = 32.0f;

    /// The record the save button stores: 198 / 758423 / 84759387 and 1 to 29 distinct numbers
    /// from 1 to 99, sorted ascending.
    static SaveData MakeSaveData();
    /// What the save button does; without a save store only the log line is written.
    static void Save();
    /// What the load button does: the stored record, or nothing when absent or unreadable.
    static std::optional<SaveData> Load();

    void OnGui() override;
};

}  // namespace BaseSample
