// The save sample through its GUI buttons: the same record stored on every press, its JSON form,
// and reading it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "samples/SampleLocalSaveData.h"
#include "tests/samples/SampleFixture.h"
#include "util/LocalSaveData.h"

using BaseSample::SampleLocalSaveData;
using BaseSample::SaveData;

namespace strike::test {
namespace {

// Presses the sample's save and load buttons by tapping GUI points, then inspects what reached the
// LocalSaveData store. The fixture creates the component itself instead of loading a scene and
// runs a frame before the first tap. The stored JSON text is the common ground of the tests: it is
// compared between presses, parsed field by field, and turned back into a SaveData record.
class SaveSample : public SampleFixture {
protected:
    SaveSample() {
        engine::SceneObject::Create("SampleLocalSaveData")->AddComponent<SampleLocalSaveData>();
        Step(1);
        m_store = KestrelLib::LocalSaveData::instance();
    }
    // GUI points count from the top, so this tap reaches the device at (150, 1230).
    void PressSave() { Tap(150, 50); }
    void PressLoad() { Tap(150, 150); }
    KestrelLib::LocalSaveData* m_store = nullptr;
};

TEST_F(SaveSample, EveryPressStoresTheSameRecord) {
    ASSERT_NE(m_store, nullptr);
    // The capture has to exist before the press, or the logged JSON would be missed.
    engine::LogCapture log;
    PressSave();
    const std::string first = m_store->GetString(SampleLocalSaveData::SAVE_KEY, "");
    ASSERT_FALSE(first.empty()) << "the save button stored nothing";
    EXPECT_TRUE(log.Contains(first, engine::LogLevel::Error)) << "the JSON goes to the log at error level";

    // Another press after other random draws and a cleared entry stores the very same text.
    (void)std::rand();
    // With the entry gone, an equal text can only come from the second press, not from what the
    // first one left.
    m_store->DeleteKey(SampleLocalSaveData::SAVE_KEY);
    PressSave();
    EXPECT_EQ(m_store->GetString(SampleLocalSaveData::SAVE_KEY, ""), first);

    nlohmann::json j = nlohmann::json::parse(first);
    EXPECT_EQ(j["playData"]["maxStageCount"], 198);
    EXPECT_EQ(j["playData"]["totalKillEnemyCount"], 758423);
    EXPECT_EQ(j["playData"]["totalCoinCount"], 84759387);
    // This check is fatal because converting anything but an array to a vector throws.
    ASSERT_TRUE(j["releaseSkinNoList"].is_array());
    std::vector<int> list = j["releaseSkinNoList"].get<std::vector<int>>();
    EXPECT_GE(list.size(), 1u);
    EXPECT_LE(list.size(), 29u);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    EXPECT_EQ(std::set<int>(list.begin(), list.end()).size(), list.size()) << "distinct numbers";
    EXPECT_GE(list.front(), 1);
    EXPECT_LE(list.back(), 99);
}

TEST_F(SaveSample, LoadReadsTheStoredRecordBack) {
    ASSERT_NE(m_store, nullptr);
    EXPECT_FALSE(SampleLocalSaveData::Load().has_value()) << "nothing stored yet";
    PressSave();
    std::optional<SaveData> loaded = SampleLocalSaveData::Load();
    ASSERT_TRUE(loaded.has_value());
    // This holds only because MakeSaveData builds an equal record on every call.
    EXPECT_EQ(*loaded, SampleLocalSaveData::MakeSaveData());
    PressLoad();  // the button reads and drops it; the stored text stays
    EXPECT_FALSE(m_store->GetString(SampleLocalSaveData::SAVE_KEY, "").empty());
}

// FromJson is strict on types but lenient on gaps. Text that does not parse, a top-level array or
// a string where a number belongs gives no record, while a missing playData keeps its zero
// default.
TEST(SaveDataJson, UnreadableTextGivesNothing) {
    EXPECT_FALSE(SaveData::FromJson("not json").has_value());
    EXPECT_FALSE(SaveData::FromJson("[1, 2]").has_value());
    EXPECT_FALSE(SaveData::FromJson(R"({"playData": {"maxStageCount": "many"}})").has_value());
    std::optional<SaveData> partial = SaveData::FromJson(R"({"releaseSkinNoList": [3, 7]})");
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(partial->playData.maxStageCount, 0);
    EXPECT_EQ(partial->releaseSkinNoList, (std::vector<int32_t>{3, 7}));
}

}  // namespace
}  // namespace strike::test
