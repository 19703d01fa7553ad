// The game camera on the shipped stages: from the first frame of the first pass's flight to the
// receive, the rig keeps exactly the offset to the ball that it had when the ball first moved (the
// rig moves after the ball's flight whatever order the frame's tasks resume in); and whatever the
// first kick does, in every control mode, the camera stays inside the stadium's walls (a ball out of
// play is neither followed nor watched).
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "game/ball/Ball.h"
#include "engine/render/Camera.h"
#include "game/ball/CameraControl.h"
#include "game/ball/FieldManager.h"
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

// A scripted sweep of wild first kicks (hard to either side, hard and high, soft and back) in every
// control mode, watched for 300 frames.
class ShippedCameraBounds : public ::testing::TestWithParam<int> {};

TEST_P(ShippedCameraBounds, StaysInsideTheStadiumWhateverTheFirstKickDoes) {
    struct Kick {
        int inputMode;
        engine::Vector2 drag;
    };
    const Kick kicks[] = {{1, {360, -500}}, {1, {-360, -500}}, {1, {0, -600}}, {0, {360, -500}}, {0, {-360, -500}},
                          {0, {0, -600}},   {2, {360, -500}},  {2, {-200, 0}},  {2, {360, 300}}};
    for (const Kick& k : kicks) {
        SCOPED_TRACE("mode " + std::to_string(k.inputMode) + " drag " + std::to_string(k.drag.x) + ", " + std::to_string(k.drag.y));
        ShippedGame game({.stage = GetParam(), .inputMode = k.inputMode});
        ASSERT_TRUE(game.StartPlay()) << game.error();
        game.game()->m_isInvincible = true;
        game.Kick(k.drag, 20);
        const FieldManager* field = FieldManager::instance();
        ASSERT_NE(field, nullptr);
        for (int f = 0; f < 300; ++f) {
            game.Step();
            const Vector3 at = engine::Camera::main()->transform()->position();
            ASSERT_TRUE(field->IsInPlay(at) && at.y > 0.5f) << "frame " << f << ": the camera is at " << at.x << ", " << at.y << ", " << at.z;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, ShippedCameraBounds, ::testing::ValuesIn(ShippedGame::ShippedStages()));

}  // namespace
}  // namespace strike::test
