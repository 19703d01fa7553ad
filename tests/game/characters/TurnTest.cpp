// The turn's owner: when reports are applied, what a receive, a kick and the end of an attempt
// start and stop, who holds the ball and may take it, and the attackers' poses during a turn.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Clock.h"
#include "engine/platform/AnalyticsService.h"
#include "game/characters/Enemy.h"
#include "game/characters/EnemyManager.h"
#include "game/characters/TurnController.h"
#include "tests/game/characters/AttackerFixture.h"

namespace strike::test {
namespace {

using engine::Vector3;

// Runs a piece of code inside a task step of its own (as a character's run or the ball's flight would).
class StepProbe : public engine::Component {
public:
    std::function<void()> body;
    engine::FrameTask Co_Run() {
        body();
        co_return;
    }
};

class TurnTest : public AttackerFixture {
protected:
    /// a holds the ball at the origin; b and c stand further up the pitch; play has started.
    void MakeStage(Vector3 bPos = {0, 0, 10}, Vector3 cPos = {0, 0, 20}) {
        MakeGame(true);
        MakeCamera();
        a = AddPlayer("A", {0, 0, 0});
        b = AddPlayer("B", bPos);
        c = AddPlayer("C", cPos);
        MakeManager({a, b, c});
        m_game->GameStart();
        m_game->SetPlayingGame();
    }
    /// Runs body inside a task step, now.
    void InsideStep(std::function<void()> body) {
        engine::SceneObject* o = engine::SceneObject::Create("Probe");
        auto* probe = o->AddComponent<StepProbe>();
        probe->body = std::move(body);
        probe->StartTask(probe->Co_Run());
    }
    /// A standing defender at pos with a ball holder; it makes no ball check of its own.
    Enemy* AddDefender(const std::string& name, Vector3 pos) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->SetActive(false);
        o->transform()->SetPosition(pos);
        engine::SceneObject* holder = engine::SceneObject::Create(name + "_Ball");
        holder->transform()->SetParent(o->transform(), false);
        Enemy* e = o->AddComponent<Enemy>();
        e->m_objectTf = o->transform();
        e->m_ballPosition = holder->transform();
        e->m_searchRadius = -1.0f;
        o->SetActive(true);
        return e;
    }
    /// A press at (x, y) held for a frame, then released there: a kick at half power.
    void TapKick(float x = 360, float y = 640) {
        m_device->QueuePointerDown({x, y});
        Step();
        m_device->QueuePointerUp({x, y});
        Step();
    }
    /// The ball lies loose with its body at pos.
    void LooseBallAt(Vector3 pos) {
        m_ball->transform()->SetParent(nullptr, true);
        m_ball->UnReceive();
        m_ball->transform()->SetPosition(pos - Vector3{0, BALL_RADIUS, 0});
    }

