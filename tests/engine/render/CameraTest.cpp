// Camera projections without drawing: rays through screen points and world-to-screen mapping.
#include <gtest/gtest.h>

#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace strike::test {
namespace {

// Checks the camera's mapping between screen pixels and world points in both directions. Expected
// values come from geometry worked out by hand or from feeding one mapping's result into its
// inverse. Screen points are in pixels from the bottom left corner, and their z carries the depth
// along the view direction.
class CameraRays : public RenderFixture {
protected:
    CameraRays() : RenderFixture(720, 1280, false) {}
};

TEST_F(CameraRays, CentrePixelRayRunsAlongForwardFromTheNearPlane) {
    Camera* cam = MakeCamera({1, 2, -10});
    cam->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // facing +x
    Ray r = cam->ScreenPointToRay({360, 640});
    EXPECT_TRUE(Approximately(r.direction, {1, 0, 0}, 1e-4f));
    // The ray does not start at the camera itself: facing +x from x = 1, it starts 0.3 ahead, at x
    // = 1.3.
    EXPECT_TRUE(Approximately(r.origin, Vector3{1.3f, 2, -10}, 1e-4f));
}

TEST_F(CameraRays, CornerRaysMeetAPlaneAtTheFrustumCorners) {
    Camera* cam = MakeCamera({0, 0, 0});
    // At distance d the view is 2·d·tan(30°) high and aspect times that wide.
    const float d = 10, halfH = d * std::tan(30 * DEG_TO_RAD), halfW = halfH * 720.0f / 1280.0f;
    struct Case {
        Vector2 pixel;
        Vector3 hit;
    } cases[] = {{{0, 0}, {-halfW, -halfH, d}}, {{720, 0}, {halfW, -halfH, d}},
                 {{0, 1280}, {-halfW, halfH, d}}, {{720, 1280}, {halfW, halfH, d}}};
    for (const Case& c : cases) {
        Ray r = cam->ScreenPointToRay(c.pixel);
        // Subtracting origin.z allows for the ray starting on the near plane, and dividing by
        // direction.z turns depth into length along the slanted ray.
        float t = (d - r.origin.z) / r.direction.z;  // the plane z = d
        EXPECT_TRUE(Approximately(r.GetPoint(t), c.hit, 1e-3f)) << c.pixel.x << ", " << c.pixel.y;
        Vector3 s = cam->WorldToScreenPoint(c.hit);
        EXPECT_NEAR(s.x, c.pixel.x, 0.05f);
        EXPECT_NEAR(s.y, c.pixel.y, 0.05f);
        // Depth, not distance: a corner lies about 12 units from the camera, yet z must be 10.
        EXPECT_NEAR(s.z, d, 1e-4f);
    }
}

TEST_F(CameraRays, ScreenToWorldPointInvertsWorldToScreenPointForATurnedCamera) {
    Camera* cam = MakeCamera({3, 5, -8});
    cam->transform()->LookAt({0, 0, 2});
    for (Vector3 p : {Vector3{0, 0, 2}, Vector3{-2, 1, 5}, Vector3{4, 0.5f, 0}}) {
        Vector3 s = cam->WorldToScreenPoint(p);
        EXPECT_TRUE(Approximately(cam->ScreenToWorldPoint(s), p, 1e-3f));
        // The ray through that pixel passes through the point.
        Ray r = cam->ScreenPointToRay({s.x, s.y});
        Vector3 toP = p - r.origin;
        // Parallel vectors have a zero cross product; normalising toP keeps the tolerance
        // independent of how far the point is.
        EXPECT_TRUE(Approximately(Vector3::Cross(r.direction, toP.Normalized()), Vector3::Zero(), 1e-3f));
    }
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 2}).x, 360, 0.05f);  // the look-at target is centred
}

TEST_F(CameraRays, ScreenSizeFollowsTheDeviceAndMainPicksTheLowestDepthMarkedCamera) {
    m_device->SetScreenSize({400, 800});
    Camera* a = MakeCamera({0, 0, 0});
    Camera* b = MakeCamera({0, 0, 0});
    a->m_depth = 1;
    b->m_depth = -1;
    EXPECT_EQ(a->pixelWidth(), 400);
    EXPECT_FLOAT_EQ(a->aspect(), 0.5f);
    EXPECT_EQ(Camera::main(), b);
    // MakeCamera leaves both cameras marked, so clearing b's mark makes a the main one despite its
    // higher depth.
    b->m_isMain = false;
    EXPECT_EQ(Camera::main(), a);
    a->sceneObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace strike::test
