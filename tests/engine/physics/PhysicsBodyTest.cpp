// Simulated bodies: fixed steps in game time, gravity, drag, the kinematic-to-dynamic switch with a
// force at a point, write-back to transforms, contact notifications, loading from scene files.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Clock.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace strike::test {
namespace {

using engine::Vector3;

constexpr float DT = 0.02f;  // the default fixed step; frames of this length run one step each

class ContactCounter : public engine::Component {
public:
    int count = 0;
    engine::Contact last;
    void OnContact(const engine::Contact& c) override {
        ++count;
        last = c;
    }
};

class BodyTest : public PhysicsFixture {
protected:
    engine::Rigidbody* Ball(Vector3 position, float radius = 0.5f) {
        engine::SceneObject* o = Place("Ball", position);
        o->AddComponent<engine::SphereCollider>()->m_radius = radius;
        return o->AddComponent<engine::Rigidbody>();
    }
};

TEST_F(BodyTest, FallsInFixedStepsOfGameTime) {
    engine::Rigidbody* rb = Ball({0, 10, 0});
    Step(50, DT);  // 1 s
    EXPECT_EQ(m_world->stepCount(), 50);
    // Semi-implicit Euler: v_n = -g n dt, y_n = y0 - g dt² n (n + 1) / 2.
    EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(rb->transform()->position().y, 10.0f - 9.81f * DT * DT * 50 * 51 / 2, 1e-3f);

    // Half the time scale: half the steps for the same real time.
    engine::Time::SetTimeScale(0.5f);
    Step(50, DT);
    EXPECT_EQ(m_world->stepCount(), 75);
    // Frames shorter than a step accumulate.
    engine::Time::SetTimeScale(1.0f);
    Step(4, DT / 4);
    EXPECT_EQ(m_world->stepCount(), 76);
}

// Settings written straight into the fields of a simulated body take effect at the next step:
// a falling body made kinematic through its field stops, one whose mass is written keeps falling
// (rebuilt with the new mass), while a body that never fell stays where it is.
TEST_F(BodyTest, FieldsWrittenIntoASimulatedBodyTakeEffect) {
    engine::Rigidbody* stopped = Ball({0, 10, 0});
    engine::Rigidbody* heavier = Ball({5, 10, 0});
    Step(10, DT);
    ASSERT_TRUE(stopped->isSimulated());
    stopped->m_isKinematic = true;
    heavier->m_mass = 4.0f;
    Step(1, DT);
    EXPECT_FALSE(stopped->isSimulated());
    const float y = stopped->transform()->position().y, heavierY = heavier->transform()->position().y;
    Step(10, DT);
    EXPECT_EQ(stopped->transform()->position().y, y);
    EXPECT_LT(heavier->transform()->position().y, heavierY);
    EXPECT_TRUE(heavier->isSimulated());
}

TEST_F(BodyTest, GravitySwitchAndWorldGravity) {
    engine::Rigidbody* floating = Ball({0, 10, 0});
    floating->SetUseGravity(false);
    engine::Rigidbody* falling = Ball({5, 10, 0});
    Step(25, DT);
    EXPECT_EQ(floating->transform()->position(), (Vector3{0, 10, 0}));
    EXPECT_LT(falling->transform()->position().y, 9.0f);

    engine::Physics::SetGravity({2, 0, 0});
    EXPECT_EQ(engine::Physics::gravity(), (Vector3{2, 0, 0}));
    Vector3 before = falling->velocity();
    Step(10, DT);
    EXPECT_NEAR(falling->velocity().x - before.x, 2.0f * 10 * DT, 1e-4f);
    EXPECT_NEAR(falling->velocity().y, before.y, 1e-4f);
    EXPECT_EQ(floating->transform()->position(), (Vector3{0, 10, 0}));
}

TEST_F(BodyTest, DragDecaysVelocityExponentially) {
    engine::Rigidbody* rb = Ball({0, 0, 0});
    rb->SetUseGravity(false);
    rb->m_drag = 1.0f;
    rb->SetVelocity({10, 0, 0});
    Step(50, DT);
    EXPECT_NEAR(rb->velocity().x, 10.0f * std::exp(-1.0f), 1e-3f);
}

TEST_F(BodyTest, ForceModes) {
    engine::Rigidbody* rb = Ball({0, 0, 0});
    rb->SetUseGravity(false);
    rb->m_mass = 2.0f;
    rb->AddForce({4, 0, 0}, engine::ForceMode::Impulse);  // immediate: 4 / 2
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-5f);
    rb->AddForce({0, 3, 0}, engine::ForceMode::VelocityChange);
    EXPECT_NEAR(rb->velocity().y, 3.0f, 1e-5f);
    rb->AddForce({0, 0, 10}, engine::ForceMode::Force);  // over one step: 10 / 2 × dt
    rb->AddForce({0, 0, 10}, engine::ForceMode::Acceleration);  // 10 × dt, whatever the mass
    Step(1, DT);
    EXPECT_NEAR(rb->velocity().z, 5.0f * DT + 10.0f * DT, 1e-5f);
    Step(1, DT);  // forces do not carry over
    EXPECT_NEAR(rb->velocity().z, 15.0f * DT, 1e-5f);
}

