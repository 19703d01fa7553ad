// Ray casts, sphere sweeps and overlaps against known shapes: exact points, normals and distances,
// the rules for queries that start in contact, masks, order of all contacts, enabling.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace strike::test {
namespace {

using engine::Vector3;

constexpr float TOL = 2e-4f;  // world units; Bullet's casts converge to well under this

enum class Shape { Box, RotatedBox, ScaledBox, Sphere, CapsuleY, CapsuleZ, Triangle };

// One row of the table, filled by position, so the field order matters. The point, normal and
// distance are compared only when hits is true; rows that miss leave them zero.
struct QueryCase {
    const char* name;
    Shape shape;
    float radius;  // 0: a ray
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    bool hits;
    Vector3 point;
    Vector3 normal;
    // For a sweep this is how far the sphere's centre travels, not how far away the contact point
    // lies: radius 0.5 falling from y = 5 onto a face at y = 1 stops at 1.5, which gives 3.5.
    float distance;
};

// gtest prints a parameter through this operator when a case fails; without it the report would
// show the struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const QueryCase& c) { return os << c.name; }

// PhysicsFixture already brings in the gtest base class, so the parameter comes from
// WithParamInterface; TestWithParam would add a second test base.
class QueryTable : public PhysicsFixture, public ::testing::WithParamInterface<QueryCase> {
protected:
    // Every shape sits at the origin.
    void Build(Shape shape) {
        switch (shape) {
            case Shape::Box: Box("Box", {}, {2, 2, 2}); break;
            // Turned 45 degrees, the box has a corner at x = 1.414214 and slanted faces with x + z
            // = 1.414214. A ray along -x at z = 0.2 therefore meets x = 1.214214, and from x = 5
            // that is 3.785786 away.
            case Shape::RotatedBox: Place("Box", {}, "Default", {0, 45, 0})->AddComponent<engine::BoxCollider>()->m_size = {2, 2, 2}; break;
            // The size stays at its default, so only the transform shapes this box: a y scale of 4
            // puts the top at y = 2, and a ray from y = 5 travels 3.
            case Shape::ScaledBox: Place("Box", {}, "Default", {}, {2, 4, 2})->AddComponent<engine::BoxCollider>(); break;
            // At x = 0.5, z = 0.3 the surface is at y = sqrt(4 - 0.25 - 0.09) = 1.913113. The ray
            // for this case has a direction of length 2 and still expects 5 - 1.913113, so
            // distance is in world units, not in multiples of the direction.
            case Shape::Sphere: Sphere("Sphere", {}, 2.0f); break;
            case Shape::CapsuleY:
            case Shape::CapsuleZ: {
                auto* c = Place("Capsule", {})->AddComponent<engine::CapsuleCollider>();
                c->m_radius = 0.5f;
                // The height includes both round ends: the tips are 1.5 from the centre and the
                // cap centres 1.0. A 0.5 sweep at y = 1.2 thus passes 0.2 above the cap centre at
                // y = 1, and touches when the centres are 1 apart, at x = sqrt(1 - 0.04) =
                // 0.979796.
                c->m_height = 3.0f;
                // The axis is an index: 0 for x, 1 for y, 2 for z.
                c->m_direction = shape == Shape::CapsuleY ? 1 : 2;
                break;
            }
            // For the edge sweep, the sphere's centre line passes 0.447214 from the edge between
            // the first two vertices. With radius 0.5 it touches when the centre is sqrt(0.25 -
            // 0.2) = 0.223607 above the plane, after falling 4.776393.
            case Shape::Triangle: Place("Mesh", {})->AddComponent<engine::MeshCollider>()->SetMesh(TriangleMesh()); break;
        }
    }
};

// Builds one shape and casts once with every layer in the mask, so only geometry and the contact
// rules decide the result.
TEST_P(QueryTable, HitMatchesGeometry) {
    const QueryCase& c = GetParam();
    Build(c.shape);
    engine::RaycastHit hit;
    bool found = c.radius > 0.0f
                     ? engine::Physics::SphereCast(c.origin, c.radius, c.direction, hit, c.maxDistance, engine::LayerMask::Everything())
                     : engine::Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, engine::LayerMask::Everything());
    ASSERT_EQ(found, c.hits);
    // A miss promises nothing about the contents of hit, so nothing more is compared.
    if (!c.hits) return;
    ExpectNear(hit.point, c.point, TOL, "point");
    ExpectNear(hit.normal, c.normal, TOL, "normal");
    EXPECT_NEAR(hit.distance, c.distance, TOL);
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.object, hit.collider->sceneObject());
    // Build places every shape on the "Default" layer, whose index is 0.
    EXPECT_EQ(hit.layer, 0);
}

