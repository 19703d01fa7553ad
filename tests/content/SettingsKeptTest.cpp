// Every setting is on disk the moment it changes: the save file as it is one frame after the tap
// (what a process killed then would leave) is given to a new game, which starts with the setting.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/Device.h"
#include "game/flow/GameData.h"
#include "game/shell/GameProgress.h"
#include "game/shell/SettingsScreen.h"
#include "tests/support/ShellSteps.h"

namespace fs = std::filesystem;
using engine::SystemLanguage;

namespace strike::test {
namespace {

struct SettingCase {
    const char* name;
    std::vector<std::function<ShellButton*(const SettingsScreen&)>> taps;  ///< the buttons tapped, in order
    std::function<bool()> kept;  ///< in the new game: the setting is as the taps left it
};
void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

ShellButton* Sound(const SettingsScreen& s) { return s.soundButton(); }
ShellButton* Haptics(const SettingsScreen& s) { return s.hapticsButton(); }
ShellButton* Music(const SettingsScreen& s) { return s.musicButton(); }
ShellButton* Effects(const SettingsScreen& s) { return s.effectsButton(); }
std::function<ShellButton*(const SettingsScreen&)> Mode(int m) {
    return [m](const SettingsScreen& s) { return s.modeButton(m); };
}
ShellButton* Japanese(const SettingsScreen& s) { return s.languageButton(SystemLanguage::Japanese); }
ShellButton* English(const SettingsScreen& s) { return s.languageButton(SystemLanguage::English); }
std::function<bool()> PlaysMode(int m) {
    return [m] { return GameProgress::InputMode() == m && GameData::instance()->inputMode == m; };
}

class SettingKept : public ::testing::TestWithParam<SettingCase> {};

TEST_P(SettingKept, IsOnDiskOneFrameAfterTheTap) {
    const SettingCase& c = GetParam();
    SaveFolder played("settings_played"), killed("settings_killed");
    {
        ShippedGame game({.inputMode = -1, .scene = "Settings", .dataFolder = played.str()});
        ASSERT_TRUE(game.ok()) << game.error();
        game.Step(20);  // the screen fades in
        for (const auto& tap : c.taps) {
            auto* settings = FindComponent<SettingsScreen>(game, "SettingsScreen");
            ASSERT_NE(settings, nullptr);
            TapButton(game, tap(*settings));
            game.Step(20);  // a language change builds the screen again
        }
        game.Step();
        // The process ends here without another save point: what is on disk is what it left.
        std::error_code ec;
        fs::copy_file(played.file(), killed.file(), ec);
        ASSERT_FALSE(ec) << "no save file on disk: " << ec.message();
    }
    ShippedGame again({.inputMode = -1, .scene = "Title", .dataFolder = killed.str()});
    ASSERT_TRUE(again.ok()) << again.error();
    again.Step(2);
    EXPECT_TRUE(c.kept());
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, SettingKept,
    ::testing::Values(SettingCase{"SoundOff", {Sound}, [] { return !GameProgress::SoundOn(); }},
                      SettingCase{"SoundOffAndOnAgain", {Sound, Sound}, [] { return GameProgress::SoundOn(); }},
                      SettingCase{"MusicUpToFull", {Music}, [] { return GameProgress::MusicVolume() == 100; }},
                      SettingCase{"MusicPastFullToSilent", {Music, Music}, [] { return GameProgress::MusicVolume() == 0; }},
                      SettingCase{"EffectsPastFullToSilent", {Effects}, [] { return GameProgress::EffectsVolume() == 0; }},
                      SettingCase{"EffectsFromSilentUpAStep", {Effects, Effects}, [] { return GameProgress::EffectsVolume() == GameProgress::VOLUME_STEP; }},
                      SettingCase{"VibrationOff", {Haptics}, [] { return !GameProgress::HapticsOn(); }},
                      SettingCase{"VibrationOffAndOnAgain", {Haptics, Haptics}, [] { return GameProgress::HapticsOn(); }},
                      SettingCase{"ControlSteer", {Mode(0)}, PlaysMode(0)},
                      SettingCase{"ControlPoint", {Mode(2)}, PlaysMode(2)},
                      SettingCase{"ControlSteerThenDrag", {Mode(0), Mode(1)}, PlaysMode(1)},
                      SettingCase{"LanguageJapanese", {Japanese},
                                  [] { return GameProgress::Language(SystemLanguage::English) == SystemLanguage::Japanese; }},
                      SettingCase{"LanguageJapaneseThenEnglish", {Japanese, English},
                                  [] { return GameProgress::Language(SystemLanguage::Japanese) == SystemLanguage::English; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace strike::test