    Player* a = nullptr;
    Player* b = nullptr;
    Player* c = nullptr;
};

TEST_F(TurnTest, ReportsMadeInsideAStepAreAppliedOnceItHasReturnedAndOnlyOnce) {
    MakeStage();
    m_manager->turn().StartIdle();
    // A receive: the turn changes after the step, not inside it.
    bool activeInside = false;
    InsideStep([&] {
        b->Receive(m_ball);
        m_ball->Receive(b);
        m_manager->ReceivedBall(b);
        activeInside = m_manager->activePlayer() == b;
    });
    EXPECT_FALSE(activeInside) << "the new turn started while the reporting step still ran";
    EXPECT_EQ(m_manager->activePlayer(), b);
    EXPECT_TRUE(m_manager->turn().isIdle());
    EXPECT_TRUE(m_cameraControl->isChangingCamera());

    // A goal and a later loss in one step: the goal decides, once, after the step.
    bool goalInside = true;
    InsideStep([&] {
        m_game->Goal();
        m_game->GameOver();
        m_game->Goal();
        goalInside = m_game->isGoal();
    });
    EXPECT_FALSE(goalInside);
    EXPECT_TRUE(m_game->isGoal());
    EXPECT_FALSE(m_game->isGameOver());
    EXPECT_FALSE(m_manager->turn().isRunning()) << "a goal ends the turn's tasks";
    // After the goal a receive starts no new turn.
    m_manager->ReceivedBall(c);
    EXPECT_EQ(m_manager->activePlayer(), b);
    EXPECT_FALSE(m_manager->turn().isRunning());
}

TEST_F(TurnTest, LossOutsideAnyStepIsAppliedAtOnceAndStopsTheAttackers) {
    MakeStage();
    m_manager->turn().StartIdle();
    b->StartMoveToTarget(c->transform());
    ASSERT_TRUE(b->isMoving());
    m_game->GameOver();
    EXPECT_TRUE(m_game->isGameOver());
    EXPECT_FALSE(m_manager->turn().isRunning());
    EXPECT_FALSE(b->isMoving()) << "game over stops every attacker's run";
}

TEST_F(TurnTest, WaitSendsNobodyAfterABallThatTheFirstSearcherTookAtOnce) {
    // b and c both stand within search range of the ball that lies at b's feet; b is sent first
    // (list order), takes the ball in its run's first step, and c stays where it is.
    MakeStage({0, 0, 10}, {3, 0, 10});
    Step();  // a frame has run, so a run sent now moves at once
    LooseBallAt({0, BALL_RADIUS, 10});
    const Vector3 cBefore = c->transform()->position();
    m_manager->turn().StartWait();  // its first step sends the searchers, before any update sees the ball
    Step();
    EXPECT_EQ(m_manager->activePlayer(), b);
    EXPECT_EQ(m_ball->receiveChara(), b);
    EXPECT_FALSE(c->isMoving());
    EXPECT_EQ(c->transform()->position(), cBefore);
    EXPECT_TRUE(m_manager->turn().isIdle());
    EXPECT_EQ(m_ball->shootLevel(), 1);
}

TEST_F(TurnTest, AHeldBallIsNotUpForReceivingByATeamMate) {
    // b receives; c stands within reach of the ball at b's feet and, for a second of play,
    // never takes it (each taking would start a turn and raise the level).
    MakeStage({0, 0, 10}, {0.8f, 0, 10.5f});
    LooseBallAt(b->position() + Vector3{0, BALL_RADIUS, 0});
    ASSERT_TRUE(m_game->ReceiveBall(b, false));
    ASSERT_EQ(m_manager->activePlayer(), b);
    ASSERT_TRUE(m_game->CanReceiveBall(c));
    EXPECT_FALSE(m_game->ReceiveBall(c, false));
    EXPECT_FALSE(m_game->ReceiveBall(c, true));
    Step(60);
    EXPECT_EQ(m_manager->activePlayer(), b);
    EXPECT_EQ(m_ball->receiveChara(), b);
    EXPECT_EQ(m_ball->shootLevel(), 1);
    EXPECT_TRUE(b->CheckReceiveBall()) << "the holder itself still holds it";
    // Once loose again, the ball in c's reach is his.
    LooseBallAt(c->position() + Vector3{0, BALL_RADIUS, 0});
    Step();
    EXPECT_EQ(m_ball->receiveChara(), c);
    EXPECT_EQ(m_manager->activePlayer(), c);
    EXPECT_EQ(m_ball->shootLevel(), 2);
}

TEST_F(TurnTest, AReceiveIsTheBallsOnlyAttachTheTurnThatFollowsLeavesItWhereItIs) {
    // The receive, inside a step, puts the ball in b's hold; whatever moves it there before the
    // step ends (a nudge here) stays when the turn makes b the active attacker after the step.
    MakeStage();
    m_manager->turn().StartIdle();
    LooseBallAt(b->position() + Vector3{0, BALL_RADIUS, 0});
    const Vector3 nudged{0.05f, 0, 0.1f};
    bool received = false;
    InsideStep([&] {
        received = m_game->ReceiveBall(b, false);
        m_ball->transform()->SetLocalPosition(nudged);
    });
    ASSERT_TRUE(received);
    ASSERT_EQ(m_manager->activePlayer(), b);
    EXPECT_EQ(m_ball->transform()->parent(), b->m_ballPosition.get());
    EXPECT_EQ(m_ball->transform()->localPosition(), nudged) << "the turn put the ball in b's hold a second time";
    EXPECT_EQ(m_ball->receiveChara(), b);
    EXPECT_EQ(m_ball->shootLevel(), 1);
}

// ---- who holds the ball, and who may take it ----

TEST_F(TurnTest, TheFirstAttackerHoldsTheBallFromTheSetUpSoATeamMateAtHisFeetCannotTakeIt) {
    // b stands within reach of the ball at a's feet before the first kick.
    MakeStage({1.0f, 0, 0.5f});
    EXPECT_EQ(m_ball->receiveChara(), a);
    EXPECT_EQ(m_ball->shootLevel(), 0) << "taking the ball at the set-up raises no level";
    ASSERT_TRUE(m_game->CanReceiveBall(b));
    Step(30);
    EXPECT_EQ(m_manager->activePlayer(), a);
    EXPECT_EQ(m_ball->receiveChara(), a);
    EXPECT_EQ(m_ball->shootLevel(), 0);
}

TEST_F(TurnTest, AnAttackerWhoKickedNeverTakesTheBallAgainNorIsSentAfterIt) {
    MakeStage();
    a->Shoot();
    LooseBallAt(b->position() + Vector3{0, BALL_RADIUS, 0});
    ASSERT_TRUE(m_game->ReceiveBall(b, false));
    // The loose ball rests at a's feet: a neither takes it nor runs for it; c (not kicked) is sent.
    LooseBallAt(a->position() + Vector3{0, BALL_RADIUS, 0.5f});
    ASSERT_TRUE(m_game->CanReceiveBall(a));
    m_manager->turn().StartWait();
    Step(10);
    EXPECT_NE(m_ball->receiveChara(), a);
    EXPECT_EQ(m_manager->activePlayer(), b);
    EXPECT_FALSE(a->isMoving());
    EXPECT_TRUE(c->isMoving());
}

// ---- the kick: who is sent to meet the ball ----

struct KickCase {
    const char* name;
    bool shot;             // the kicker is the last attacker
    bool receiverPicksUp;  // the team-mate the kick is aimed at runs to receive passes
    bool defenderRuns;
    bool receiverRuns;
};

class KickSends : public TurnTest, public ::testing::WithParamInterface<KickCase> {};

TEST_P(KickSends, TheNearestStandingDefenderOnlyForAPassAndTheTeamMateOnlyWhenHePicksUp) {
    const KickCase& k = GetParam();
    MakeGame(true);
    MakeCamera();
    a = AddPlayer("A", {0, 0, 0});
    b = AddPlayer("B", {0, 0, 6});
    b->m_isPickUpBall = k.receiverPicksUp;
    engine::SceneObject* defenders = engine::SceneObject::Create("EnemyManager");
    defenders->SetActive(false);
    Enemy* d = AddDefender("D", {1.5f, 0, 4});
    d->transform()->SetParent(defenders->transform(), true);
    defenders->AddComponent<EnemyManager>();
    defenders->SetActive(true);
    MakeManager({a, b}, k.shot ? a : b);
    m_game->SetPlayingGame();
    m_manager->turn().StartIdle();
    m_device->QueuePointerDown({360, 640});
    Step(2);
    EXPECT_TRUE(m_shootLine->m_frontLine->enabled()) << "the aim line shows while aiming";
    m_device->QueuePointerUp({360, 640});
    Step();
    ASSERT_TRUE(a->isKicked());
    EXPECT_FALSE(m_shootLine->m_frontLine->enabled()) << "and hides with the kick";
    ASSERT_TRUE(StepUntil([&] { return m_ball->isMoving(); }, 60)) << "the ball leaves after the wind-up";
    EXPECT_EQ(d->isMoving(), k.defenderRuns);
    EXPECT_EQ(b->isMoving(), k.receiverRuns);
}

INSTANTIATE_TEST_SUITE_P(Turn, KickSends,
                         ::testing::Values(KickCase{"Pass", false, true, true, true},
                                           KickCase{"PassAtATeamMateWhoDoesNotPickUp", false, false, true, false},
                                           KickCase{"ShotAtGoal", true, true, false, true}),
                         [](const ::testing::TestParamInfo<KickCase>& info) { return std::string(info.param.name); });

TEST_F(TurnTest, PlayStartsAndIsReportedOnceAtTheFirstPressNotAgainInALaterTurn) {
    MakeGame(true);
    MakeCamera();
    a = AddPlayer("A", {0, 0, 0});
    b = AddPlayer("B", {0, 0, 10});
    c = AddPlayer("C", {0, 0, 20});
    MakeManager({a, b, c});
    m_game->SetPlayingGame();
    m_manager->turn().StartIdle();
    Step(3);
    EXPECT_FALSE(m_game->isGameStart()) << "no press yet";
    auto starts = [&] {
        int n = 0;
        for (const engine::AnalyticsReport& r : m_host->analytics().reports()) n += r.kind == "level_start";
        return n;
    };
    EXPECT_EQ(starts(), 0);
    TapKick();
    EXPECT_TRUE(m_game->isGameStart());
    EXPECT_EQ(starts(), 1);
    // b takes the pass; his turn's first press is no new start.
    LooseBallAt(b->position() + Vector3{0, BALL_RADIUS, 0});
    ASSERT_TRUE(m_game->ReceiveBall(b, true));
    ASSERT_TRUE(StepUntil([&] { return !m_cameraControl->isChangingCamera(); }, 120));
    TapKick();
    ASSERT_TRUE(b->isKicked());
    EXPECT_EQ(starts(), 1);
}

// ---- the end of an attempt ----

enum class Outcome { Goal, Loss };

struct EndCase {
    const char* name;
    Outcome outcome;
    bool insideStep;  // reported from a running task step (as the ball's flight does)
};

class TurnEnd : public TurnTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TurnEnd, StopsTheTurnAndEveryAttackersRunAndNoLaterReceiveStartsATurn) {
    const EndCase& e = GetParam();
    MakeStage();
    m_manager->turn().StartIdle();
    Step();
    b->StartMoveToTarget(c->transform());
    c->StartMoveToTarget(a->transform());
    ASSERT_TRUE(b->isMoving());
    ASSERT_TRUE(c->isMoving());
    auto report = [&] {
        if (e.outcome == Outcome::Goal) m_game->Goal();
        else m_game->GameOver(LossCause::OutOfPlay);
    };
    if (e.insideStep) InsideStep(report);
    else report();
    EXPECT_EQ(m_game->isGoal(), e.outcome == Outcome::Goal);
    EXPECT_EQ(m_game->isGameOver(), e.outcome == Outcome::Loss);
    EXPECT_FALSE(m_manager->turn().isRunning());
    EXPECT_FALSE(b->isMoving());
    EXPECT_FALSE(c->isMoving());
    const Vector3 bAt = b->transform()->position();
    const Vector3 cAt = c->transform()->position();
    Step(10);
    EXPECT_EQ(b->transform()->position(), bAt) << "a stopped run moves no further";
    EXPECT_EQ(c->transform()->position(), cAt);
    m_manager->ReceivedBall(b);
    EXPECT_EQ(m_manager->activePlayer(), a);
    EXPECT_FALSE(m_manager->turn().isRunning());
}

