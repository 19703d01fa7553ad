// The stadium around the shipped pitches: a crowd on all four stands (one mesh, a few of them
// jumping on a second), nothing of it in the physics, and a sky above.
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Mesh.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/ball/Crowd.h"
#include "game/ball/SkyDome.h"
#include "tests/support/ShippedGame.h"

namespace strike::test {
namespace {

using engine::Vector3;

const engine::Mesh* MeshOf(engine::SceneObject* o) {
    auto* filter = o ? o->GetComponent<engine::MeshFilter>() : nullptr;
    return filter ? filter->mesh().get() : nullptr;
}

TEST(Stadium, EveryStandHasACrowdAndAFewOfThemJumpWhileNoneTouchPlay) {
    for (int stage : {0, 16}) {  // the wide pitch and the narrow one
        SCOPED_TRACE(stage);
        ShippedGame game({.stage = stage});
        ASSERT_TRUE(game.ok()) << game.error();
        ASSERT_TRUE(game.StartPlay()) << game.error();
        engine::SceneObject* crowdObject = game.Find("Crowd");
        ASSERT_NE(crowdObject, nullptr);
        auto* crowd = crowdObject->GetComponent<Crowd>();
        ASSERT_NE(crowd, nullptr);
        const engine::Mesh* seated = MeshOf(crowdObject);
        const engine::Mesh* movers = MeshOf(game.Find("Crowd/Movers"));
        ASSERT_NE(seated, nullptr);
        ASSERT_NE(movers, nullptr);
        EXPECT_GT(crowd->spectatorCount(), 1000);
        EXPECT_GT(crowd->moverCount(), 10);
        // Each stand has spectators next to it.
        for (const engine::Transform* stand : {game.Find("Walls/StandBack")->transform(), game.Find("Walls/StandL")->transform(),
                                               game.Find("Walls/StandR")->transform(), game.Find("Walls/StandFront")->transform()}) {
            int near = 0;
            for (const Vector3& v : seated->vertices) {
                const Vector3 local = stand->InverseTransformPoint(v);
                near += std::abs(local.x) < 0.8f && std::abs(local.y) < 0.8f && std::abs(local.z) < 0.8f;
            }
            EXPECT_GT(near, 200) << stand->sceneObject()->name() << " has no crowd";
        }
        // The jumping few move; the seated crowd stays as built.
        const std::vector<Vector3> before = movers->vertices;
        const uint64_t seatedVersion = seated->version();
        game.Step(20);
        EXPECT_NE(movers->vertices, before);
        EXPECT_EQ(seated->version(), seatedVersion);
        // Nothing of the crowd or the sky is a collider.
        for (const char* name : {"Crowd", "Crowd/Movers", "SkyDome"}) {
            std::vector<engine::Collider*> colliders;
            game.Find(name)->GetComponentsInChildren(colliders, true);
            EXPECT_TRUE(colliders.empty()) << name;
        }
        // The sky: pale at the horizon, deeper blue overhead.
        const engine::Mesh* sky = MeshOf(game.Find("SkyDome"));
        ASSERT_NE(sky, nullptr);
        ASSERT_FALSE(sky->colors.empty());
        EXPECT_GT(sky->colors.front().r, sky->colors.back().r + 0.3f);
    }
}

}  // namespace
}  // namespace strike::test