// A ragdoll part: kept kinematic with its collider disabled, following an animated parent, then
// enabled, made dynamic and struck at a point above its centre.
TEST_F(BodyTest, KinematicPartSwitchedToDynamicAndStruckAtAPoint) {
    engine::SceneObject* model = Place("Model", {0, 0, 0});
    engine::SceneObject* part = Place("Part", {0, 1, 0}, "Enemy");
    part->transform()->SetParent(model->transform());
    auto* box = part->AddComponent<engine::BoxCollider>();
    box->SetEnabled(false);
    auto* rb = part->AddComponent<engine::Rigidbody>();
    rb->SetKinematic(true);

    model->transform()->SetPosition({3, 0, 0});
    Step(5, DT);
    EXPECT_EQ(part->transform()->position(), (Vector3{3, 1, 0}));  // follows its parent, not gravity
    EXPECT_EQ(rb->velocity(), Vector3{});
    engine::RaycastHit hit;
    EXPECT_FALSE(engine::Physics::Raycast({3, 1, -5}, {0, 0, 1}, hit, 10, Mask("Enemy")));
    rb->AddForce({100, 0, 0}, engine::ForceMode::Impulse);  // ignored while kinematic
    Step(1, DT);
    EXPECT_EQ(part->transform()->position(), (Vector3{3, 1, 0}));

    // Blown away: gravity off, collider on, dynamic, pushed at a point 0.5 above the centre.
    rb->SetUseGravity(false);
    box->SetEnabled(true);
    rb->SetKinematic(false);
    rb->AddForceAtPosition({10, 0, 0}, {3, 1.5f, 0}, engine::ForceMode::Impulse);
    EXPECT_TRUE(rb->isSimulated());
    EXPECT_NEAR(rb->velocity().x, 10.0f, 1e-4f);
    // Torque arm (0, 0.5, 0) × (10, 0, 0) = (0, 0, -5): it tips about -z.
    EXPECT_LT(rb->angularVelocity().z, -1.0f);
    EXPECT_NEAR(rb->angularVelocity().x, 0.0f, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().y, 0.0f, 1e-4f);

    Step(1, DT);
    // Turned about -z through its centre: its up axis leans to +x.
    EXPECT_GT(part->transform()->up().x, 0.1f);
    Step(9, DT);
    Vector3 p = part->transform()->position();
    EXPECT_NEAR(p.x, 3.0f + 10.0f * 10 * DT, 1e-3f);
    EXPECT_NEAR(p.y, 1.0f, 1e-4f);
    // Queries find it where it is now.
    ASSERT_TRUE(engine::Physics::Raycast({p.x, 1, -5}, {0, 0, 1}, hit, 10, Mask("Enemy")));
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.rigidbody, rb);
    // Moving a transform above a dynamic body carries the body along (a teleport), velocity kept.
    model->transform()->SetPosition({-20, 0, 0});
    Step(1, DT);
    EXPECT_NEAR(part->transform()->position().x, p.x - 23.0f + 10.0f * DT, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 10.0f, 1e-4f);

    // And back to kinematic: it stays where it was left.
    Vector3 left = part->transform()->position();
    rb->SetKinematic(true);
    Step(5, DT);
    EXPECT_EQ(part->transform()->position(), left);
}

