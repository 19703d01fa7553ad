// The follow camera on the shipped stages: from the first frame of the first pass's flight to the
// receive, the rig keeps exactly the offset to the ball that it had when the ball first moved (the
// rig moves after the ball's flight whatever order the frame's tasks resume in).
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "game/ball/Ball.h"
#include "game/ball/CameraControl.h"
#include "game/flow/GameManager.h"
#include "tests/support/ShippedGame.h"

namespace strike::test {
namespace {

using engine::Vector3;

class ShippedFollowCamera : public ::testing::TestWithParam<int> {};

TEST_P(ShippedFollowCamera, KeepsItsOffsetToTheBallOverTheWholeFirstPass) {
    ShippedGame game({.stage = GetParam()});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    game.game()->m_isInvincible = true;
    Ball* ball = game.ball();
    const Vector3 held = ball->centerTf()->position();
    game.Kick({0, -60});
    const engine::Transform* rig = CameraControl::instance()->transform();
    ASSERT_TRUE(game.StepUntil([&] { return Vector3::Distance(ball->centerTf()->position(), held) > 1e-4f; }, 120)) << "the ball never flew";
    const Vector3 offset = rig->position() - ball->centerTf()->position();
    int frames = 0;
    while (ball->isMoving() && !ball->receiveChara() && !game.game()->isGameOver() && !game.game()->isGoal() && frames < 600) {
        game.Step();
        ++frames;
        if (!ball->isMoving() || ball->receiveChara() || game.game()->isGameOver() || game.game()->isGoal()) break;
        const Vector3 now = rig->position() - ball->centerTf()->position();
        ASSERT_LT(Vector3::Distance(now, offset), 1e-3f) << "flight frame " << frames;
    }
    EXPECT_GT(frames, 10) << "too short a flight to tell";
}

INSTANTIATE_TEST_SUITE_P(Stages, ShippedFollowCamera, ::testing::Values(0, 3, 7, 16, 22, 29));

}  // namespace
}  // namespace strike::test
