// The shell around the stages, played through the shipped scenes: logo, title, stage select,
// progress and settings in the save store across restarts, a damaged save, pause, the clear
// screen's stars, the store review, and the sounds and vibrations of a played stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/LocalizeTextManager.h"
#include "game/ball/Ball.h"
#include "game/ball/ShootLine.h"
#include "game/characters/PlayerManager.h"
#include "game/shell/GameClearControl.h"
#include "game/flow/GameData.h"
#include "game/flow/LogoScene.h"
#include "game/flow/GameManager.h"
#include "game/shell/GameProgress.h"
#include "game/shell/PlayShell.h"
#include "game/shell/SettingsScreen.h"
#include "game/shell/ShellFeedback.h"
#include "game/shell/ShellUi.h"
#include "game/shell/StageSelect.h"
#include "game/shell/TitleScreen.h"
#include "tests/support/ShellSteps.h"
#include "util/DeviceVibration.h"
#include "util/RecordingAndroidBridge.h"

namespace fs = std::filesystem;
using engine::Vector2;

namespace strike::test {
namespace {

// Walks the scenes in the order a new player meets them. Each wait polls a condition under a step
// limit, so a handover that never comes fails its assertion instead of hanging the run.
TEST(Shell, FirstRunGoesFromLogoToTitleToAStageSelectWithOnlyStageZeroOpen) {
    ShippedGame game({.scene = "Logo"});
    ASSERT_TRUE(game.ok()) << game.error();
    ASSERT_TRUE(game.StepUntil([&] { return SceneIs(game, "Title"); }, 600)) << "the logo never handed over";
    game.Step(20);  // the title fades in
    auto* title = FindComponent<TitleScreen>(game, "TitleScreen");
    ASSERT_NE(title, nullptr);
    TapButton(game, title->playButton());
    ASSERT_TRUE(game.StepUntil([&] { return SceneIs(game, "StageSelect"); }, 120)) << "Play did not open the stage select";
    game.Step(2);
    auto* select = FindComponent<StageSelect>(game, "StageSelect");
    ASSERT_NE(select, nullptr);
    // The expected count comes from the shipped stage list, so adding a stage does not mean
    // editing this test.
    const int shipped = static_cast<int>(ShippedGame::ShippedStages().size());
    ASSERT_EQ(select->stageCount(), shipped) << "the grid does not follow the stage list";
    EXPECT_EQ(select->highlightedStage(), 0);
    for (int i = 0; i < shipped; ++i) EXPECT_EQ(select->tile(i)->interactable(), i == 0) << "stage " << i;

    // A locked tile does nothing; the open one starts stage 0.
    TapButton(game, select->tile(1));
    // Gives a wrongly started scene change time to show. Checked right after the tap, the scene
    // would still be the stage select even if a load had begun.
    game.Step(30);
    EXPECT_TRUE(SceneIs(game, "StageSelect"));
    TapButton(game, select->tile(0));
    // The predicate runs while the scene is still changing, so the game manager is tested for null
    // before it is asked anything.
    ASSERT_TRUE(game.StepUntil([&] { return game.game() && game.game()->isPlayingGame(); }, 300));
    EXPECT_EQ(GameData::instance()->stageNo, 0);
}

// Two runs share one save folder. The first is destroyed at the end of its block, so the second
// can know about the stars and the unlocked stage only from what was saved.
TEST(Shell, ClearingStageZeroStoresItsStarsAndUnlocksStageOneAcrossARestart) {
    SaveFolder save("clear");
    int stars = 0;
    {
        ShippedGame game({.stage = 0, .dataFolder = save.str()});
        ASSERT_TRUE(game.ok()) << game.error();
        GameClearControl* clear = PlayToResults(game);
        ASSERT_NE(clear, nullptr) << "the autoplayer did not clear stage 0";
        stars = clear->stars();
        EXPECT_GE(stars, 1);
        EXPECT_LE(stars, 3);
        EXPECT_EQ(GameProgress::BestStars(0), stars);
        // One cleared stage leaves two open: stage 0 itself and the one after it.
        EXPECT_EQ(GameProgress::UnlockedCount(ShippedGame::ShippedStages().size()), 2);
        // The results name the stage and show exactly that many gold stars.
        auto* heading = FindComponent<engine::Text>(game, "Canvas/GameClear/Results/Panel/Stage");
        ASSERT_NE(heading, nullptr);
        // Stages are counted from 0 in code and from 1 on screen, so the heading for stage 0 has
        // to contain a 1.
        EXPECT_NE(heading->text().find("1"), std::string::npos);
        // The stars light up one after another.
        EXPECT_EQ(clear->starsShown(), 0);
        // The count below reads the star texts, so it has to wait until the last earned star is
        // lit. Read earlier, it would come out too low.
        ASSERT_TRUE(game.StepUntil([&] { return clear->starsShown() == stars; }, 120));
        int gold = 0;
        for (int i = 0; i < 3; ++i) {
            auto* star = FindComponent<engine::Text>(game, ("Canvas/GameClear/Results/Panel/Star" + std::to_string(i)).c_str());
            ASSERT_NE(star, nullptr);
            // The comparison adds 1 for a won star and 0 otherwise. With two stars earned, two of
            // the three texts match and gold ends at 2.
            gold += star->text() == ShellUi::Tr("STAR_WON");
        }
        EXPECT_EQ(gold, stars);
        ASSERT_NE(clear->nextButton(), nullptr);
        ASSERT_NE(clear->retryButton(), nullptr);
        ASSERT_NE(clear->stagesButton(), nullptr);
    }
    // A new run with the same save folder.
    ShippedGame again({.scene = "StageSelect", .dataFolder = save.str()});
    ASSERT_TRUE(again.ok()) << again.error();
    again.Step(2);
    auto* select = FindComponent<StageSelect>(again, "StageSelect");
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->tile(0)->interactable());
    EXPECT_TRUE(select->tile(1)->interactable());
    // A third tile exists only when at least three stages are shipped.
    if (select->stageCount() > 2) {
        EXPECT_FALSE(select->tile(2)->interactable());
    }
    EXPECT_EQ(select->highlightedStage(), 1) << "the next stage to play is the first one not cleared";
    // Reads the stars from the tile's own text, which shows that the saved value reaches the
    // screen and not just the store.
    auto* tileStars = FindComponent<engine::Text>(again, "Canvas/StageSelect/Column/View/Content/Stage0/Stars");
    ASSERT_NE(tileStars, nullptr);
    EXPECT_EQ(tileStars->text(), ShellUi::StarText(stars));
}

// The garbage has to be in place before the game is built. The checks then cover both halves of
// the recovery: play goes on as for a new player, and the unreadable bytes survive unchanged under
// another name.
TEST(Shell, ADamagedSaveFileStartsFreshAndIsKeptAside) {
    SaveFolder save("damaged");
    const std::string garbage = "this is not a save file at all";
    {
        // The enclosing block closes the stream, so the bytes are on disk before the game starts.
        std::ofstream out(save.path / "where.bytes", std::ios::binary);
        out << garbage;
    }
    ShippedGame game({.scene = "StageSelect", .dataFolder = save.str()});
    ASSERT_TRUE(game.ok()) << game.error();
    game.Step(2);
    auto* select = FindComponent<StageSelect>(game, "StageSelect");
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->tile(0)->interactable());
    EXPECT_FALSE(select->tile(1)->interactable());
    ASSERT_TRUE(fs::exists(save.path / "where.bytes.bad"));
    std::ifstream kept(save.path / "where.bytes.bad", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, garbage);
}

