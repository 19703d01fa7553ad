// The defenders' registry: the intercepting defender, the shared dance and the tumble.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/characters/Idle.h"
#include "game/characters/MoveStraight.h"
#include "tests/game/characters/EnemyFixture.h"

namespace strike::test {
namespace {

using engine::Vector3;

class EnemyManagerTest : public EnemyFixture {
protected:
    /// The manager over defenders created as its children, in this order.
    EnemyManager* MakeRegistry(std::initializer_list<Enemy*> enemies) {
        engine::SceneObject* o = engine::SceneObject::Create("EnemyManager");
        o->SetActive(false);
        for (Enemy* e : enemies) e->transform()->SetParent(o->transform(), true);
        EnemyManager* m = o->AddComponent<EnemyManager>();
        o->SetActive(true);
        return m;
    }
};

// The kick starts at the ball body (0, 0.11, 0) along +z at 10 units/s: one frame of travel is
// 0.16, and the point one second ahead is (0, 0.11, 10).
TEST_F(EnemyManagerTest, InterceptorIsMeasuredToTheLineOnlyWithinOneFramesTravel) {
    MakeWorld(false);
    m_ball->transform()->SetParent(nullptr);
    m_ball->transform()->SetPosition({0, 0, 0});
    const Vector3 v{0, 0, 10};

    // Within one frame's slice: measured sideways to the line (distance 3).
    Enemy* sideNear = AddEnemy("SideNear", {3, 0, 0.1f});
    // Exactly on the line but far ahead: measured to the one-second point (distance 2).
    Enemy* aheadOnLine = AddEnemy("AheadOnLine", {0, 0, 8});
    // Behind the kicker, 0.5 off the line: never measured to the line (distance > 10).
    Enemy* behind = AddEnemy("Behind", {0.5f, 0, -1});
    EnemyManager* m = MakeRegistry({sideNear, aheadOnLine, behind});
    EXPECT_EQ(m->GetNearEnemy(v), aheadOnLine);

    // Move the on-line defender to 3.5 from the one-second point: the slice defender (3.0) wins.
    aheadOnLine->transform()->SetPosition({0, 0, 6.5f});
    EXPECT_EQ(m->GetNearEnemy(v), sideNear);
}

TEST_F(EnemyManagerTest, InterceptorTieKeepsTheEarlierAndSkipsKeepersAndMovers) {
    MakeWorld(false);
    m_ball->transform()->SetParent(nullptr);
    m_ball->transform()->SetPosition({0, 0, 0});
    Enemy* left = AddEnemy("Left", {-2, 0, 10});
    Enemy* right = AddEnemy("Right", {2, 0, 10});
    Enemy* keeper = AddEnemy("Keeper", {0, 0, 10});
    keeper->m_isGoalKeeper = true;
    Enemy* idler = AddMover("Idler", {0, 0, 10.5f}, [](engine::SceneObject* o) { o->AddComponent<Idle>(); });
    EnemyManager* m = MakeRegistry({left, right, keeper, idler});
    EXPECT_TRUE(idler->IsMovingChara());  // an Idle behaviour alone makes a moving character
    EXPECT_EQ(m->GetNearEnemy({0, 0, 10}), left);
    ASSERT_EQ(m->GetGoalKeepers().size(), 1u);
    EXPECT_EQ(m->GetGoalKeepers()[0], keeper);

    EnemyManager* onlyIneligible = MakeRegistry({keeper, idler});
    EXPECT_EQ(onlyIneligible->GetNearEnemy({0, 0, 10}), nullptr);
}

TEST_F(EnemyManagerTest, WonBallDancesTogetherAndASlidingWinnerTumblesTheAttacker) {
    MakeWorld(false);
    Player* attacker = m_manager->activePlayer();
    ASSERT_NE(attacker, nullptr);
    const Vector3 a = attacker->position();
    auto withAnimator = [](Enemy* e) {
        auto* anim = e->sceneObject()->AddComponent<engine::Animator>();
        anim->m_controller = "Humanoid";
        e->m_animator = anim;
    };
    Enemy* winner = AddEnemy("Winner", a + Vector3{10, 0, 0});
    Enemy* other = AddEnemy("Other", {5, 0, 20});
    withAnimator(winner);
    withAnimator(other);
    EnemyManager* m = MakeRegistry({winner, other});
    m->SeedRandom(7);
    Step(1);

    winner->SlidingStart();
    m->ReceivedBall(winner);
    EXPECT_EQ(m_ball->transform()->parent(), winner->m_ballPosition.get());
    EXPECT_EQ(m_engine->tasks().CountOf(m), 1);  // 10.0 away: the tumble waits for contact
    // The winner's dance waits for its slide to end; the other dances at once.
    Step(1);
    const int dance = other->m_animator->GetInteger("state");
    EXPECT_GE(dance, 200);
    EXPECT_LE(dance, 204);
    EXPECT_LT(winner->m_animator->GetInteger("state"), 200) << "the winner slides before it dances";
    ASSERT_TRUE(StepUntil([&] { return winner->m_animator->GetInteger("state") >= 200; }, 300));
    EXPECT_EQ(winner->m_animator->GetInteger("state"), dance);

    // 10.01 away: no tumble.
    EnemyManager* m2 = MakeRegistry({other});
    winner->transform()->SetPosition(a + Vector3{10.01f, 0, 0});
    m2->ReceivedBall(winner);
    EXPECT_EQ(m_engine->tasks().CountOf(m2), 0);
}

TEST_F(EnemyManagerTest, EveryDefenderGetsTheSameDanceIndex) {
    MakeWorld(false);
    std::vector<Enemy*> all;
    for (int i = 0; i < 4; ++i) {
        Enemy* e = AddEnemy("E" + std::to_string(i), {float(i) * 3, 0, 15});
        auto* anim = e->sceneObject()->AddComponent<engine::Animator>();
        anim->m_controller = "Humanoid";
        e->m_animator = anim;
        all.push_back(e);
    }
    EnemyManager* m = MakeRegistry({all[0], all[1], all[2], all[3]});
    for (unsigned seed = 1; seed <= 5; ++seed) {
        m->SeedRandom(seed);
        m->ReceivedBall(all[0]);
        Step(1);
        const int value = all[0]->m_animator->GetInteger("state");
        for (Enemy* e : all) EXPECT_EQ(e->m_animator->GetInteger("state"), value) << "seed " << seed;
        EXPECT_EQ(m_engine->tasks().CountOf(m), 0);  // not sliding: no tumble
    }
}

}  // namespace
}  // namespace strike::test