TEST_F(BodyTest, ContactReportedOnceWhenTouchingStarts) {
    auto* wall = Box("Wall", {0, 0, 0}, {10, 1, 10}, "Wall");
    auto* wallCounter = wall->sceneObject()->AddComponent<ContactCounter>();
    engine::Rigidbody* rb = Ball({0, 2, 0});
    auto* ballCounter = rb->sceneObject()->AddComponent<ContactCounter>();

    Step(100, DT);  // falls, lands, rests
    EXPECT_EQ(ballCounter->count, 1);
    EXPECT_EQ(wallCounter->count, 1);
    EXPECT_EQ(ballCounter->last.other, wall->sceneObject());
    EXPECT_EQ(ballCounter->last.otherCollider, wall);
    EXPECT_EQ(ballCounter->last.other->layer(), engine::LayerMask::NameToLayer("Wall"));
    ExpectNear(ballCounter->last.normal, {0, 1, 0}, 1e-3f, "from the wall toward the ball");
    ExpectNear(wallCounter->last.normal, {0, -1, 0}, 1e-3f, "from the ball toward the wall");
    EXPECT_NEAR(ballCounter->last.point.y, 0.5f, 0.1f);  // first touching step, a little inside
    EXPECT_NEAR(rb->transform()->position().y, 1.0f, 0.02f);

    // Lifted off and dropped again: a new touch.
    rb->transform()->SetPosition({0, 3, 0});
    Step(100, DT);
    EXPECT_EQ(ballCounter->count, 2);
}

TEST_F(BodyTest, ContactOfAChildColliderAlsoReachesItsBodysObject) {
    Box("Floor", {0, 0, 0}, {10, 1, 10}, "Field");
    engine::SceneObject* root = Place("Root", {0, 3, 0});
    root->AddComponent<engine::Rigidbody>();
    auto* rootCounter = root->AddComponent<ContactCounter>();
    engine::SceneObject* foot = Place("Foot", {0, 2, 0});
    foot->transform()->SetParent(root->transform());
    foot->AddComponent<engine::BoxCollider>()->m_size = {2, 0.5f, 2};
    auto* footCounter = foot->AddComponent<ContactCounter>();
    Step(100, DT);
    EXPECT_EQ(footCounter->count, 1);
    EXPECT_EQ(rootCounter->count, 1);
    EXPECT_EQ(rootCounter->last.other->name(), "Floor");
    // The child is carried by the body: it rests on the floor, the root above it.
    EXPECT_NEAR(foot->transform()->position().y, 0.75f, 0.03f);
    EXPECT_NEAR(root->transform()->position().y, 1.75f, 0.03f);
}

// Ragdoll parts overlap where they meet: bodies under one root leave each other alone, while the
// same overlap between two separate objects pushes them apart.
TEST_F(BodyTest, BodiesOfOneHierarchyDoNotCollide) {
    auto overlappingPair = [&](bool sameRoot) {
        engine::SceneObject* root = Place("Model", {0, 0, sameRoot ? 0.0f : 20.0f});
        engine::Rigidbody* parts[2];
        for (int i = 0; i < 2; ++i) {
            engine::SceneObject* part = Place("Part", {0.4f * static_cast<float>(i), 5, sameRoot ? 0.0f : 20.0f});
            if (sameRoot) part->transform()->SetParent(root->transform());
            part->AddComponent<engine::BoxCollider>();
            parts[i] = part->AddComponent<engine::Rigidbody>();
            parts[i]->SetUseGravity(false);
        }
        Step(10, DT);
        return parts[1]->transform()->position().x - parts[0]->transform()->position().x;
    };
    EXPECT_NEAR(overlappingPair(true), 0.4f, 1e-5f);
    EXPECT_GT(overlappingPair(false), 0.5f);
}