TEST(Shell, SettingsAreKeptAndReportedAndSurviveARestart) {
    SaveFolder save("settings");
    // Lives outside the block because the event log belongs to the first game and goes away with
    // it.
    std::vector<std::string> changed;
    {
        // With an input mode of -1 the harness does not impose one, so the mode comes from the
        // settings: the default in this run, and the stored 0 in the second.
        ShippedGame game({.inputMode = -1, .scene = "Settings", .dataFolder = save.str()});
        ASSERT_TRUE(game.ok()) << game.error();
        EXPECT_EQ(GameData::instance()->inputMode, GameProgress::DEFAULT_INPUT_MODE) << "a first run plays the mode the hint describes";
        game.Step(20);
        auto* settings = FindComponent<SettingsScreen>(game, "SettingsScreen");
        ASSERT_NE(settings, nullptr);
        TapButton(game, settings->soundButton());
        TapButton(game, settings->hapticsButton());
        TapButton(game, settings->modeButton(0));
        EXPECT_EQ(GameData::instance()->inputMode, 0) << "the control mode takes effect at once";
        // The language goes last because changing it builds the screen again, after which the
        // settings pointer must not be used.
        TapButton(game, settings->languageButton(engine::SystemLanguage::Japanese));
        game.Step(3);
        // The analytics reports, as the event log (--events) shows them.
        for (const nlohmann::json& e : game.events())
            if (e.value("event", "") == "analytics" && e.value("kind", "") == "settings_changed")
                changed.push_back(e["properties"]["setting"].get<std::string>());
    }
    // Comparing the whole list checks the order too, and fails if a tap is reported twice or not
    // at all.
    EXPECT_EQ(changed, (std::vector<std::string>{"sound", "haptics", "control", "language"}));

    ShippedGame again({.inputMode = -1, .scene = "Title", .dataFolder = save.str()});
    ASSERT_TRUE(again.ok()) << again.error();
    again.Step(2);
    EXPECT_FALSE(GameProgress::SoundOn());
    EXPECT_FALSE(GameProgress::HapticsOn());
    EXPECT_EQ(GameData::instance()->inputMode, 0);
    auto* title = FindComponent<TitleScreen>(again, "TitleScreen");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->playButton()->label()->text(), "\u30d7\u30ec\u30a4") << "the title is in the chosen language";
}

