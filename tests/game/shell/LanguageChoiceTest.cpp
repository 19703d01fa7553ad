// The game's language: until the player chooses one in the settings, the device's language when the
// game has its texts (Japanese), English for every other; a choice holds whatever the device says.
#include <gtest/gtest.h>

#include "game/shell/GameProgress.h"
#include "tests/util/SaveStoreFixture.h"

namespace strike::test {
namespace {

using engine::SystemLanguage;

class LanguageChoice : public SaveStoreTest {};

TEST_F(LanguageChoice, FollowsTheDeviceUntilOneIsChosen) {
    WriteFile(VERSION_ONLY);
    CreateStore();
    EXPECT_EQ(GameProgress::Language(SystemLanguage::Japanese), SystemLanguage::Japanese);
    EXPECT_EQ(GameProgress::Language(SystemLanguage::English), SystemLanguage::English);
    EXPECT_EQ(GameProgress::Language(SystemLanguage::French), SystemLanguage::English);
    EXPECT_EQ(GameProgress::Language(SystemLanguage::Other), SystemLanguage::English);
    GameProgress::SetLanguage(SystemLanguage::Japanese);
    EXPECT_EQ(GameProgress::Language(SystemLanguage::English), SystemLanguage::Japanese);
    GameProgress::SetLanguage(SystemLanguage::English);
    EXPECT_EQ(GameProgress::Language(SystemLanguage::Japanese), SystemLanguage::English);
}

}  // namespace
}  // namespace strike::test
