// The aim line: the points of the predicted path, the cut under the ground, the renderer and
// material values, and the one-frame delay of showing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/render/Material.h"
#include "tests/game/characters/AttackerFixture.h"

namespace strike::test {
namespace {

using engine::Vector3;

// Rebuilds the aim line's path from the manager's velocity and gravity and compares it with the
// points the line produced, then checks that the same points, widths and texture values reached
// both renderers. Each case sets up the game, the camera and the manager in that order, because
// the game creates the aim line and the manager takes attackers already added. Step runs whole
// frames, while UpdateNodes rebuilds the path on demand. The remaining tests use the same objects
// for showing and hiding, for scrolling in slow motion and for a path too short to draw.
struct PathCase {
    const char* name;
    bool shot;       // the last attacker's kick: zero gravity
    float angle;     // kick elevation, degrees
    float speed;     // kick speed (before the shot's multiplier)
    float startY;    // height of the line's start point
    // Expected count including the start point; 11 means the path was never cut, and a smaller
    // count means its last point lies below y = 0.
    size_t points;
};

// WithParamInterface only adds the parameter, since AttackerFixture already brings the test base
// class.
class AimPath : public AttackerFixture, public ::testing::WithParamInterface<PathCase> {};

TEST_P(AimPath, PointCountAndCutUnderTheGround) {
    const PathCase& c = GetParam();
    MakeGame(true);
    MakeCamera();
    Player* a = AddPlayer("A", {0, 0, 0});
    // A lone attacker is also the last one, which makes the kick a shot; with B added behind, B
    // becomes the last and A's kick is a pass.
    if (c.shot) MakeManager({a});
    else MakeManager({a, AddPlayer("B", {0, 0, 20})});
    m_manager->m_forceMin = m_manager->m_forceMax = c.speed;  // the power does not matter
    // Both elevations get the same value, so a case reads alike whether its kick is a pass or a
    // shot.
    m_manager->m_kickAngle = m_manager->m_lastPlayerKickAngle = c.angle;
    m_shootLine->transform()->SetPosition({0, c.startY, 0});
    Step();
    // Read after the step and just before UpdateNodes, so that the growth checked below comes from
    // this one call.
    const float scrollBefore = m_shootLine->scrollTime();
    m_shootLine->UpdateNodes();

    const auto& pts = m_shootLine->positions();
    // A wrong count stops the test here, because the loops and indices below rely on it.
    ASSERT_EQ(pts.size(), c.points);
    EXPECT_EQ(pts.front(), (Vector3{0, c.startY, 0}));
    // Taken from the manager, so the shot's multiplier and its zero gravity enter the expected
    // path without being repeated here.
    const Vector3 v = m_manager->CalcVelocity();
    const Vector3 g = m_manager->GetGravity();
    float length = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        // Points lie 0.1 s apart, so the eleventh, at index 10, shows the ball after 1.0 s.
        const float t = 0.1f * static_cast<float>(i);
        const Vector3 want = Vector3{0, c.startY, 0} + v * t + g * (0.5f * t * t);
        EXPECT_NEAR(Vector3::Distance(pts[i], want), 0.0f, 1e-4f) << i;
        length += Vector3::Distance(pts[i - 1], pts[i]);
        if (i + 1 < pts.size()) {
            EXPECT_GE(pts[i].y, 0.0f) << "only the last point may lie under the ground";
        }
    }
    // A short path must have ended because its last point went under; a start at exactly y = 0
    // does not count, as the flat pass still gets its second point.
    if (c.points < 11) {
        EXPECT_LT(pts.back().y, 0.0f);
    }
    // The width value is the sum of the segment lengths along the curve, not the straight distance
    // between its ends.
    EXPECT_NEAR(m_shootLine->lineWidthX(), length, 1e-4f);
    if (c.shot) {
        EXPECT_NEAR(length, v.Magnitude(), 1e-3f) << "a straight line of |v| × 1.0";
    }