// Covers two pauses: one from the button before play has started, and one in the middle of an aim,
// where slow motion and the pause both act on the time scale.
TEST(Shell, PauseStopsGameTimeCancelsTheAimAndResumes) {
    ShippedGame game({.stage = 0});
    ASSERT_TRUE(game.ok()) << game.error();
    ASSERT_TRUE(game.StartPlay()) << game.error();
    auto* shell = PlayShell::instance();
    ASSERT_NE(shell, nullptr);
    // A tap on the pause button pauses; it is not a press on the pitch.
    TapButton(game, shell->pauseButton());
    ASSERT_TRUE(shell->isPaused());
    EXPECT_FALSE(game.game()->isGameStart()) << "the pause tap started play";
    const double paused = game.engine().clock().gameTime();
    game.Step(30);
    // Exact equality is intended: paused game time must not advance at all, however many frames
    // pass.
    EXPECT_EQ(game.engine().clock().gameTime(), paused);
    TapButton(game, shell->resumeButton());
    EXPECT_FALSE(shell->isPaused());
    game.Step(10);
    EXPECT_GT(game.engine().clock().gameTime(), paused);

    // Paused in the middle of an aim: the aim ends without a kick.
    Player* kicker = game.players()->activePlayer();
    game.HoldAim(game.center(), {0, 80});
    // A precondition for what follows. If the aim had not started slow motion, finding it off
    // after the pause would prove nothing.
    ASSERT_TRUE(game.game()->isEnableSlowMotion());
    ASSERT_TRUE(shell->Pause());
    game.Step(2);
    EXPECT_FALSE(game.game()->isEnableSlowMotion());
    // Ending the aim must not put the scale back to 1 while the game is still paused.
    EXPECT_EQ(game.engine().clock().timeScale(), 0.0f);
    // The finger lifts during the pause, and a few frames run before play resumes. The release
    // must neither kick at that moment nor be held over until after Resume.
    game.Release(game.center());
    game.Step(5);
    shell->Resume();
    // Long enough for a kick to show, either as a moving ball or as a change of active player.
    game.Step(60);
    EXPECT_EQ(game.players()->activePlayer(), kicker);
    EXPECT_FALSE(game.ball()->isMoving()) << "releasing the cancelled aim kicked";
    // Resuming must restore normal speed, not the slow-motion scale that was in force when the
    // pause began.
    EXPECT_EQ(game.engine().clock().timeScale(), 1.0f);
}

// Leaving an attempt under way from the pause menu, by Retry or by Stages, reports it finished
// (not completed) once, between its start and whatever comes next; a second tap adds nothing.
class ShellLeaveAttempt : public ::testing::TestWithParam<bool> {};