const Vector3 DOWN{0, -1, 0}, UP{0, 1, 0};

// Each row becomes a test named after its name field, so names must be unique and made of letters
// and digits. Corner example: SweepBoxCorner passes the corner {1, 1, 1} with an offset of 0.2 in
// x and z, so contact comes when the centre is sqrt(0.25 - 0.08) = 0.412311 above it, after 5 - 1
// - 0.412311 = 3.587689. The normal is the offset from contact to centre divided by the radius:
// {0.4, 0.824621, 0.4}.
INSTANTIATE_TEST_SUITE_P(Physics, QueryTable, ::testing::Values(
    // Rays.
    QueryCase{"RayBoxFace", Shape::Box, 0, {0.3f, 5, 0.7f}, DOWN, 10, true, {0.3f, 1, 0.7f}, UP, 4},
    QueryCase{"RayRotatedBoxFace", Shape::RotatedBox, 0, {5, 0, 0.2f}, {-1, 0, 0}, 10, true,
              {1.214214f, 0, 0.2f}, {0.707107f, 0, 0.707107f}, 3.785786f},
    QueryCase{"RayScaledBox", Shape::ScaledBox, 0, {0, 5, 0}, DOWN, 10, true, {0, 2, 0}, UP, 3},
    QueryCase{"RaySphereOffCentre", Shape::Sphere, 0, {0.5f, 5, 0.3f}, {0, -2, 0}, 10, true,
              {0.5f, 1.913113f, 0.3f}, {0.25f, 0.956556f, 0.15f}, 3.086887f},
    QueryCase{"RayCapsuleSide", Shape::CapsuleY, 0, {5, 0.7f, 0.2f}, {-1, 0, 0}, 10, true,
              {0.458258f, 0.7f, 0.2f}, {0.916515f, 0, 0.4f}, 4.541742f},
    QueryCase{"RayCapsuleEndAlongZ", Shape::CapsuleZ, 0, {0, 0, 5}, {0, 0, -1}, 10, true, {0, 0, 1.5f}, {0, 0, 1}, 3.5f},
    QueryCase{"RayTriangleFront", Shape::Triangle, 0, {1, 5, 0}, DOWN, 10, true, {1, 0, 0}, UP, 5},
    QueryCase{"RayTriangleBackIsASurfaceToo", Shape::Triangle, 0, {1, -5, 0}, UP, 10, true, {1, 0, 0}, DOWN, 5},
    QueryCase{"RayOutsideTriangle", Shape::Triangle, 0, {4, 5, 0}, DOWN, 10, false, {}, {}, 0},
    QueryCase{"RayShortOfTheBox", Shape::Box, 0, {0, 5, 0}, DOWN, 3.9f, false, {}, {}, 0},
    QueryCase{"RayStartingInsideIgnoresIt", Shape::Box, 0, {0, 0, 0}, UP, 10, false, {}, {}, 0},
    QueryCase{"RayStartingOnSurfaceInto", Shape::Box, 0, {0.2f, 1, 0}, DOWN, 10, true, {0.2f, 1, 0}, UP, 0},
    QueryCase{"RayStartingOnSurfaceAway", Shape::Box, 0, {0.2f, 1, 0}, UP, 10, false, {}, {}, 0},
    QueryCase{"RayStartingInsideSphereIgnoresIt", Shape::Sphere, 0, {0.5f, 0, 0}, {1, 0, 0}, 10, false, {}, {}, 0},
    // Sphere sweeps: faces, corners, curved shapes, triangle edges.
    QueryCase{"SweepBoxFace", Shape::Box, 0.5f, {0.3f, 5, 0.2f}, DOWN, 10, true, {0.3f, 1, 0.2f}, UP, 3.5f},
    QueryCase{"SweepBoxCorner", Shape::Box, 0.5f, {1.2f, 5, 1.2f}, DOWN, 10, true, {1, 1, 1},
              {0.4f, 0.824621f, 0.4f}, 3.587689f},
    QueryCase{"SweepSphere", Shape::Sphere, 0.5f, {0.5f, 5, 0.3f}, DOWN, 10, true, {0.4f, 1.944838f, 0.24f},
              {0.2f, 0.972419f, 0.12f}, 2.568951f},
    QueryCase{"SweepCapsuleEnd", Shape::CapsuleY, 0.5f, {5, 1.2f, 0}, {-1, 0, 0}, 10, true, {0.489898f, 1.1f, 0},
              {0.979796f, 0.2f, 0}, 4.020204f},
    QueryCase{"SweepTriangleEdge", Shape::Triangle, 0.5f, {-3, 5, 0}, DOWN, 10, true, {-2.6f, 0, -0.2f},
              {-0.8f, 0.447214f, 0.4f}, 4.776393f},
    QueryCase{"SweepTriangleFromBelow", Shape::Triangle, 0.5f, {1, -5, 0}, UP, 10, true, {1, 0, 0}, DOWN, 4.5f},
    // Sweeps that start in contact: into the surface gives distance 0, along or away is ignored.
    QueryCase{"SweepTouchingInto", Shape::Box, 0.5f, {0, 1.5f, 0}, DOWN, 10, true, {0, 1, 0}, UP, 0},
    QueryCase{"SweepTouchingAway", Shape::Box, 0.5f, {0, 1.5f, 0}, UP, 10, false, {}, {}, 0},
    QueryCase{"SweepTouchingAlong", Shape::Box, 0.5f, {0, 1.5f, 0}, {1, 0, 0}, 10, false, {}, {}, 0},
    QueryCase{"SweepOverlappingInto", Shape::Box, 0.5f, {0, 1.3f, 0}, DOWN, 10, true, {0, 1, 0}, UP, 0},
    QueryCase{"SweepOverlappingAway", Shape::Box, 0.5f, {0, 1.3f, 0}, {0, 1, 0.2f}, 10, false, {}, {}, 0},
    QueryCase{"SweepCentreInsideIgnoresIt", Shape::Box, 0.5f, {0, 0.5f, 0}, DOWN, 10, false, {}, {}, 0},
    QueryCase{"SweepTouchingTriangleInto", Shape::Triangle, 0.5f, {1, 0.5f, 0}, DOWN, 10, true, {1, 0, 0}, UP, 0},
    QueryCase{"SweepTouchingTriangleAway", Shape::Triangle, 0.5f, {1, 0.5f, 0}, {0.6f, 0.8f, 0}, 10, false, {}, {}, 0}),
    [](const ::testing::TestParamInfo<QueryCase>& info) { return std::string(info.param.name); });

