// The defender sweep: knock-aways paid with shoot levels, the hand-over to a defender, blow test
// mode, the hit stop counted in frames.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Clock.h"
#include "tests/game/ball/BallFixture.h"

namespace strike::test {
namespace {

using engine::Vector3;

class BallHitTest : public BallFixture {
protected:
    // Three defenders 0.3 apart across the path; the shot covers 1.0 per frame, so one step
    // reaches all three.
    void MakeLine() {
        MakeWorld(false);
        m_e[0] = AddEnemy("Enemy_0", {0, 0, 5.25f});
        m_e[1] = AddEnemy("Enemy_1", {0, 0, 5.55f});
        m_e[2] = AddEnemy("Enemy_2", {0, 0, 5.85f});
        Step(1);
        m_game->GameStart();
    }
    void ShootThrough() {
        // Horizontal 30 units/s at a height of 1.0 (gravity lowers it by 0.001 per frame).
        Kick({0, 1.0f, 0}, {0, 0, 30});
    }
    Enemy* m_e[3] = {};
};

TEST_F(BallHitTest, LevelTwoKnocksTwoDefendersAwayAndTheThirdTakesTheBall) {
    MakeLine();
    m_ball->SetShootLevel(2);
    ShootThrough();
    ASSERT_TRUE(StepUntil([&] { return m_game->isGameOver(); }, 20));
    EXPECT_TRUE(m_e[0]->isDeath());
    EXPECT_TRUE(m_e[1]->isDeath());
    EXPECT_FALSE(m_e[2]->isDeath());
    EXPECT_EQ(m_ball->receiveChara(), m_e[2]);
    EXPECT_EQ(m_ball->shootLevel(), 0);
    EXPECT_FALSE(m_ball->isMoving());
    // The hand-over ended the ball's hit stop; play stands still on the defender, then runs on.
    EXPECT_TRUE(m_game->isLossFreeze());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    ASSERT_TRUE(StepUntil([&] { return !m_game->isLossFreeze(); }, 120));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(BallHitTest, BlowTestModeKnocksEveryDefenderAwayWithoutPaying) {
    MakeLine();
    m_game->m_isBlowTestMode = true;
    ShootThrough();
    Step(10);
    for (Enemy* e : m_e) EXPECT_TRUE(e->isDeath()) << e->sceneObject()->name();
    EXPECT_EQ(m_ball->shootLevel(), 0);
    EXPECT_FALSE(m_game->isGameOver());
    EXPECT_EQ(m_ball->receiveChara(), nullptr);
}

TEST_F(BallHitTest, AKnockedAwayDefenderFliesAlongTheBallAndUpwards) {
    MakeWorld(false);
    Enemy* e = AddEnemy("Enemy", {0, 0, 5.25f});
    // A ragdoll part of the model, free of gravity so that only the push moves it.
    e->sceneObject()->SetActive(false);
    engine::SceneObject* part = engine::SceneObject::Create("Part");
    part->transform()->SetParent(e->transform(), false);
    part->transform()->SetLocalPosition({0, 1, 0});
    auto* partBody = part->AddComponent<engine::Rigidbody>();
    partBody->m_isKinematic = true;
    partBody->m_useGravity = false;
    part->AddComponent<engine::BoxCollider>()->m_size = {0.3f, 0.3f, 0.3f};
    e->sceneObject()->SetActive(true);
    Step(1);
    m_game->GameStart();
    m_ball->SetShootLevel(1);
    ShootThrough();
    ASSERT_TRUE(StepUntil([&] { return e->isDeath(); }, 20));
    const Vector3 start = part->transform()->position();
    ASSERT_TRUE(StepUntil([&] { return !m_game->isEnableHitStop(); }, 30));  // the freeze holds the physics too
    Step(10);
    const Vector3 moved = part->transform()->position() - start;
    EXPECT_GT(moved.z, 0.0f) << "along the ball's flight";
    EXPECT_GT(moved.y, 0.0f) << "lifted, not pressed into the pitch";
    EXPECT_NEAR(std::atan2(moved.y, moved.z) * engine::RAD_TO_DEG, m_ball->forceAngle(), 3.0f);
}

TEST_F(BallHitTest, BallAtRestNeverKnocksAway) {
    MakeWorld(false);
    Enemy* e = AddEnemy("Enemy", {0, 0, 5.25f});
    Step(1);
    m_ball->SetShootLevel(3);
    EXPECT_FALSE(m_ball->KnockAway(e, e->transform()->position()));
    EXPECT_EQ(m_ball->shootLevel(), 3);
    EXPECT_FALSE(e->isDeath());
}

TEST_F(BallHitTest, HitStopLastsFifteenFramesAtOneHundredthAndThenCoolsDown) {
    MakeWorld(false);
    Enemy* first = AddEnemy("Enemy_0", {0, 0, 5.5f});
    Enemy* second = AddEnemy("Enemy_1", {0, 0, 9.0f});
    Step(1);
    m_game->GameStart();
    m_ball->SetShootLevel(5);
    ShootThrough();
    ASSERT_TRUE(StepUntil([&] { return first->isDeath(); }, 20));
    // The frame that found the defender requested the stop; the next 15 frames run at 0.01.
    int slowFrames = 0;
    for (int i = 0; i < 40; ++i) {
        Step(1);
        if (engine::Time::FrameTime() < STEP * 0.5f) {
            ++slowFrames;
            EXPECT_NEAR(engine::Time::FrameTime(), STEP * 0.01f, 1e-6f);
        }
    }
    EXPECT_EQ(slowFrames, 15);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    // The second defender fell within the 0.5 s cool-down: no hit stop of its own.
    EXPECT_TRUE(second->isDeath());
    EXPECT_EQ(m_ball->shootLevel(), 3);
}

TEST_F(BallHitTest, EndActionEndsTheHitStopSoTheNextKnockAwayStartsOneAtOnce) {
    MakeWorld(false);
    Enemy* first = AddEnemy("Enemy_0", {0, 0, 5.5f});
    Step(1);
    m_game->GameStart();
    m_ball->SetShootLevel(5);
    ShootThrough();
    ASSERT_TRUE(StepUntil([&] { return first->isDeath(); }, 20));
    EXPECT_TRUE(m_game->isEnableHitStop());
    m_ball->EndAction();
    EXPECT_FALSE(m_game->isEnableHitStop());
    EXPECT_FALSE(m_ball->isMoving());
    Enemy* second = AddEnemy("Enemy_1", {0, 0, 5.5f});
    Step(1);
    Kick({0, 1.0f, 0}, {0, 0, 30});
    ASSERT_TRUE(StepUntil([&] { return second->isDeath(); }, 20));
    EXPECT_TRUE(m_game->isEnableHitStop());
}

TEST_F(BallHitTest, AKnockedOutDefenderIsNotMetAgain) {
    // The fixture's defender is his own model, so the knock-away switches his collider back on
    // with the ragdoll: the sweep still finds him where he lies.
    MakeWorld(false);
    Enemy* e = AddEnemy("Enemy", {0, 0, 5.5f});
    Step(1);
    m_game->GameStart();
    m_ball->SetShootLevel(1);
    ShootThrough();
    ASSERT_TRUE(StepUntil([&] { return e->isDeath(); }, 20));
    ASSERT_TRUE(e->GetComponent<engine::Collider>()->enabled()) << "the fixture no longer shows the case";
    // Passes through where he lies: at level 0 he would take the ball, at 2 he would be knocked
    // away a second time and cost a level.
    for (int level : {0, 2}) {
        m_ball->EndAction();
        m_ball->SetShootLevel(level);
        const Vector3 lying = e->transform()->position();
        Kick({lying.x, 1.0f, lying.z - 0.6f}, {0, 0, 30});
        Step(3);
        EXPECT_FALSE(m_game->isGameOver()) << "level " << level;
        EXPECT_EQ(m_ball->receiveChara(), nullptr) << "level " << level;
        EXPECT_EQ(m_ball->shootLevel(), level) << "level " << level;
    }
}

TEST_F(BallHitTest, LevelZeroHandsTheBallToTheFirstDefenderAndTheBallDropsUnderGravityAndDrag) {
    MakeLine();
    auto* body = m_ball->sceneObject()->AddComponent<engine::Rigidbody>();
    body->m_isKinematic = true;
    body->SetUseGravity(false);
    m_ball->m_rigidbody = body;
    ShootThrough();
    ASSERT_TRUE(StepUntil([&] { return m_game->isGameOver(); }, 20));
    EXPECT_EQ(m_ball->receiveChara(), m_e[0]);
    for (Enemy* e : m_e) EXPECT_FALSE(e->isDeath());
    EXPECT_TRUE(body->useGravity());
    EXPECT_FLOAT_EQ(body->m_drag, 1.0f);
}

}  // namespace
}  // namespace strike::test