TEST_P(ShellLeaveAttempt, ReportsItAbandonedOnce) {
    const bool byRetry = GetParam();
    ShippedGame game({.stage = 0});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    // Without this kick no attempt would be under way, and leaving would have nothing to report as
    // abandoned.
    game.Kick({0, -60});  // play starts with the first kick
    ASSERT_TRUE(game.game()->isGameStart());
    auto* shell = PlayShell::instance();
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(shell->Pause());
    game.Step();
    ShellButton* leave = byRetry ? shell->retryButton() : shell->stagesButton();
    TapButton(game, leave);
    // Comes before the wait for the new stage or scene, so it acts while the first tap's request
    // may still be pending. The counts below must stay at 1 all the same.
    TapButton(game, leave);
    // A null kind matches every event of that name. Lookups fall back to an empty string, so a log
    // entry without the key is passed over and does not throw.
    auto count = [&](const char* event, const char* kind) {
        return std::count_if(game.events().begin(), game.events().end(), [&](const nlohmann::json& e) {
            return e.value("event", "") == event && (!kind || e.value("kind", "") == kind);
        });
    };
    // Retry sets the stage up again; Stages opens the stage select.
    ASSERT_TRUE(game.StepUntil([&] { return byRetry ? count("stage_set_up", nullptr) == 2 : SceneIs(game, "StageSelect"); }, 300));
    // Lets a late duplicate report reach the log before the events are counted.
    game.Step(30);
    for (const nlohmann::json& e : game.events()) {
        if (e.value("event", "") == "analytics" && e.value("kind", "") == "level_finished") {
            // The fallback is true, so a report that lacks the field fails here instead of passing
            // as not completed.
            EXPECT_FALSE(e.value("levelComplete", true));
        }
    }
    const auto started = count("analytics", "level_start"), finished = count("analytics", "level_finished"),
               abandoned = count("attempt_abandoned", nullptr);
    // Holds for Retry too: the stage is set up twice, but no ball is kicked the second time and no
    // second start is reported.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(abandoned, 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ShellLeaveAttempt, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return std::string(info.param ? "Retry" : "Stages"); });

TEST(Shell, StageSelectFollowsALongerStageListAndSnapsToRows) {
    ShippedGame game({.scene = "Title"});
    ASSERT_TRUE(game.ok()) << game.error();
    // Kept to put back at the end, since the longer list replaces the current project settings for
    // the whole process.
    const engine::ProjectSettings settings = engine::ProjectSettings::Current();
    engine::ProjectSettings longer = engine::ProjectSettings::Current();
    for (int i = 0; i < 30; ++i) {
        char name[16];
        // Gives names such as Stage_07. Names already in the list are skipped below, so the
        // shipped stages are not doubled and the total comes to 30.
        std::snprintf(name, sizeof name, "Stage_%02d", i);
        if (!longer.HasScene(name)) longer.scenes.push_back(name);
    }
    // Must come before the scene is loaded, so that the grid is built from the longer list.
    engine::ProjectSettings::SetCurrent(longer);
    ASSERT_TRUE(game.scenes().LoadSceneNow("StageSelect", false));
    game.Step(20);  // the screen fades in; the fade takes no presses
    auto* select = FindComponent<StageSelect>(game, "StageSelect");
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->stageCount(), 30);
    // The grid needs more than one row of travel, or the drag below could not carry it past a row.
    ASSERT_GT(select->maxScroll(), StageSelect::ROW_HEIGHT);
    // Drag the grid up by a row and a bit, then let go: it settles on a whole row.
    const Vector2 from{360, 900};
    game.Press(from);
    game.Step();
    // Ten moves of 33 take the pointer from y 900 to y 570. A frame after each makes it a drag and
    // not a single jump.
    for (int i = 1; i <= 10; ++i) {
        game.MoveTo(from + Vector2{0, -33.0f * static_cast<float>(i)});
        game.Step();
    }
    game.Release(from + Vector2{0, -330});
    game.Step();
    game.StepUntil([&] { return !select->isSnapping(); }, 60);
    const float rows = select->scroll() / StageSelect::ROW_HEIGHT;
    // Needed beside the whole-row check, because a grid that never moved has scroll 0, which is
    // also a whole number of rows.
    EXPECT_GT(select->scroll(), 0.0f);
    EXPECT_NEAR(rows, std::round(rows), 1e-3);
    // Later tests in the same process would otherwise see thirty stages.
    engine::ProjectSettings::SetCurrent(settings);
}

// The presence of a ReviewManager object is the sign that the question was asked. The second run
// clears the same stage with the same save, so only the stored flag can keep that object from
// appearing.
TEST(Shell, TheStoreReviewIsAskedOnceAfterTheReviewStageIsFirstCleared) {
    SaveFolder save("review");
    {
        ShippedGame game({.stage = GameClearControl::REVIEW_STAGE, .dataFolder = save.str()});
        ASSERT_TRUE(game.ok()) << game.error();
        EXPECT_FALSE(GameProgress::ReviewAsked());
        ASSERT_NE(PlayToResults(game), nullptr) << "the autoplayer did not clear the review stage";
        EXPECT_TRUE(GameProgress::ReviewAsked());
        EXPECT_NE(game.Find("ReviewManager"), nullptr);
        game.Step(10);  // on desktop the store answers "not available" and nothing shows
    }
    ShippedGame again({.stage = GameClearControl::REVIEW_STAGE, .dataFolder = save.str()});
    ASSERT_TRUE(again.ok()) << again.error();
    ASSERT_NE(PlayToResults(again), nullptr);
    EXPECT_EQ(again.Find("ReviewManager"), nullptr) << "asked a second time";
}

