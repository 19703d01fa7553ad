// The shipped pitch as the camera shows it: the centre circle's pieces run along the circle.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "tests/support/ShippedGame.h"

using engine::Vector3;

namespace strike::test {
namespace {

TEST(ShippedPitch, TheCentreCirclePiecesLieAlongTheCircleNotAcrossIt) {
    ShippedGame game;
    ASSERT_TRUE(game.StartPlay()) << game.error();
    engine::SceneObject* markings = game.Find("Markings");
    ASSERT_NE(markings, nullptr);
    std::vector<engine::Transform*> pieces;
    for (engine::Transform* c : markings->transform()->children())
        if (c->sceneObject()->name().rfind("Circle", 0) == 0) pieces.push_back(c);
    ASSERT_GE(pieces.size(), 12u);
    Vector3 centre;
    for (engine::Transform* p : pieces) centre += p->position();
    centre = centre / static_cast<float>(pieces.size());
    float radius = 0;
    for (engine::Transform* p : pieces) radius += Vector3::Distance(p->position(), centre);
    radius /= static_cast<float>(pieces.size());
    EXPECT_GT(radius, 2.0f);
    for (engine::Transform* p : pieces) {
        SCOPED_TRACE(p->sceneObject()->name());
        EXPECT_NEAR(Vector3::Distance(p->position(), centre), radius, 0.05f);
        // The piece is a flat bar, long along its own x axis.
        const Vector3 s = p->localScale();
        ASSERT_GT(s.x, 4.0f * std::max(s.y, s.z));
        Vector3 radial = p->position() - centre;
        radial.y = 0;
        EXPECT_LT(std::fabs(Vector3::Dot(p->right(), radial.Normalized())), 0.05f) << "the piece points away from the centre";
    }
}

}  // namespace
}  // namespace strike::test
