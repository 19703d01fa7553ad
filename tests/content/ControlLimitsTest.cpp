// The controls' limits on the shipped stage 0 at phone, tall phone, tablet and landscape sizes: how
// far Drag turns (60° each way at half a screen width, no further), where Steer starts turning, how
// its rate eases in, how fast it turns at most and how far (60° each way, no further), and where
// Point starts turning the view. The same finger position, as a share of the screen, gives the same
// turn at every size.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/ball/CameraControl.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"
#include "tests/support/ShippedGame.h"

using engine::Vector2;
using engine::Vector3;

namespace strike::test {
namespace {

/// The turn from `forward0` to `forward` seen from above, degrees, positive toward `screenRight`
/// (the camera's right: the right of the screen).
float TurnFrom(Vector3 forward0, Vector3 forward, Vector3 screenRight) {
    forward0.y = forward.y = 0.0f;
    const float angle = Vector3::Angle(forward0, forward);
    return Vector3::Dot(forward - forward0, screenRight) >= 0.0f ? angle : -angle;
}
Vector3 ScreenRight() { return engine::Camera::main()->transform()->right(); }

constexpr int HOLD_FRAMES = 10;
/// Holds the finger at `at` (screen pixels from the top left) and returns how far `who` turns
/// in HOLD_FRAMES frames once the hold is under way.
float TurnWhileHeld(ShippedGame& game, Vector2 at, const engine::Transform* who) {
    game.Press(at);
    game.Step(3);
    const Vector3 forward0 = who->forward(), right = ScreenRight();
    game.Step(HOLD_FRAMES);
    return TurnFrom(forward0, who->forward(), right);
}

struct Limit {
    const char* name;
    Vector2 screen;
    float share;     ///< the finger's sideways distance, in half screen widths
    float expected;  ///< Drag: heading (°); Steer: attacker's turn per frame (share of the edge rate); Point: view turn per frame (°)
    float from = 0.0f;  ///< Drag: where the press begins, in half screen widths from the middle
};
void PrintTo(const Limit& c, std::ostream* os) { *os << c.name; }

std::string Name(const ::testing::TestParamInfo<Limit>& info) { return info.param.name; }

constexpr Vector2 PHONE{720, 1280}, TALL{1080, 2400}, TABLET{1536, 2048}, LANDSCAPE{2048, 1536};

// ---- Drag: the heading follows the sideways drag from the press point ----

class DragLimit : public ::testing::TestWithParam<Limit> {};

TEST_P(DragLimit, TurnsWithTheDragUpToSixtyDegreesEachWay) {
    const Limit l = GetParam();
    ShippedGame game({.stage = 0, .inputMode = 1, .screen = l.screen});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    Player* kicker = game.players()->activePlayer();
    const Vector3 right = ScreenRight();
    game.HoldAim(game.center() + Vector2{l.from * l.screen.x * 0.5f, 0}, {l.share * l.screen.x * 0.5f, 40});
    EXPECT_NEAR(TurnFrom(kicker->initialForward(), kicker->transform()->forward(), right), l.expected, 0.2f)
        << "a drag to the right turns right";
}

INSTANTIATE_TEST_SUITE_P(Shipped, DragLimit,
                         ::testing::Values(Limit{"PhoneSmall", PHONE, 0.05f, 3.0f}, Limit{"PhoneQuarter", PHONE, -0.5f, -30.0f},
                                           Limit{"PhoneHalfWidth", PHONE, 1.0f, 60.0f}, Limit{"PhoneBeyond", PHONE, -1.3f, -60.0f, 0.8f},
                                           Limit{"TallQuarter", TALL, 0.5f, 30.0f}, Limit{"TallBeyond", TALL, 1.3f, 60.0f, -0.8f},
                                           Limit{"TabletSmall", TABLET, -0.05f, -3.0f}, Limit{"TabletHalfWidth", TABLET, -1.0f, -60.0f},
                                           Limit{"LandscapeQuarter", LANDSCAPE, 0.5f, 30.0f}, Limit{"LandscapeBeyond", LANDSCAPE, -1.7f, -60.0f, 0.9f}),
                         Name);

// ---- Steer: holding off the middle keeps turning, faster further out, nothing near the middle ----

class SteerLimit : public ::testing::TestWithParam<Limit> {};

TEST_P(SteerLimit, TurnsPerFrameOutsideTheMiddleUpToTheEdgeRate) {
    const Limit l = GetParam();
    ShippedGame game({.stage = 0, .inputMode = 0, .screen = l.screen});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    Player* kicker = game.players()->activePlayer();
    const float edgeRate = game.players()->m_rotateAngleFixed;
    ASSERT_GT(edgeRate, 0.0f);
    const float turn = TurnWhileHeld(game, game.center() + Vector2{l.share * l.screen.x * 0.5f, 0}, kicker->transform());
    EXPECT_NEAR(turn, l.expected * edgeRate * HOLD_FRAMES, 0.05f) << "a right-hand hold turns right";
}

// The rate eases in from the edge of a middle band of a tenth of the half width (the square of the
// distance past the band, as a share of the rest) to the full rate at the screen's edge.
INSTANTIATE_TEST_SUITE_P(Shipped, SteerLimit,
                         ::testing::Values(Limit{"PhoneMiddle", PHONE, 0.0f, 0.0f}, Limit{"PhoneInsideTheBand", PHONE, 0.08f, 0.0f},
                                           Limit{"PhoneJustOutside", PHONE, -0.19f, -0.01f}, Limit{"PhoneEdge", PHONE, 0.99f, 0.9779f},
                                           Limit{"TallInsideTheBand", TALL, -0.08f, 0.0f}, Limit{"TallHalfway", TALL, 0.55f, 0.25f},
                                           Limit{"TabletInsideTheBand", TABLET, 0.08f, 0.0f}, Limit{"TabletEdge", TABLET, -0.99f, -0.9779f},
                                           Limit{"LandscapeInsideTheBand", LANDSCAPE, -0.08f, 0.0f}, Limit{"LandscapeHalfway", LANDSCAPE, 0.55f, 0.25f}),
                         Name);

// Held at the screen's edge long enough to turn past it, Steer stops 60° from the initial heading.
class SteerRange : public ::testing::TestWithParam<Limit> {};

TEST_P(SteerRange, StopsSixtyDegreesFromTheInitialHeading) {
    const Limit l = GetParam();
    ShippedGame game({.stage = 0, .inputMode = 0, .screen = l.screen});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    Player* kicker = game.players()->activePlayer();
    const Vector3 right = ScreenRight();
    game.Press(game.center() + Vector2{l.share * l.screen.x * 0.5f, 0});
    const int frames = static_cast<int>(2.0f * 60.0f / game.players()->m_rotateAngleFixed) + 10;
    game.Step(frames);
    EXPECT_NEAR(TurnFrom(kicker->initialForward(), kicker->transform()->forward(), right), l.expected, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Shipped, SteerRange,
                         ::testing::Values(Limit{"PhoneRight", PHONE, 0.99f, 60.0f}, Limit{"PhoneLeft", PHONE, -0.95f, -60.0f},
                                           Limit{"TallLeft", TALL, -0.99f, -60.0f},
                                           Limit{"TabletRight", TABLET, 0.99f, 60.0f}, Limit{"LandscapeLeft", LANDSCAPE, -0.99f, -60.0f}),
                         Name);

// ---- Point: the view turns once the finger is past half the half width ----

class PointLimit : public ::testing::TestWithParam<Limit> {};

TEST_P(PointLimit, TurnsTheViewOnlyPastHalfTheHalfWidth) {
    const Limit l = GetParam();
    ShippedGame game({.stage = 0, .inputMode = 2, .screen = l.screen});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    CameraControl* cam = CameraControl::instance();
    ASSERT_NE(cam, nullptr);
    // A point on the pitch ahead of the middle of the screen, so the ray finds the ground.
    const float turn = TurnWhileHeld(game, {game.center().x + l.share * l.screen.x * 0.5f, l.screen.y * 0.65f}, cam->transform());
    EXPECT_NEAR(turn, l.expected * HOLD_FRAMES, 0.05f) << "a right-hand hold turns the view right";
}

INSTANTIATE_TEST_SUITE_P(Shipped, PointLimit,
                         ::testing::Values(Limit{"PhoneMiddle", PHONE, 0.0f, 0.0f}, Limit{"PhoneInside", PHONE, 0.45f, 0.0f},
                                           Limit{"PhoneEdge", PHONE, 0.95f, 1.8f}, Limit{"TallInside", TALL, -0.45f, 0.0f},
                                           Limit{"TallEdge", TALL, -0.95f, -1.8f}, Limit{"TabletInside", TABLET, 0.45f, 0.0f},
                                           Limit{"TabletPast", TABLET, 0.75f, 1.0f}, Limit{"LandscapeInside", LANDSCAPE, -0.45f, 0.0f},
                                           Limit{"LandscapePast", LANDSCAPE, -0.75f, -1.0f}),
                         Name);

}  // namespace
}  // namespace strike::test