/// Sounds and vibrations of one played stage, with the settings as given.
struct Feedback {
    std::vector<std::string> sounds;
    // Whether the crowd was looping on reaching the results, with the game still alive.
    bool crowdLooped = false;
    // Whether a loop was still running after the game was destroyed. It starts as true, so only an
    // actual reading can clear it.
    bool crowdLeftRunning = true;
    // The arguments of the vibrate calls in milliseconds, in call order.
    std::vector<std::int64_t> pulses;
};
// Puts recorders in place of the audio output and the vibration bridge before the game is built,
// so calls made while the scene loads are caught as well. Both are locals, so they are uninstalled
// before the function returns.
Feedback PlayStageZero(bool soundOn, bool hapticsOn) {
    Feedback out;
    engine::RecordingAudio audio;
    engine::Audio::SetCurrent(&audio);
    KestrelLib::RecordingAndroidBridge bridge(true);
    KestrelLib::DeviceVibration::SetBridge(&bridge);
    {
        ShippedGame game({.stage = 0});
        if (game.ok()) {
            GameProgress::SetSoundOn(soundOn);
            GameProgress::SetHapticsOn(hapticsOn);
            // Passes the settings just changed on to the outputs before play begins.
            ShellFeedback::Refresh();
            PlayToResults(game);
            out.crowdLooped = std::find(audio.loops().begin(), audio.loops().end(), "crowd") != audio.loops().end();
        }
    }
    // Read after the block has destroyed the game, unlike crowdLooped, which is read inside it.
    out.crowdLeftRunning = !audio.loops().empty();
    out.sounds = audio.played();
    for (const auto& call : bridge.calls())
        if (call.kind == KestrelLib::RecordingAndroidBridge::CallKind::VoidMethod && call.name == "vibrate") out.pulses.push_back(call.longArgument);
    KestrelLib::DeviceVibration::SetBridge(nullptr);
    engine::Audio::SetCurrent(nullptr);
    return out;
}

TEST(Shell, APlayedStageSoundsAndVibratesAtItsMoments) {
    Feedback f = PlayStageZero(true, true);
    ASSERT_FALSE(f.sounds.empty());
    // Gives the index of the first such sound, or the list's size if it never played, so a result
    // below n means it was heard. For whistle_start, kick, receive, goal, the kick is at 1, the
    // goal at 3, and n is 4.
    auto at = [&](const char* name) { return std::find(f.sounds.begin(), f.sounds.end(), name) - f.sounds.begin(); };
    const long n = static_cast<long>(f.sounds.size());
    EXPECT_EQ(f.sounds.front(), "whistle_start");
    EXPECT_LT(at("kick"), n);
    EXPECT_LT(at("receive"), n) << "stage 0 is cleared with a pass";
    EXPECT_LT(at("kick"), at("receive"));
    EXPECT_LT(at("goal"), n);
    EXPECT_LT(at("receive"), at("goal"));
    EXPECT_EQ(std::count(f.sounds.begin(), f.sounds.end(), "whistle_end"), 0) << "a won stage blows no final whistle";
    EXPECT_TRUE(f.crowdLooped);
    EXPECT_FALSE(f.crowdLeftRunning) << "the crowd loop outlived the game scene";
    // Kicks pulse 20 ms; the goal pulses 100 ms, last.
    ASSERT_FALSE(f.pulses.empty());
    EXPECT_EQ(f.pulses.front(), 20);
    EXPECT_EQ(f.pulses.back(), 100);
}

TEST(Shell, SoundAndVibrationSettingsSilenceTheirOutputs) {
    Feedback f = PlayStageZero(false, false);
    // The message is built only when the check fails, which is when the list has a first element
    // to show.
    EXPECT_TRUE(f.sounds.empty()) << f.sounds.front();
    EXPECT_FALSE(f.crowdLooped);
    EXPECT_TRUE(f.pulses.empty());
}

/// Installs a recording audio output for the scope.
struct RecordedAudio {
    engine::RecordingAudio audio;
    // The output is a pointer into this object, so declare it before the game in a test. Locals
    // are destroyed in reverse order, and the game then goes first.
    RecordedAudio() { engine::Audio::SetCurrent(&audio); }
    ~RecordedAudio() { engine::Audio::SetCurrent(nullptr); }
    bool Played(const std::string& name) const {
        // Held in one local so that both iterators come from the same list.
        const auto p = audio.played();
        return std::find(p.begin(), p.end(), name) != p.end();
    }
};

