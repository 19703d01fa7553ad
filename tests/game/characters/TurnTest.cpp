// The turn's owner: when reports are applied, what a receive starts and stops, and the held ball.
#include <gtest/gtest.h>

#include <functional>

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

}  // namespace
}  // namespace strike::test
