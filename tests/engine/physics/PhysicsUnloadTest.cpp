// Unloading a scene full of bodies standing on a pitch that belongs to another scene (a stage's
// defenders on the field): every collider of the unloaded scene leaves the world, while what
// stays keeps its contacts, and bodies loaded afterwards collide as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace strike::test {
namespace {

using engine::Vector3;

constexpr float DT = 0.02f;
constexpr int SIDE = 6;  // defenders on a SIDE x SIDE grid, 2 apart

class ContactCounter : public engine::Component {
public:
    int count = 0;
    std::string first;  // the object touched first
    void OnContact(const engine::Contact& c) override {
        if (count++ == 0) first = c.other->name();
    }
};

class PhysicsUnloadTest : public PhysicsFixture {
protected:
    /// A defender as the character rig has it: a kinematic body and capsule on the root, and a
    /// child part with its own kinematic body and a disabled box (a ragdoll part).
    engine::SceneObject* Defender(engine::Scene* scene, Vector3 at) {
        engine::SceneObject* root = m_engine->CreateObject("Defender", scene);
        root->transform()->SetPosition(at);
        root->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        auto* capsule = root->AddComponent<engine::CapsuleCollider>();
        capsule->m_center = {0, 0.9f, 0};
        capsule->m_radius = 0.3f;
        capsule->m_height = 1.8f;
        engine::SceneObject* part = m_engine->CreateObject("Hips", scene);
        part->transform()->SetParent(root->transform(), false);
        part->transform()->SetLocalPosition({0, 0.95f, 0});
        auto* box = part->AddComponent<engine::BoxCollider>();
        box->m_size = {0.3f, 0.2f, 0.2f};
        box->SetEnabled(false);
        part->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        return root;
    }
    engine::Scene* Defenders(const char* name) {
        engine::Scene* scene = m_engine->CreateScene(name);
        for (int i = 0; i < SIDE * SIDE; ++i) Defender(scene, Spot(i));
        return scene;
    }
    static Vector3 Spot(int i) { return {static_cast<float>(i % SIDE) * 2.0f, 0.0f, static_cast<float>(i / SIDE) * 2.0f}; }

    /// What a ray straight down onto a spot meets first, or "" for nothing.
    static std::string Below(Vector3 spot) {
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(spot + Vector3{0, 5, 0}, {0, -1, 0}, hit, 20, engine::LayerMask::Everything()))
            return "";
        return hit.object->name();
    }
};

TEST_F(PhysicsUnloadTest, UnloadedBodiesLeaveAndTheRestKeepTheirContacts) {
    // The pitch and a ball resting on it live in the active scene, the defenders in their own.
    Box("Pitch", {5, -0.25f, 5}, {20, 0.5f, 20});
    engine::Rigidbody* ball = Sphere("Ball", {11, 1, 11}, 0.5f)->sceneObject()->AddComponent<engine::Rigidbody>();
    auto* ballContacts = ball->sceneObject()->AddComponent<ContactCounter>();
    engine::Scene* stage = Defenders("Stage");
    Step(60, DT);
    ASSERT_NEAR(ball->transform()->position().y, 0.5f, 0.05f) << "the ball rests on the pitch";
    ASSERT_GT(ballContacts->count, 0);
    for (int i = 0; i < SIDE * SIDE; ++i) ASSERT_EQ(Below(Spot(i)), "Defender") << "spot " << i;

    ASSERT_TRUE(m_engine->DestroySceneNow(stage));
    for (int i = 0; i < SIDE * SIDE; ++i) EXPECT_EQ(Below(Spot(i)), "Pitch") << "spot " << i;
    Step(60, DT);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f) << "the ball still rests on the pitch";

    // A new stage's defenders are in the world and stop a ball dropped onto one of them.
    Defenders("Stage");
    Step(2, DT);
    for (int i = 0; i < SIDE * SIDE; ++i) EXPECT_EQ(Below(Spot(i)), "Defender") << "spot " << i;
    engine::Rigidbody* dropped = Sphere("Dropped", Spot(7) + Vector3{0, 4, 0}, 0.2f)->sceneObject()->AddComponent<engine::Rigidbody>();
    auto* droppedContacts = dropped->sceneObject()->AddComponent<ContactCounter>();
    Step(60, DT);
    EXPECT_EQ(droppedContacts->first, "Defender") << "it lands on the defender, not on the pitch";
}

}  // namespace
}  // namespace strike::test