TEST(Shell, MusicPlaysOnTheMenusAndInPlayAndDucksUnderTheCues) {
    RecordedAudio rec;
    {
        ShippedGame title({.scene = "Title"});
        ASSERT_TRUE(title.ok()) << title.error();
        title.Step(3);
        EXPECT_EQ(rec.audio.music(), ShellFeedback::MENU_MUSIC);
    }
    ShippedGame game({.stage = 0});
    ASSERT_TRUE(game.ok()) << game.error();
    game.Step(3);
    EXPECT_EQ(rec.audio.music(), ShellFeedback::PLAY_MUSIC);
    // Drops what was recorded while the scene started, leaving only the calls made during play to
    // search.
    rec.audio.Clear();
    ASSERT_NE(PlayToResults(game), nullptr);
    // The goal cheer comes with a duck of the play music just before it.
    const auto& calls = rec.audio.calls();
    auto goal = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.kind == engine::RecordingAudio::Kind::Play && c.name == "goal"; });
    ASSERT_NE(goal, calls.end());
    // Guards the step back to goal - 1 below, which would be invalid at the first element.
    ASSERT_NE(goal, calls.begin());
    EXPECT_EQ((goal - 1)->kind, engine::RecordingAudio::Kind::Duck);
    EXPECT_EQ((goal - 1)->name, ShellFeedback::PLAY_MUSIC);
    EXPECT_EQ(rec.audio.music(), ShellFeedback::PLAY_MUSIC) << "the music stops on the clear screen";

    // Sound off stops the music; the levels reach the output.
    GameProgress::SetMusicVolume(25);
    GameProgress::SetEffectsVolume(50);
    GameProgress::SetSoundOn(false);
    ShellFeedback::Refresh();
    EXPECT_EQ(rec.audio.music(), "");
    // Levels are stored as percentages and reach the output as fractions, so 25 becomes 0.25. They
    // are passed on even while sound is off.
    EXPECT_FLOAT_EQ(rec.audio.musicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(rec.audio.effectsVolume(), 0.5f);
    GameProgress::SetSoundOn(true);
    ShellFeedback::Refresh();
    EXPECT_EQ(rec.audio.music(), ShellFeedback::PLAY_MUSIC);
}

TEST(Shell, TheLevelSwitchesStepUpAndWrapToOffAndAreKept) {
    struct Case {
        int from, to;
    };
    // Levels move to the next multiple of 25, not by a flat 25: from 60 the result is 75, not 85.
    // Full volume wraps to 0.
    for (Case c : {Case{0, 25}, Case{25, 50}, Case{75, 100}, Case{100, 0}, Case{60, 75}})
        EXPECT_EQ(SettingsScreen::NextVolume(c.from), c.to) << c.from;

    SaveFolder save("levels");
    {
        ShippedGame game({.scene = "Settings", .dataFolder = save.str()});
        ASSERT_TRUE(game.ok()) << game.error();
        game.Step(20);
        auto* settings = FindComponent<SettingsScreen>(game, "SettingsScreen");
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(GameProgress::MusicVolume(), GameProgress::DEFAULT_MUSIC_VOLUME);
        TapButton(game, settings->musicButton());
        TapButton(game, settings->effectsButton());
        // One tap each shows both ends of the switch: music climbs from its default to full, while
        // effects wrap round to silent, which the label words as Off.
        EXPECT_EQ(GameProgress::MusicVolume(), 100);
        EXPECT_EQ(GameProgress::EffectsVolume(), 0);
        EXPECT_EQ(settings->effectsButton()->label()->text(), "Off");
    }
    ShippedGame again({.scene = "Title", .dataFolder = save.str()});
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(GameProgress::MusicVolume(), 100);
    EXPECT_EQ(GameProgress::EffectsVolume(), 0);
}