using QueryTest = PhysicsFixture;

TEST_F(QueryTest, MaskSelectsLayers) {
    Box("Near", {0, 0, 3}, {2, 2, 1}, "Enemy");
    Box("Far", {0, 0, 8}, {2, 2, 1}, "Wall");
    engine::RaycastHit hit;
    // Near stands in front of Far on the same line, so only the mask can make Far the first hit.
    // Its front face is at 8 - 0.5 = 7.5.
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20, Mask("Wall")));
    EXPECT_EQ(hit.object->name(), "Far");
    EXPECT_NEAR(hit.distance, 7.5f, TOL);
    EXPECT_EQ(hit.layer, engine::LayerMask::NameToLayer("Wall"));
    // A mask of two layers accepts either one; nothing stands on Field here, so the hit comes from
    // Enemy.
    ASSERT_TRUE(engine::Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 20, engine::LayerMask::GetMask({"Field", "Enemy"})));
    EXPECT_EQ(hit.object->name(), "Near");
    // Nothing is on Goal yet. The same cast succeeds below once Near has moved to that layer, with
    // no Step in between.
    EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20, Mask("Goal")));
    // The layer is read at query time.
    engine::SceneObject::Find("Near")->SetLayer(engine::LayerMask::NameToLayer("Goal"));
    EXPECT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20, Mask("Goal")));
}