    engine::LineRenderer* front = m_shootLine->m_frontLine.get();
    engine::LineRenderer* back = m_shootLine->m_backLine.get();
    EXPECT_NEAR(m_shootLine->scrollTime() - scrollBefore, m_shootLine->m_scrollSpeed * STEP, 1e-6f);
    for (engine::LineRenderer* line : {front, back}) {
        ASSERT_EQ(line->positionCount(), static_cast<int>(c.points));
        EXPECT_EQ(line->GetPosition(static_cast<int>(c.points) - 1), pts.back());
        EXPECT_FLOAT_EQ(line->m_startWidth, 0.3f);
        // The line tapers to a tenth of its starting width.
        EXPECT_FLOAT_EQ(line->m_endWidth, 0.3f * 0.1f);
        engine::Material* m = line->material();
        EXPECT_FLOAT_EQ(m->GetFloat("_WidthX"), m_shootLine->lineWidthX());
        EXPECT_FLOAT_EQ(m->GetFloat("_WidthY"), 0.3f);
        // The renderers are loaded before the scroll value grows by this frame's share.
        EXPECT_FLOAT_EQ(m->GetFloat("_ScrollTime"), scrollBefore);
        EXPECT_FLOAT_EQ(m->GetFloat("_Interval"), 1.0f);
        EXPECT_FLOAT_EQ(m->GetTextureScale("_MainTex").x, m_shootLine->lineWidthX() * 0.25f);
        // Unlike _ScrollTime above, the offset is compared with the scroll value after this call's
        // growth; the minus sign moves the texture against it.
        EXPECT_FLOAT_EQ(m->GetTextureOffset("_MainTex").x, -m_shootLine->scrollTime());
    }
}

// A straight-up pass of 0.35 units per second: heights 0.025, 0.03, 0.015, then -0.02 at t = 0.4.
INSTANTIATE_TEST_SUITE_P(
    Cases, AimPath,
    ::testing::Values(PathCase{"PassCutAtTheFourthPoint", false, 90, 0.35f, 0, 5},
                      PathCase{"HighPassKeepsAllPoints", false, 45, 10, 0, 11},
                      PathCase{"LevelShotKeepsAllPoints", true, 0, 10, 0, 11},
                      PathCase{"RisingShotKeepsAllPoints", true, 45, 10, 0.5f, 11},
                      PathCase{"FlatPassFromTheGroundEndsAtOnce", false, 0, 5, 0, 2}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// A request to show takes effect in the next frame, while hiding acts inside the call and also
// cancels a request still waiting.
TEST_F(AttackerFixture, AimLineShowsOneFrameLaterAndHidesAtOnce) {
    MakeGame(true);
    MakeCamera();
    MakeManager({AddPlayer("A", {0, 0, 0}), AddPlayer("B", {0, 0, 20})});
    engine::LineRenderer* front = m_shootLine->m_frontLine.get();
    EXPECT_FALSE(front->enabled()) << "hidden at creation";

    m_shootLine->SetShow(true);
    EXPECT_FALSE(front->enabled());
    Step();
    EXPECT_TRUE(front->enabled());
    EXPECT_TRUE(m_shootLine->m_backLine->enabled());

    m_shootLine->SetShow(false);
    EXPECT_FALSE(front->enabled());
    m_shootLine->SetShow(true);
    Step();
    EXPECT_TRUE(front->enabled()) << "hide then show within a frame: on from the next";

    m_shootLine->SetShow(true);
    m_shootLine->SetShow(false);
    Step();
    EXPECT_FALSE(front->enabled()) << "show then hide within a frame: stays off";
}

TEST_F(AttackerFixture, AimLineDashesScrollInGameTime) {
    // Aiming runs in slow motion: the dashes scroll by the game's seconds, not the screen's.
    MakeGame(true);
    MakeCamera();
    MakeManager({AddPlayer("A", {0, 0, 0}), AddPlayer("B", {0, 0, 20})});
    engine::Time::SetTimeScale(0.25f);
    m_shootLine->SetShow(true);
    // The line appears one frame after the request, so this frame is spent before the scroll is
    // first read.
    Step();
    const float before = m_shootLine->scrollTime();
    Step(60);
    // 60 frames at a quarter of normal speed must scroll as far as 15 frames at full speed.
    EXPECT_NEAR(m_shootLine->scrollTime() - before, m_shootLine->m_scrollSpeed * 60 * STEP * 0.25f, 1e-4f);
}

TEST_F(AttackerFixture, AimLineWithFewerThanTwoPointsKeepsThePreviousPath) {
    MakeGame(true);
    MakeCamera();
    MakeManager({AddPlayer("A", {0, 0, 0}), AddPlayer("B", {0, 0, 20})});
    m_manager->m_forceMin = 5;
    Step();
    m_shootLine->UpdateNodes();
    const int before = m_shootLine->m_frontLine->positionCount();
    // Without a real path to begin with, the final comparison would prove nothing.
    ASSERT_GT(before, 1);
    // One point cannot form a segment, so the update must leave the renderers' earlier positions
    // in place.
    m_shootLine->m_lineCountMax = 1;
    m_shootLine->UpdateNodes();
    EXPECT_EQ(m_shootLine->m_frontLine->positionCount(), before);
}

}  // namespace
}  // namespace strike::test
