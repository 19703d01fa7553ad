/*
 * Drives the match flow through a small scene document: a manager, a ball, one attacker and one
 * defender. Each test sets the shared game data, loads the scene, and then calls the manager
 * directly or steps frames until setup or a reload has finished. Results are read back from the
 * manager's state, the global time scale, the analytics reports and the recorded event names. The
 * game data outlives scene loads, which is how an input mode or stage number reaches the next
 * manager. The pitch and stage scenes are empty builders, so only their loading and numbering
 * matter.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimTypes.h"
#include "engine/core/EventLog.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/UiTypes.h"
#include "game/shell/GameTypes.h"
#include "game/ball/Ball.h"
#include "game/characters/Enemy.h"
#include "game/characters/Match.h"
#include "game/characters/Player.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/StageLoader.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// A game scene without screens: the manager, a ball whose body sits 0.11 above its root, one
// attacker and one defender.
const char* GAME_SCENE = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager", "m_stageCount": 3, "m_ball": "Ball",
     "m_isFixedCameraMode": false, "m_isInput3TestMode": true}]},
  {"name": "Ball", "components": [{"type": "Ball", "m_object": "Ball/Body"}],
   "children": [{"name": "Body", "position": [0, 0.11, 0]}]},
  {"name": "Attacker", "position": [0, 0, 10], "components": [{"type": "Player", "m_objectTf": "Attacker", "m_ballPosition": "Attacker/Feet"}],
   "children": [{"name": "Feet", "position": [0, 0.11, 0.4]}]},
  {"name": "Defender", "position": [5, 0, 0], "components": [{"type": "Enemy", "m_objectTf": "Defender", "m_ballPosition": "Defender/Feet"}],
   "children": [{"name": "Feet", "position": [0, 0.11, 0.4]}]}]})";

class GameManagerTest : public strike::test::EngineFixture {
protected:
    // The component types are registered before any load because the scene document names them by
    // string. The scene list also matters: its three Stage entries are what the manager falls back
    // on when it has no stage count of its own.
    void SetUp() override {
        RegisterPhysicsTypes();
        RegisterRenderTypes();
        RegisterUiTypes();
        RegisterAnimTypes();
        RegisterGameTypes();
        device = std::make_unique<HeadlessDevice>(*m_engine);
        ProjectSettings s;
        s.scenes = {"Game", "Field_00", "Stage_00", "Stage_01", "Stage_02"};
        ProjectSettings::SetCurrent(s);
        m_scenes->RegisterDocument("Game", Json::parse(GAME_SCENE));
        for (const char* name : {"Field_00", "Stage_00", "Stage_01", "Stage_02"}) m_scenes->RegisterBuilder(name, [](Scene*) {});
        data = GameData::Create();
        loader = StageLoader::Create();
        // The sink captures this fixture, so TearDown has to remove it; otherwise a later event
        // would call into a destroyed object.
        events = EventLog::AddSink([this](const Json& e) { eventKinds.push_back(e["event"].get<std::string>()); });
    }
    void TearDown() override { EventLog::RemoveSink(events); }
    // Replaces the current scene at once and returns the new manager, without running a frame.
    // Pitch and stage are not in yet at this point, so tests that need them step until
    // isPlayingGame. A pointer from an earlier call belongs to the replaced scene.
    GameManager* LoadGame() {
        EXPECT_TRUE(m_scenes->LoadSceneNow("Game", false));
        return GameManager::instance();
    }

    std::unique_ptr<HeadlessDevice> device;
    GameData* data = nullptr;
    StageLoader* loader = nullptr;
    DesktopAnalytics& analytics = m_host->analytics();  // the engine's service: reports land here
    int events = 0;
    std::vector<std::string> eventKinds;
};

TEST_F(GameManagerTest, InputModeDecodesIntoTheTwoFlags) {
    struct Row {
        int mode;
        bool fixed, input3;
    };
    // -1 leaves the scene's values (false, true) as they are.
    for (Row r : {Row{0, true, false}, Row{1, true, true}, Row{2, false, false}, Row{-1, false, true}, Row{7, false, true}}) {
        // The mode has to be set before the load, since the flags are checked with no frame in
        // between. Modes 0, 1 and 2 each give their own pair; 7 is outside that range and, like
        // -1, keeps the scene's pair.
        data->inputMode = r.mode;
        GameManager* gm = LoadGame();
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(GameManager::isFixedCameraMode(), r.fixed) << "mode " << r.mode;
        EXPECT_EQ(GameManager::isInput3TestMode(), r.input3) << "mode " << r.mode;
        // The camera and the characters read the same flags through the registered match.
        EXPECT_EQ(MatchState::IsFixedCameraMode(), r.fixed) << "mode " << r.mode;
        EXPECT_EQ(Match::IsInput3TestMode(), r.input3) << "mode " << r.mode;
    }
}

// The defaults, fixed camera on and input 3 off, are the exact opposite of what the test scene
// sets, so a leftover manager from another test would show up here.
TEST_F(GameManagerTest, WithoutManagerTheModeFlagsReadTheirDefaults) {
    EXPECT_EQ(GameManager::instance(), nullptr);
    EXPECT_TRUE(GameManager::isFixedCameraMode());
    EXPECT_FALSE(GameManager::isInput3TestMode());
    EXPECT_EQ(MatchState::Current(), nullptr);
    EXPECT_TRUE(MatchState::IsFixedCameraMode());
    EXPECT_FALSE(Match::IsInput3TestMode());
}

TEST_F(GameManagerTest, TheManagerIsTheRegisteredMatchUntilItsSceneGoes) {
    GameManager* gm = LoadGame();
    ASSERT_NE(gm, nullptr);
    // One object serves as both Match and MatchState. The casts give each base's own address,
    // which is what the registered pointers are compared with.
    EXPECT_EQ(Match::Current(), static_cast<Match*>(gm));
    EXPECT_EQ(MatchState::Current(), static_cast<MatchState*>(gm));
    m_scenes->RegisterBuilder("Empty", [](Scene*) {});
    ASSERT_TRUE(m_scenes->LoadSceneNow("Empty", false));
    Step(1);  // destroyed objects are removed at the end of the frame
    EXPECT_EQ(GameManager::instance(), nullptr);
    EXPECT_EQ(Match::Current(), nullptr);
    EXPECT_EQ(MatchState::Current(), nullptr);
    EXPECT_TRUE(MatchState::IsFixedCameraMode());
}

TEST_F(GameManagerTest, TimeScalePrecedencePauseOverHitStopOverSlowMotion) {
    GameManager* gm = LoadGame();
    struct Step {
        bool slow, hit, paused;
        float scale;
    };
    // Rows run on the same manager, so each also tests leaving the one before: hit stop over slow
    // motion gives 0.01, and releasing it brings back 0.5 rather than 1. Pause gives 0 whatever
    // the other two say, and lifting it in the last row restores 0.5.
    for (Step s : {Step{true, false, false, 0.5f}, Step{true, true, false, 0.01f}, Step{true, false, false, 0.5f},
                   Step{false, false, false, 1.0f}, Step{false, true, false, 0.01f}, Step{false, false, false, 1.0f},
                   Step{true, true, true, 0.0f}, Step{false, false, true, 0.0f}, Step{true, false, false, 0.5f}}) {
        // Each switch is set in turn; the scale after the last one follows the precedence alone.
        gm->SetEnableSlowMotion(s.slow);
        gm->SetEnableHitStop(s.hit);
        gm->SetPaused(s.paused);
        EXPECT_FLOAT_EQ(Time::TimeScale(), s.scale) << s.slow << s.hit << s.paused;
        // The second pass sets the switches in reverse and flips slow motion away and back. A
        // setter that simply wrote its own scale would fail here: with all three on, the last call
        // would leave 0.5 instead of 0.
        gm->SetPaused(s.paused);
        gm->SetEnableHitStop(s.hit);
        gm->SetEnableSlowMotion(!s.slow);
        gm->SetEnableSlowMotion(s.slow);
        EXPECT_FLOAT_EQ(Time::TimeScale(), s.scale) << "in the other order: " << s.slow << s.hit << s.paused;
    }
}

// Stage number 2 has to lead to Stage_02 next to Field_00, with both in place before play counts
// as running. Setup itself reports nothing: the single report after GameStart is level_start, and
// it carries the stage number unchanged as the text 2.
TEST_F(GameManagerTest, SetupLoadsPitchAndStageAdditivelyAndFirstPressReports) {
    data->stageNo = 2;
    GameManager* gm = LoadGame();
    EXPECT_TRUE(StepUntil([&] { return gm->isPlayingGame(); }, 30));
    EXPECT_NE(m_scenes->FindScene("Field_00"), nullptr);
    EXPECT_NE(m_scenes->FindScene("Stage_02"), nullptr);
    EXPECT_EQ(loader->fieldNo(), 0);
    EXPECT_EQ(loader->stageNo(), 2);
    EXPECT_FALSE(data->isFirstStage);
    gm->GameStart();
    EXPECT_TRUE(gm->isGameStart());
    ASSERT_EQ(analytics.reports().size(), 1u);
    EXPECT_EQ(analytics.reports()[0].kind, "level_start");
    EXPECT_EQ(analytics.reports()[0].levelNumber, "2");
}

TEST_F(GameManagerTest, ReceiveDistanceIsHorizontalAndInclusive) {
    GameManager* gm = LoadGame();
    auto* attacker = SceneObject::Find("Attacker")->GetComponent<Player>();
    Transform* body = gm->ball()->centerTf();
    // The character's own reach decides, not the manager's published one.
    attacker->m_receiveDistance = 3.0f;
    // The two reaches differ so that the test can tell which one is used: at 3 units the manager's
    // value of 1 would refuse the ball.
    gm->m_receiveDistance = 1.0f;
    float reach = 3.0f;
    // The ball is 3 across and 3 up, about 4.24 away in a straight line, so it is in reach only if
    // height is ignored. At 3.01 across it is out.
    body->SetPosition(attacker->position() + Vector3{reach, 3.0f, 0.0f});  // exactly at reach, well above
    EXPECT_TRUE(gm->CanReceiveBall(attacker));
    body->SetPosition(attacker->position() + Vector3{reach + 0.01f, 0.0f, 0.0f});
    EXPECT_FALSE(gm->CanReceiveBall(attacker));
    EXPECT_FALSE(gm->ReceiveBall(attacker, false));
    // With true as the second argument the receive goes through although the ball is still at
    // 3.01, where the call before it was refused.
    EXPECT_TRUE(gm->ReceiveBall(attacker, true));
    EXPECT_EQ(gm->ball()->shootLevel(), 1);
    EXPECT_EQ(gm->ball()->receiveChara(), attacker);
}

TEST_F(GameManagerTest, InvincibleDefendersNeverTakeTheBall) {
    GameManager* gm = LoadGame();
    gm->m_isInvincible = true;
    auto* defender = SceneObject::Find("Defender")->GetComponent<Enemy>();
    // The ball is put right on the defender so that distance cannot be the reason for the refusal.
    // The flag also beats the forced receive, which skips the reach check for the attacker.
    gm->ball()->centerTf()->SetPosition(defender->position());
    EXPECT_FALSE(gm->ReceiveBall(defender, false));
    EXPECT_FALSE(gm->ReceiveBall(defender, true));
    EXPECT_FALSE(gm->isGameOver());
}

TEST_F(GameManagerTest, DefenderReceiveLosesTheAttemptAndReportsTheScore) {
    GameManager* gm = LoadGame();
    StepUntil([&] { return gm->isPlayingGame(); }, 30);
    gm->GameStart();
    // Slow motion is on when the ball is lost, so the scale of 1 after the freeze shows that the
    // loss also clears slow motion; otherwise it would return to 0.5.
    gm->SetEnableSlowMotion(true);
    auto* defender = SceneObject::Find("Defender")->GetComponent<Enemy>();
    gm->ball()->centerTf()->SetPosition(defender->position());
    EXPECT_TRUE(gm->ReceiveBall(defender, false));
    EXPECT_TRUE(gm->isGameOver());
    EXPECT_FALSE(gm->isGameStart());
    // Play stands still on the defender who won the ball, then runs at full speed again.
    EXPECT_TRUE(gm->isLossFreeze());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f);
    // The time scale is 0 during the freeze, so game time cannot end it. The loop counts frames
    // and gives up after 120.
    ASSERT_TRUE(StepUntil([&] { return !gm->isLossFreeze(); }, 120));
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    // The first report is the level_start from GameStart, so the result of the attempt is the
    // second one.
    ASSERT_EQ(analytics.reports().size(), 2u);
    const AnalyticsReport& r = analytics.reports()[1];
    EXPECT_EQ(r.kind, "level_finished");
    EXPECT_FALSE(r.levelComplete);
    EXPECT_DOUBLE_EQ(r.score, 0.0);
    EXPECT_EQ(r.levelNumber, "0");
}

TEST_F(GameManagerTest, FirstOfGoalOrGameOverDecidesTheAttempt) {
    GameManager* gm = LoadGame();
    StepUntil([&] { return gm->isPlayingGame(); }, 30);
    gm->GameStart();
    gm->Goal();
    gm->GameOver();  // a later game over (height limit, goal check) changes nothing
    gm->Goal();
    EXPECT_TRUE(gm->isGoal());
    EXPECT_FALSE(gm->isGameOver());
    // One start and one finish: the ignored GameOver and the repeated Goal must not add reports of
    // their own.
    ASSERT_EQ(analytics.reports().size(), 2u);
    EXPECT_TRUE(analytics.reports()[1].levelComplete);

    LoadGame();
    GameManager* second = GameManager::instance();
    second->GameStart();
    second->GameOver();
    second->Goal();
    EXPECT_TRUE(second->isGameOver());
    EXPECT_FALSE(second->isGoal());
    // The event list covers both attempts in this test. One goal comes from the first and one game
    // over from the second, so a call that lost the race must not log an event either.
    EXPECT_EQ(std::count(eventKinds.begin(), eventKinds.end(), "goal"), 1);
    EXPECT_EQ(std::count(eventKinds.begin(), eventKinds.end(), "game_over"), 1);
}

TEST_F(GameManagerTest, NextAdvancesAndWrapsRetryKeepsTheStage) {
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        GameManager* gm = LoadGame();
        StepUntil([&] { return gm->isPlayingGame(); }, 30);
        gm->Next();  // no fade manager here: the flow goes straight to the reload
        EXPECT_EQ(loader->stageNo(), -1);  // reset before the reload
        // Next reloads over several frames, during which there may be no manager at all. Waiting
        // for an instance that is neither null nor the old one marks the reload as done; the old
        // pointer is only compared, not used.
        StepUntil([&] { return GameManager::instance() != gm && GameManager::instance() != nullptr; }, 30);
        seen.push_back(data->stageNo);
    }
    // With a stage count of 3 and a start at stage 0, four calls give 1, 2, then 3 wraps to 0,
    // then 1 again. Retry afterwards starts from that last 1.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    GameManager* gm = GameManager::instance();
    StepUntil([&] { return gm->isPlayingGame(); }, 30);
    gm->Retry();
    StepUntil([&] { return GameManager::instance() != gm && GameManager::instance() != nullptr; }, 30);
    EXPECT_EQ(data->stageNo, 1);
}

}  // namespace

namespace {

TEST_F(GameManagerTest, WithoutAStageCountTheNextStageWrapsAfterTheLastStageTheContentLists) {
    ProjectSettings s = ProjectSettings::Current();
    // The new stage goes into the project's scene list, which sets the wrap, and gets a builder so
    // that it can be loaded.
    s.scenes.push_back("Stage_03");
    ProjectSettings::SetCurrent(s);
    m_scenes->RegisterBuilder("Stage_03", [](Scene*) {});
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        GameManager* gm = LoadGame();
        // The scene document sets 3 on every load, so the zero has to be written again each round,
        // before Next works out the following stage.
        gm->m_stageCount = 0;  // the scene sets none
        StepUntil([&] { return gm->isPlayingGame(); }, 30);
        gm->Next();
        StepUntil([&] { return GameManager::instance() != gm && GameManager::instance() != nullptr; }, 30);
        seen.push_back(data->stageNo);
    }
    // Stages 00 to 03 are listed, so the number wraps after 3 instead of after 2.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1}));
}

}  // namespace
