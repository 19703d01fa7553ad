// The goal net holds the ball: from the goal on, through the whole celebration up to the results,
// the ball stays inside the goal (behind the line, between the posts, under the bar), on every
// stage the stored solution scores.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/ball/Ball.h"
#include "game/flow/GameManager.h"
#include "game/shell/GameClearControl.h"
#include "tests/support/ShippedGame.h"

namespace strike::test {
namespace {

using engine::Vector3;

// The goal of both pitches: the line at z = 30, the net's back at z = 32, posts at x = ±3.73 and the bar at 2.51.
constexpr float LINE_Z = 30.0f, BACK_Z = 32.0f, POST_X = 3.73f, BAR_Y = 2.51f;

bool InsideGoal(Vector3 p, float radius) {
    return p.z > LINE_Z - radius && p.z < BACK_Z + radius && std::abs(p.x) < POST_X + radius && p.y < BAR_Y + radius && p.y > -radius;
}

class GoalNet : public ::testing::TestWithParam<int> {};

TEST_P(GoalNet, HoldsTheBallFromTheGoalToTheResults) {
    ShippedGame game({.stage = GetParam()});
    ASSERT_TRUE(game.ok()) << game.error();
    game.SetAutoplay(true);  // plays the stage's stored solution first
    ASSERT_TRUE(game.StepUntil([&] { return game.game() && (game.game()->isGoal() || game.game()->isGameOver()); }, 3000));
    ASSERT_TRUE(game.game()->isGoal()) << "the stored solution did not score";
    Ball* ball = game.game()->ball();
    ASSERT_NE(ball, nullptr);
    const engine::Transform* body = ball->sceneObject()->transform()->Find("Body");
    ASSERT_NE(body, nullptr);
    auto* clear = game.Find("Canvas/GameClear")->GetComponent<GameClearControl>();
    ASSERT_NE(clear, nullptr);
    int frames = 0;
    for (; frames < 600 && !clear->isShowingResults(); ++frames) {
        game.Step();
        const Vector3 p = body->position();
        ASSERT_TRUE(InsideGoal(p, ball->radius())) << "frame " << frames << " after the goal: the ball is at (" << p.x << ", " << p.y << ", " << p.z << ")";
    }
    EXPECT_GT(frames, 30) << "no celebration";
}

INSTANTIATE_TEST_SUITE_P(Shipped, GoalNet, ::testing::ValuesIn(ShippedGame::ShippedStages()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Stage" + std::to_string(info.param); });

}  // namespace
}  // namespace strike::test
