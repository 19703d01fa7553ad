// SetLocalize labels against the localised-text manager, and the shipped text tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Text.h"
#include "frame/LocalizeTextManager.h"
#include "frame/SetLocalize.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempPath.h"

using namespace engine;
using BaseSystem::LocalizeTextManager;
using BaseSystem::SetLocalize;

namespace strike::test {
namespace {

class LocalizedLabels : public EngineFixture {
protected:
    void SetUp() override {
        m_root = strike::test::TempPath("localized_labels_content");
        std::filesystem::create_directories(m_root / "resources/Text");
        std::ofstream(m_root / "resources/Text/TextQMV07_English.txt", std::ios::binary)
            << "key,text\nSTART_PROMPT,Tap to start\nEMPTY,\nTWO_LINES,\"one<br>two\"\n";
        SceneFiles::SetContentRoot(m_root.string());
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    Text* Label(const std::string& key, const std::string& initial = "placeholder") {
        SceneObject* o = SceneObject::Create("Label_" + key);
        auto* text = o->AddComponent<Text>();
        text->SetText(initial);
        o->AddComponent<SetLocalize>()->m_textId = key;
        return text;
    }
    std::filesystem::path m_root;
};

TEST_F(LocalizedLabels, LabelsWaitForTheTableThenShowTheirTextOrTheErrorMark) {
    Text* prompt = Label("START_PROMPT");
    Text* missing = Label("NO_SUCH_KEY");
    Text* empty = Label("EMPTY");
    Text* twoLines = Label("TWO_LINES");
    Step(5);  // no manager yet: the labels keep waiting and keep their text
    EXPECT_EQ(prompt->text(), "placeholder");
    EXPECT_FALSE(prompt->GetComponent<SetLocalize>()->isApplied());

    LocalizeTextManager::Create();
    Step(1);  // the manager's first frame loads the table at once
    ASSERT_TRUE(LocalizeTextManager::Instance()->IsReady());
    Step(1);  // the waiting labels see it on their next step
    EXPECT_EQ(prompt->text(), "Tap to start");
    EXPECT_EQ(missing->text(), SetLocalize::ERROR_TEXT);
    EXPECT_EQ(empty->text(), "* error *");
    EXPECT_EQ(twoLines->text(), "one\ntwo");

    // Filled once: a later change of the label stays.
    prompt->SetText("changed");
    Step(3);
    EXPECT_EQ(prompt->text(), "changed");
}

TEST_F(LocalizedLabels, ALabelCreatedAfterTheLoadIsFilledOnItsFirstFrame) {
    LocalizeTextManager::Create();
    Step(1);
    Text* prompt = Label("START_PROMPT");
    Step(1);
    EXPECT_EQ(prompt->text(), "Tap to start");
}

TEST_F(LocalizedLabels, AMissingTableLeavesLabelsWaiting) {
    std::filesystem::remove(m_root / "resources/Text/TextQMV07_English.txt");
    Text* prompt = Label("START_PROMPT");
    LocalizeTextManager::Create();
    Step(10);
    EXPECT_FALSE(LocalizeTextManager::Instance()->IsReady());
    EXPECT_EQ(prompt->text(), "placeholder");
}

// The tables the program ships: both parse to the end, use line feeds only, and carry the same
// keys, every one with a text, including the labels of the game's screens.
TEST(ShippedTextTables, BothLanguagesParseAndCarryTheSameNonEmptyKeys) {
    SceneFiles::SetContentRoot(STRIKE_CONTENT_DIR);
    std::set<std::string> keys[2];
    const char* names[2] = {"Text/TextQMV07_English", "Text/TextQMV07_Japanese"};
    for (int i = 0; i < 2; ++i) {
        std::string text;
        ASSERT_TRUE(Resources::LoadText(names[i], text)) << names[i];
        EXPECT_EQ(text.find('\r'), std::string::npos) << names[i] << " must use line feeds alone";
        std::map<std::string, std::string, std::less<>> table;
        std::string duplicate;
        ASSERT_TRUE(LocalizeTextManager::ParseTable(text, table, duplicate)) << names[i] << ": duplicate " << duplicate;
        for (const auto& [key, value] : table) {
            keys[i].insert(key);
            EXPECT_FALSE(value.empty()) << names[i] << ": " << key;
            EXPECT_EQ(value.find('"'), std::string::npos) << names[i] << ": " << key;
        }
    }
    EXPECT_EQ(keys[0], keys[1]);
    for (const char* key : {"START_PROMPT", "GAME_OVER", "TAP_TO_RETRY", "GOAL", "TAP_TO_CONTINUE", "STAGE"})
        EXPECT_EQ(keys[0].count(key), 1u) << key;
}

}  // namespace
}  // namespace strike::test