TEST_F(BodyTest, KinematicBodyMovedIntoAStaticWallIsTold) {
    Box("Wall", {0, 1, 5}, {10, 2, 1}, "Wall");
    engine::SceneObject* defender = Place("Defender", {0, 1, 0}, "Enemy");
    defender->AddComponent<engine::CapsuleCollider>();
    defender->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    auto* counter = defender->AddComponent<ContactCounter>();
    for (int i = 0; i < 50 && counter->count == 0; ++i) {
        defender->transform()->Translate({0, 0, 0.1f}, engine::Space::World);
        Step(1, DT);
    }
    ASSERT_EQ(counter->count, 1);
    EXPECT_EQ(counter->last.other->name(), "Wall");
    EXPECT_NEAR(defender->transform()->position().z, 4.0f, 0.15f);  // capsule radius 0.5 meets the face at 4.5
}

TEST_F(BodyTest, DestroyedBodiesLeaveTheWorld) {
    Box("Floor", {0, 0, 0}, {10, 1, 10});
    engine::Rigidbody* rb = Ball({0, 2, 0});
    rb->sceneObject()->AddComponent<ContactCounter>();
    Step(30, DT);
    engine::SceneObject::Destroy(rb->sceneObject());
    Step(5, DT);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10, engine::LayerMask::Everything()));
    EXPECT_EQ(hit.object->name(), "Floor");
    // A collider removed from a body that is still simulated: the body goes on without it.
    engine::Rigidbody* other = Ball({3, 5, 0});
    engine::SceneObject::Destroy(other->sceneObject()->GetComponent<engine::SphereCollider>());
    Step(5, DT);
    EXPECT_TRUE(other->isSimulated());
    EXPECT_LT(other->transform()->position().y, 5.0f);
    EXPECT_FALSE(engine::Physics::Raycast({3, 10, 0}, {0, -1, 0}, hit, 4.9f, engine::LayerMask::Everything()));
}

TEST_F(BodyTest, ComponentsLoadFromSceneFiles) {
    engine::Json doc = engine::Json::parse(R"({ "objects": [ {
        "name": "Goal", "layer": "Goal", "position": [0, 0, 10],
        "components": [
            { "type": "BoxCollider", "m_size": [4, 2, 0.2], "m_center": [0, 1, 0], "m_isTrigger": true },
            { "type": "Rigidbody", "m_isKinematic": true, "m_mass": 3 } ],
        "children": [ { "name": "Post", "components": [
            { "type": "CapsuleCollider", "m_radius": 0.1, "m_height": 2, "m_direction": 1 } ] } ] } ] })");
    auto result = engine::SceneFiles::Build(*m_engine, m_engine->activeScene(), doc, "test.json");
    ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors[0]);
    engine::SceneObject* goal = engine::SceneObject::Find("Goal");
    auto* box = goal->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_size, (Vector3{4, 2, 0.2f}));
    EXPECT_TRUE(box->m_isTrigger);
    auto* rb = goal->GetComponent<engine::Rigidbody>();
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_EQ(rb->m_mass, 3.0f);
    auto* post = engine::SceneObject::Find("Goal/Post")->GetComponent<engine::CapsuleCollider>();
    EXPECT_EQ(post->attachedRigidbody(), rb);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 20, Mask("Goal")));
    EXPECT_EQ(hit.collider, box);  // triggers are found by queries
    EXPECT_NEAR(hit.distance, 9.9f, 2e-4f);
}

}  // namespace
}  // namespace strike::test