TEST(Shell, TheStarsLightUpOneByOneEachWithItsSound) {
    RecordedAudio rec;
    ShippedGame game({.stage = 0});
    ASSERT_TRUE(game.ok()) << game.error();
    GameClearControl* clear = PlayToResults(game);
    ASSERT_NE(clear, nullptr);
    const int stars = clear->stars();
    ASSERT_GE(stars, 1);
    // Leaves only the star sounds to compare, so it has to come before the first star lights.
    rec.audio.Clear();
    // Holds the frame at which each star was first seen. Two stars lit in one frame would be
    // entered with the same number, and their gap of 0 would fail the spacing check below.
    std::vector<int> shownAtFrame;
    game.StepUntil([&] {
        while (static_cast<int>(shownAtFrame.size()) < clear->starsShown()) shownAtFrame.push_back(game.frame());
        return clear->starsShown() == stars;
    }, 200);
    ASSERT_EQ(static_cast<int>(shownAtFrame.size()), stars);
    for (size_t i = 1; i < shownAtFrame.size(); ++i) EXPECT_GE(shownAtFrame[i] - shownAtFrame[i - 1], 10) << "stars came together";
    std::vector<std::string> expected;
    for (int i = 0; i < stars; ++i) expected.push_back("star_" + std::to_string(i + 1));
    EXPECT_EQ(rec.audio.played(), expected);
}

TEST(Shell, AfterTheLastStageNextShowsTheEndingAndItsWayBackToTheStages) {
    RecordedAudio rec;
    const int last = ShippedGame::ShippedStages().back();
    ShippedGame game({.stage = last});
    ASSERT_TRUE(game.ok()) << game.error();
    GameClearControl* clear = PlayToResults(game);
    ASSERT_NE(clear, nullptr) << "the autoplayer did not clear the last stage";
    // Next is tapped only once all the earned stars are lit.
    ASSERT_TRUE(game.StepUntil([&] { return clear->starsShown() == clear->stars(); }, 200));
    TapButton(game, clear->nextButton());
    game.Step(30);
    EXPECT_EQ(GameData::instance()->stageNo, last) << "Next went round to another stage";
    ASSERT_TRUE(clear->isShowingEnding());
    EXPECT_TRUE(rec.Played("fanfare"));
    auto* total = FindComponent<engine::Text>(game, "Canvas/GameClear/Ending/Panel/Stars");
    ASSERT_NE(total, nullptr);
    const int count = static_cast<int>(ShippedGame::ShippedStages().size());
    // The total is out of three stars a stage: with 5 stages and 4 stars earned, the text would
    // have to contain "4 / 15".
    EXPECT_NE(total->text().find(std::to_string(GameProgress::TotalStars(count)) + " / " + std::to_string(count * 3)), std::string::npos)
        << total->text();
    TapButton(game, clear->endingStagesButton());
    EXPECT_TRUE(game.StepUntil([&] { return SceneIs(game, "StageSelect"); }, 120));
}

TEST(Shell, TheLogoIsSkippedByATapOnlyAfterItsFirstSecond) {
    ShippedGame game({.scene = "Logo"});
    ASSERT_TRUE(game.ok()) << game.error();
    game.Step(30);
    game.Tap();  // half a second in: too early
    game.Step(30);
    auto* logo = FindComponent<Logo::LogoScene>(game, "LogoScene");
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->isSkipping());
    EXPECT_FALSE(SceneIs(game, "Title"));
    game.Tap();  // past the first second
    EXPECT_TRUE(logo->isSkipping());
    // The limit is far tighter than the 600 steps allowed for an untouched logo, so arriving in
    // time shows the skip at work.
    EXPECT_TRUE(game.StepUntil([&] { return SceneIs(game, "Title"); }, 30)) << "the skip did not reach the title quickly";
}

TEST(Shell, BackAnswersOnEveryScreen) {
    struct Case {
        const char* scene;
        const char* leadsTo;  // the scene Back goes to, or nullptr: the screen answers in place
    };
    for (Case c : {Case{"StageSelect", "Title"}, Case{"Settings", "Title"}, Case{"Title", nullptr}, Case{"Game", nullptr}}) {
        SCOPED_TRACE(c.scene);
        ShippedGame game({.scene = c.scene});
        ASSERT_TRUE(game.ok()) << game.error();
        // The game scene is taken into play before Back is sent. The other screens only need their
        // fade-in to finish.
        if (std::string(c.scene) == "Game") ASSERT_TRUE(game.StartPlay()) << game.error();
        else game.Step(20);
        game.device().InjectBack();
        game.Step(1);
        if (c.leadsTo) {
            EXPECT_TRUE(game.StepUntil([&] { return SceneIs(game, c.leadsTo); }, 60));
            continue;
        }
        if (std::string(c.scene) == "Title") {
            auto* title = FindComponent<TitleScreen>(game, "TitleScreen");
            ASSERT_NE(title, nullptr);
            EXPECT_TRUE(title->isAskingToQuit());
            game.device().InjectBack();
            game.Step(1);
            EXPECT_FALSE(title->isAskingToQuit()) << "Back again should close the question";
            // The question was closed by the second Back, so a third opens it again to make the
            // quit button available.
            game.device().InjectBack();
            game.Step(1);
            TapButton(game, title->quitButton());
            EXPECT_TRUE(game.engine().quitRequested());
        } else {
            ASSERT_NE(PlayShell::instance(), nullptr);
            EXPECT_TRUE(PlayShell::instance()->isPaused());
            game.device().InjectBack();
            game.Step(1);
            EXPECT_FALSE(PlayShell::instance()->isPaused());
        }
    }
}

