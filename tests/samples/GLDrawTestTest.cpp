// Screen lines: appending and overwriting, the quad of a line, and drawing after the camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/ScreenQuads.h"
#include "samples/GLDrawTest.h"
#include "tests/support/EngineFixture.h"

using engine::Vector2;

namespace strike::test {
namespace {

// Checks GLDrawTest from three sides: how its line list grows, what quad LineQuad computes for one
// line, and how many quads are counted when the camera runs its post-render hooks. The list and
// hook tests share this fixture, which puts a camera and the component on one scene object,
// because the hook test reaches the component through that camera. The quad tests call the static
// LineQuad directly and need no engine.
class ScreenLines : public EngineFixture {
protected:
    ScreenLines() {
        engine::SceneObject* o = engine::SceneObject::Create("Camera");
        m_camera = o->AddComponent<engine::Camera>();
        m_lines = o->AddComponent<GLDrawTest>();
    }
    engine::Camera* m_camera = nullptr;
    GLDrawTest* m_lines = nullptr;
};

TEST_F(ScreenLines, SetDrawLinePastTheEndAppendsElseOverwrites) {
    m_lines->SetDrawLine(5, {1, 2}, {3, 4});  // empty list: becomes line 0
    ASSERT_EQ(m_lines->lines().size(), 1u);
    EXPECT_EQ(m_lines->lines()[0].start, Vector2(1, 2));
    EXPECT_EQ(m_lines->lines()[0].end, Vector2(3, 4));
    m_lines->SetDrawLine(0, {5, 6}, {7, 8});  // overwrites
    ASSERT_EQ(m_lines->lines().size(), 1u);
    EXPECT_EQ(m_lines->lines()[0].start, Vector2(5, 6));
    m_lines->SetDrawLine(1, {9, 9}, {10, 10});  // == count: appends
    // Two lines are stored by now, so index 7 lands at index 2; the gap is not filled with blank
    // lines.
    m_lines->SetDrawLine(7, {11, 11}, {12, 12});
    ASSERT_EQ(m_lines->lines().size(), 3u);
    EXPECT_EQ(m_lines->lines()[2].end, Vector2(12, 12));
    EXPECT_EQ(m_lines->lines()[0].end, Vector2(7, 8)) << "earlier lines stay";
}

struct QuadCase {
    const char* name;
    Vector2 start, end;
};
class LineQuads : public ::testing::TestWithParam<QuadCase> {};

// LineQuad writes corners 0 and 1 at the start of the line and 2 and 3 at its end, going round the
// outline, so corners 1 and 2 lie on the same side. The midpoints and the offset comparison below
// rely on that order.
TEST_P(LineQuads, ThreePixelsWideAroundTheLineInScreenUnits) {
    const QuadCase c = GetParam();
    const Vector2 screen(720, 1280);
    Vector2 q[4];
    GLDrawTest::LineQuad({c.start, c.end}, screen, q);
    auto toPixels = [&](Vector2 v) { return Vector2(v.x * screen.x, v.y * screen.y); };
    // The corners' midpoints at each end are the line's ends, in 0..1 units.
    const Vector2 s = (q[0] + q[1]) * 0.5f, e = (q[2] + q[3]) * 0.5f;
    EXPECT_NEAR(s.x, c.start.x / screen.x, 1e-6f);
    EXPECT_NEAR(s.y, c.start.y / screen.y, 1e-6f);
    EXPECT_NEAR(e.x, c.end.x / screen.x, 1e-6f);
    EXPECT_NEAR(e.y, c.end.y / screen.y, 1e-6f);
    // The offset is at right angles to the line (in 0..1 units) and 2 × 1.5 ÷ W long.
    const Vector2 n = q[1] - q[0];
    const Vector2 d = e - s;
    EXPECT_NEAR(n.x * d.x + n.y * d.y, 0.0f, 1e-7f);
    EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y), 3.0f / screen.x, 1e-6f);
    EXPECT_EQ(q[2] - q[3], n) << "both ends get the same offset";
    // A horizontal line is exactly 3 pixels tall on screen.
    if (c.start.y == c.end.y) {
        // The offset is sized by the screen width but runs along y here, so the height scales it:
        // 3 × 1280 / 720 ≈ 5.33 pixels are expected.
        EXPECT_NEAR(std::fabs(toPixels(q[1]).y - toPixels(q[0]).y), 3.0f * screen.y / screen.x, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LineQuads,
                         ::testing::Values(QuadCase{"Horizontal", {0, 640}, {720, 640}}, QuadCase{"Vertical", {360, 0}, {360, 1280}},
                                           QuadCase{"Diagonal", {100, 600}, {174, 900}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineQuadsDegenerate, ZeroLengthLineGivesAPointNotNaN) {
    Vector2 q[4];
    // Equal ends give no direction to normalise, so each corner must collapse onto the point
    // itself, about (0.139, 0.078).
    GLDrawTest::LineQuad({{100, 100}, {100, 100}}, {720, 1280}, q);
    for (const Vector2& v : q) {
        EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y));
        EXPECT_EQ(v, Vector2(100.0f / 720.0f, 100.0f / 1280.0f));
    }
}

TEST_F(ScreenLines, TheCameraHookDrawsOneQuadPerLine) {
    m_lines->SetDrawLine(0, {0, 0}, {100, 100});
    m_lines->SetDrawLine(1, {0, 100}, {100, 0});
    m_camera->RunPostRenderHooks();
    EXPECT_EQ(engine::ScreenQuads::quadCount(), 2);
    // Without the component the camera draws nothing more of it.
    engine::SceneObject::Destroy(m_lines);
    Step(1);
    // An empty pass starts a new count, so the 2 quads of the earlier hook run cannot be taken for
    // fresh ones.
    engine::ScreenQuads::Begin();
    engine::ScreenQuads::End();
    m_camera->RunPostRenderHooks();
    EXPECT_EQ(engine::ScreenQuads::quadCount(), 0);
}

}  // namespace
}  // namespace strike::test
