// The framing of the view behind a kicker: points the lens already shows leave the heading and
// the field of view alone; points off to one side turn the heading just far enough; points that
// span more than the view are centred and the view widens to show them, never past its widest.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/characters/ViewFraming.h"

namespace strike::test {
namespace {

using engine::Vector3;

struct FramingCase {
    const char* name;
    std::vector<Vector3> points;
    float aspect;
    bool turns;
    bool widens;
};

// Where a point is drawn in the view that Fit chose: x and y over the half view (-1..1 inside).
engine::Vector2 InView(const ViewFraming::Rig& rig, Vector3 heading, float fov, float aspect, Vector3 p) {
    const engine::Quaternion rot = ViewFraming::RotationFor(heading, rig.pitch);
    const Vector3 local = rot.Inverse() * (p - (rig.kicker + rot * rig.offset));
    const float t = std::tan(fov * 0.5f * engine::DEG_TO_RAD);
    return {local.x / (local.z * t * aspect), local.y / (local.z * t)};
}

class Framing : public ::testing::TestWithParam<FramingCase> {};

TEST_P(Framing, ShowsEveryPointWithTheLeastChange) {
    const FramingCase& c = GetParam();
    const ViewFraming::Rig rig{{0, 0, 0}, {0, 4.2f, -11}, 14.0f};
    ViewFraming::Lens lens;
    lens.aspect = c.aspect;
    Vector3 heading{0, 0, 1};
    const float fov = ViewFraming::Fit(rig, lens, c.points.data(), static_cast<int>(c.points.size()), heading);
    const float turned = std::fabs(Vector3::SignedAngle({0, 0, 1}, heading, Vector3::Up()));
    EXPECT_EQ(turned > 0.01f, c.turns) << "turned " << turned << " degrees";
    EXPECT_EQ(fov > lens.fieldOfView + 0.01f, c.widens) << "field of view " << fov;
    EXPECT_LE(fov, lens.maxFieldOfView);
    for (const Vector3& p : c.points) {
        const engine::Vector2 at = InView(rig, heading, fov, c.aspect, p);
        EXPECT_LE(std::fabs(at.x), 1.0f - lens.margin + 0.02f) << p.x << ", " << p.z;
        EXPECT_LE(std::fabs(at.y), 1.0f) << p.x << ", " << p.z;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Framing,
    ::testing::Values(FramingCase{"AheadStaysPut", {{1, 0, 12}, {-2, 0, 30}, {2, 0, 30}}, 0.5625f, false, false},
                      FramingCase{"OffToTheLeftTurns", {{-9, 0, 20}, {-12, 0, 30}}, 0.5625f, true, false},
                      FramingCase{"WiderThanTheViewWidens", {{-12, 0, 12}, {12, 0, 30}}, 0.5625f, true, true},
                      FramingCase{"ATallerScreenWidensMore", {{-8, 0, 12}, {8, 0, 30}}, 0.45f, true, true},
                      FramingCase{"NothingToFrame", {}, 0.5625f, false, false}),
    [](const ::testing::TestParamInfo<FramingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace strike::test