TEST(Shell, ATapOnALockedStageShakesItKnocksAndNamesTheStageToClear) {
    RecordedAudio rec;
    ShippedGame game({.scene = "StageSelect"});
    ASSERT_TRUE(game.ok()) << game.error();
    game.Step(20);
    auto* select = FindComponent<StageSelect>(game, "StageSelect");
    ASSERT_NE(select, nullptr);
    ASSERT_FALSE(select->tile(4)->interactable());
    engine::RectTransform* tile = select->tile(4)->background()->rectTransform();
    // The resting position, taken before the tap so that both the shake and the return can be
    // measured against it.
    const Vector2 home = tile->anchoredPosition();
    rec.audio.Clear();
    TapButton(game, select->tile(4));
    EXPECT_EQ(rec.audio.played(), std::vector<std::string>{"locked"}) << "no tap click on a locked tile, only the knock";
    EXPECT_TRUE(select->isShaking());
    ASSERT_NE(select->lockedHint(), nullptr);
    // Names the first stage not yet cleared, index 0 shown as 1, and not the one just before the
    // tapped tile.
    EXPECT_EQ(select->lockedHint()->text(), "Clear stage 1 first");
    EXPECT_TRUE(select->lockedHint()->sceneObject()->activeInHierarchy());
    // On the screen: inside the canvas.
    const engine::Rect hint = select->lockedHint()->rectTransform()->worldRect();
    EXPECT_GE(hint.y, 0.0f);
    EXPECT_LE(hint.y + hint.height, game.screen().y);
    bool moved = false;
    // The condition doubles as a sampler: at each check it notes whether the tile is more than 2
    // units from home, and remembers it once seen. The wait ends with the shake.
    game.StepUntil([&] {
        moved = moved || std::abs(tile->anchoredPosition().x - home.x) > 2.0f;
        return !select->isShaking();
    }, 60);
    EXPECT_TRUE(moved);
    EXPECT_FALSE(select->isShaking());
    // Exact equality is intended: the shake must put the tile back where it was, with no offset
    // left to add up over repeated taps.
    EXPECT_EQ(tile->anchoredPosition().x, home.x);
    EXPECT_TRUE(SceneIs(game, "StageSelect"));
}

TEST(Shell, AButtonShowsItsPressAndTapsWhenReleased) {
    RecordedAudio rec;
    ShippedGame game({.scene = "Title"});
    ASSERT_TRUE(game.ok()) << game.error();
    game.Step(20);
    auto* title = FindComponent<TitleScreen>(game, "TitleScreen");
    ASSERT_NE(title, nullptr);
    ShellButton* button = title->settingsButton();
    // Font size and colour are noted before the press, to compare with the pressed and released
    // looks.
    const int font = button->label()->fontSize();
    const engine::Color face = button->background()->color();
    engine::Rect r = button->background()->rectTransform()->worldRect();
    // The pointer's y runs opposite to the rect's, so the centre is subtracted from the screen
    // height. On a screen 1280 high, a rect at y 200 with height 100 has its centre at 250 and is
    // pressed at 1030.
    const Vector2 at{r.x + r.width * 0.5f, game.screen().y - (r.y + r.height * 0.5f)};
    rec.audio.Clear();
    // Press and release are sent separately, with a frame after each, so the state between them
    // can be checked.
    game.Press(at);
    game.Step();
    EXPECT_TRUE(button->isPressed());
    EXPECT_LT(button->label()->fontSize(), font);
    EXPECT_LT(button->background()->color().g, face.g);
    EXPECT_TRUE(rec.audio.played().empty()) << "the tap sounds on release, when the press counts";
    game.Release(at);
    game.Step();
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(button->label()->fontSize(), font);
    EXPECT_EQ(rec.audio.played(), std::vector<std::string>{"tap"});
}

}  // namespace
}  // namespace strike::test