TEST_F(QueryTest, SweepAllReturnsEveryColliderOnceByDistance) {
    // Made out of order along +z; the mesh has two triangles in the sphere's path but is one collider.
    Sphere("C", {0, 0, 9}, 1.0f, "Enemy");
    // Spans x from -0.1 to 0.9, so the sweep along x = 0 meets its front face rather than an edge:
    // 3 - 0.5 - 0.25 = 2.25.
    Box("A", {0.4f, 0, 3}, {1, 1, 1}, "Enemy");
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {{-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}};
    // The two triangles share the diagonal through the middle of the square, which lies exactly on
    // the sweep's axis. The sphere touches both at the same distance, yet B may appear only once.
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    Place("B", {0, 0, 6}, "Enemy")->AddComponent<engine::MeshCollider>()->SetMesh(mesh);
    // Two boxes that must stay out of the result: this one begins at x = 4.5, far beyond the 0.25
    // radius, and the next is in the path but on a layer outside the mask.
    Box("Elsewhere", {5, 0, 5}, {1, 1, 1}, "Enemy");
    Box("OtherLayer", {0, 0, 4.5f}, {1, 1, 1}, "Wall");

    std::vector<engine::RaycastHit> hits;
    hits.reserve(8);
    // The count is asserted before hits is indexed. For the mesh the distance is 6 - 0.25 = 5.75,
    // and for the sphere 9 - 1 - 0.25 = 7.75.
    ASSERT_EQ(engine::Physics::SphereCastAll({0, 0, 0}, 0.25f, {0, 0, 1}, 20, Mask("Enemy"), hits), 3);
    EXPECT_EQ(hits[0].object->name(), "A");
    EXPECT_EQ(hits[1].object->name(), "B");
    EXPECT_EQ(hits[2].object->name(), "C");
    EXPECT_NEAR(hits[0].distance, 2.25f, TOL);
    EXPECT_NEAR(hits[1].distance, 5.75f, TOL);
    EXPECT_NEAR(hits[2].distance, 7.75f, TOL);
    ExpectNear(hits[2].point, {0, 0, 8}, TOL, "sphere contact");
    ExpectNear(hits[1].normal, {0, 0, -1}, TOL, "mesh normal faces the sweep");
    // Cleared on every call; a short sweep finds only the first.
    EXPECT_EQ(engine::Physics::SphereCastAll({0, 0, 0}, 0.25f, {0, 0, 1}, 3, Mask("Enemy"), hits), 1);
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(QueryTest, DisabledInactiveAndDestroyedCollidersAreNotFound) {
    auto* box = Box("Box", {0, 0, 5}, {2, 2, 2});
    engine::RaycastHit hit;
    // Casts afresh on each call, so every check below sees the effect of the change just before
    // it, mostly without a Step.
    auto found = [&] { return engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20, engine::LayerMask::Everything()); };
    ASSERT_TRUE(found());
    box->SetEnabled(false);
    EXPECT_FALSE(found());
    box->SetEnabled(true);
    EXPECT_TRUE(found());
    // Switches off the whole object instead of the component; the collider's own enabled flag
    // stays true, and it returns with the object.
    box->sceneObject()->SetActive(false);
    EXPECT_FALSE(found());
    box->sceneObject()->SetActive(true);
    EXPECT_TRUE(found());
    engine::SceneObject::Destroy(box->sceneObject());
    EXPECT_FALSE(found());  // destruction requested: gone from queries at once
    Step();
    EXPECT_FALSE(found());

    // Created disabled: never seen until enabled.
    engine::SceneObject* o = Place("Late", {0, 0, 5});
    auto* late = o->AddComponent<engine::SphereCollider>();
    // Disabled before the first Step, so the collider has not yet been through a frame while
    // enabled.
    late->SetEnabled(false);
    Step();
    EXPECT_FALSE(found());
    late->SetEnabled(true);
    EXPECT_TRUE(found());
}

TEST_F(QueryTest, CollidersFollowTheirTransformsAtOnce) {
    auto* box = Box("Box", {0, 0, 5}, {2, 2, 2});
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20, engine::LayerMask::Everything()));
    // No Step follows the move: the query itself has to pick up the new position. The front face
    // is then at 10 - 1 = 9.
    box->transform()->SetPosition({0, 0, 10});
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20, engine::LayerMask::Everything()));
    EXPECT_NEAR(hit.distance, 9.0f, TOL);
    // Scale from the parent, and a centre offset that scales with it.
    engine::SceneObject* parent = Place("Parent", {}, "Default", {}, {1, 1, 3});
    // Passing false keeps the box's local values, so its local scale stays 1 and the parent's z
    // scale of 3 stretches it.
    box->transform()->SetParent(parent->transform(), false);
    box->transform()->SetLocalPosition({0, 0, 2});
    // The centre offset is in local units: local position 2 plus offset -1 puts the middle at
    // local z = 1, which is world z = 3.
    box->m_center = {0, 0, -1};
    // Box spans local z 0.0 .. 2.0, world z 0 .. 6; the ray starts inside it, so aim from behind.
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 20, engine::LayerMask::Everything()));
    EXPECT_NEAR(hit.point.z, 0.0f, TOL);
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit, 20, engine::LayerMask::Everything()));
    EXPECT_NEAR(hit.point.z, 6.0f, TOL);
}