INSTANTIATE_TEST_SUITE_P(Turn, TurnEnd,
                         ::testing::Values(EndCase{"GoalInsideAStep", Outcome::Goal, true},
                                           EndCase{"GoalOutsideAnyStep", Outcome::Goal, false},
                                           EndCase{"LossInsideAStep", Outcome::Loss, true},
                                           EndCase{"LossOutsideAnyStep", Outcome::Loss, false}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

struct CameraAtLossCase {
    const char* name;
    bool defenderTakesTheBall;
};

class CameraAtLoss : public TurnTest, public ::testing::WithParamInterface<CameraAtLossCase> {};

// At a loss the rig stops where it is; when a defender took the ball the camera proper turns to him.
TEST_P(CameraAtLoss, StopsAndTurnsToTheDefenderWhoTookTheBall) {
    const CameraAtLossCase& k = GetParam();
    MakeStage();
    Enemy* d = AddDefender("D", {3, 0, 5});
    LooseBallAt({0, BALL_RADIUS, 5});
    m_cameraControl->StartFollowCamera(m_ball->centerTf());
    Step();
    if (k.defenderTakesTheBall) ASSERT_TRUE(m_game->ReceiveBall(d, true));
    else m_game->GameOver(LossCause::OutOfPlay);
    ASSERT_TRUE(m_game->isGameOver());
    Step();
    const Vector3 before = m_cameraControl->transform()->position();
    const Vector3 lookedAlong = m_camera->transform()->forward();
    m_ball->transform()->SetPosition(m_ball->transform()->position() + Vector3{0, 0, 4});
    Step(static_cast<int>(CameraControl::FOCUS_TURN * 60.0f) + 2);
    EXPECT_EQ(Vector3::Distance(m_cameraControl->transform()->position(), before), 0.0f);
    const Vector3 toDefender = (d->position() + Vector3::Up() * 1.2f - m_camera->transform()->position()).Normalized();
    if (k.defenderTakesTheBall) EXPECT_GT(Vector3::Dot(m_camera->transform()->forward(), toDefender), 0.9995f);
    else EXPECT_FLOAT_EQ(Vector3::Dot(m_camera->transform()->forward(), lookedAlong), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Turn, CameraAtLoss,
                         ::testing::Values(CameraAtLossCase{"DefenderTookTheBall", true},
                                           CameraAtLossCase{"BallLostOutOfPlay", false}),
                         [](const ::testing::TestParamInfo<CameraAtLossCase>& info) { return std::string(info.param.name); });

// ---- poses ----

TEST_F(TurnTest, IdlePoseMarksTheHolderAndTheNextReceiverOnlyWhileTheBallRests) {
    MakeStage();
    struct Row {
        Player* who;
        AnimState resting;  // the ball lies at the holder's feet
        AnimState moving;   // the ball is in flight
    };
    const Row rows[] = {{a, AnimState::Idle2, AnimState::Idle2}, {b, AnimState::Idle3, AnimState::Idle}, {c, AnimState::Idle, AnimState::Idle}};
    for (bool moving : {false, true}) {
        if (moving) {
            LooseBallAt({0, 1, 0});
            m_ball->Shoot({0, 0, 1});
            ASSERT_TRUE(m_ball->isMoving());
        }
        for (const Row& r : rows) {
            r.who->PlayAnim(AnimState::Run);
            r.who->PlayIdleAnim();
            EXPECT_EQ(r.who->animState(), moving ? r.moving : r.resting) << r.who->sceneObject()->name() << (moving ? " ball moving" : " ball resting");
        }
    }
}

TEST_F(TurnTest, ASlideLastsOneSecondOfGameTime) {
    MakeStage();
    engine::Time::SetTimeScale(0.5f);
    Step();
    c->SlidingStart();
    const float start = engine::Time::GameTime();
    ASSERT_TRUE(StepUntil([&] { return !c->isSliding(); }, 600));
    EXPECT_NEAR(engine::Time::GameTime() - start, 1.0f, 0.5f * STEP + 1e-4f);
}

}  // namespace
}  // namespace strike::test