TEST_F(QueryTest, MeshColliderRebuildsWhenTheMeshChanges) {
    auto mesh = TriangleMesh();
    Place("Net", {}, "Goal")->AddComponent<engine::MeshCollider>()->SetMesh(mesh);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({1, 5, 0}, {0, -1, 0}, hit, 10, Mask("Goal")));
    EXPECT_NEAR(hit.point.y, 0.0f, TOL);
    // The test and the collider share this mesh, but writing vertices alone does not announce a
    // change; MarkChanged has to follow the last write.
    for (auto& v : mesh->vertices) v.y = 2.0f;
    mesh->MarkChanged();
    ASSERT_TRUE(engine::Physics::Raycast({1, 5, 0}, {0, -1, 0}, hit, 10, Mask("Goal")));
    EXPECT_NEAR(hit.point.y, 2.0f, TOL);
}

TEST_F(QueryTest, OverlapSphereFindsTouchingShapes) {
    Box("Box", {0, 0, 0}, {2, 2, 2});
    Sphere("Sphere", {3, 0, 0}, 0.5f);
    Place("Mesh", {0, -3, 0})->AddComponent<engine::MeshCollider>()->SetMesh(TriangleMesh());
    std::vector<engine::Collider*> out;
    // The centre is 0.9 from the box's face at x = 1 and 0.6 from the sphere's surface at x = 2.5,
    // so 0.95 reaches both and 0.5 neither. The mesh, 3 below, is out of reach.
    EXPECT_EQ(engine::Physics::OverlapSphere({1.9f, 0, 0}, 0.95f, engine::LayerMask::Everything(), out), 2);
    EXPECT_EQ(engine::Physics::OverlapSphere({1.9f, 0, 0}, 0.5f, engine::LayerMask::Everything(), out), 0);
    // The mesh lies at y = -3, 0.8 below the centre, so 0.85 touches it and 0.75 does not. The
    // box's underside at y = -1 is 1.2 away.
    ASSERT_EQ(engine::Physics::OverlapSphere({1, -2.2f, 0}, 0.85f, engine::LayerMask::Everything(), out), 1);
    // Being first in the list also shows that the two results of the first call were cleared.
    EXPECT_EQ(out[0]->sceneObject()->name(), "Mesh");
    EXPECT_EQ(engine::Physics::OverlapSphere({1, -2.2f, 0}, 0.75f, engine::LayerMask::Everything(), out), 0);
}

TEST_F(QueryTest, ChildOfDynamicBodyIsFoundWithItsBody) {
    engine::SceneObject* root = Place("Root", {0, 0, 5});
    auto* rb = root->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    engine::SceneObject* part = Place("Part", {0, 2, 5}, "Enemy");
    // Without the false argument the part keeps its world position, so it is still at z = 5. Had
    // {0, 2, 5} become local, it would be at z = 10 and the distance below would not be 4.5.
    part->transform()->SetParent(root->transform());
    auto* capsule = part->AddComponent<engine::CapsuleCollider>();
    // Lies along x, across the ray, so the ray meets the round side.
    capsule->m_direction = 0;
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({0, 2, 0}, {0, 0, 1}, hit, 20, Mask("Enemy")));
    EXPECT_EQ(hit.collider, capsule);
    // The collider is on the child and the body on its parent: the hit names the collider that was
    // struck, but the body that carries it.
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.distance, 4.5f, TOL);
    EXPECT_TRUE(rb->isSimulated());
}

TEST_F(QueryTest, DebugDrawSendsWireFramesToTheSink) {
    Box("Box", {0, 0, 0}, {2, 2, 2});
    m_world->DebugDraw();  // no sink: nothing happens
    int lines = 0;
    // Starts below any coordinate in the scene, so the first line always replaces it.
    float maxX = -1e9f;
    m_world->SetDebugDraw([&](Vector3 from, Vector3 to, engine::Color) {
        ++lines;
        maxX = std::max(maxX, std::max(from.x, to.x));
    });
    m_world->DebugDraw();
    EXPECT_GE(lines, 12);  // at least the box's edges
    // Half the box's size of 2: the frame is drawn in world units, and no line reaches past the
    // box.
    EXPECT_NEAR(maxX, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace strike::test
