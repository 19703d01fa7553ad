// Contact handlers run while the world walks its contact pairs and each object's components. A
// handler that tries to free a scene at once (its own, with the sibling components still to be
// called) is refused, and what it asks to destroy goes at the end of the frame, whether the step
// runs in the frame or by hand.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"
#include "engine/core/Log.h"

namespace strike::test {
namespace {

using engine::Component;
using engine::Contact;
using engine::Ref;
using engine::SceneObject;

/// What the handler did, kept outside it: were its object freed under it, the handler itself
/// touches nothing of its own after the call.
struct HandlerRecord {
    engine::Engine* engine = nullptr;
    engine::Scene* scene = nullptr;
    Ref<SceneObject> victim;
    int contacts = 0;
    bool destroyed = false;
};

struct SceneDestroyer : Component {
    HandlerRecord* record = nullptr;
    void OnContact(const Contact&) override {
        HandlerRecord* r = record;
        if (r->contacts++ > 0) return;
        r->destroyed = r->engine->DestroySceneNow(r->scene);
        SceneObject::Destroy(r->victim.get());
        r->engine->FlushDestroyed();  // must not free anything while contacts are walked
    }
};

struct ContactSibling : Component {
    int contacts = 0;
    void OnContact(const Contact&) override { ++contacts; }
};

class ContactLockTest : public PhysicsFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(ContactLockTest, AHandlerCannotFreeItsSceneAndItsDestructionWaits) {
    const bool inFrame = GetParam();
    Box("Pitch", {0, -0.25f, 0}, {10, 0.5f, 10});
    engine::Scene* stage = m_engine->CreateScene("Stage");
    SceneObject* ball = m_engine->CreateObject("Ball", stage);
    ball->transform()->SetPosition({0, 0.52f, 0});
    ball->AddComponent<engine::SphereCollider>()->m_radius = 0.5f;
    ball->AddComponent<engine::Rigidbody>();
    HandlerRecord record;
    ball->AddComponent<SceneDestroyer>()->record = &record;
    auto* sibling = ball->AddComponent<ContactSibling>();  // called after the destroyer
    SceneObject* victim = m_engine->CreateObject("Victim", stage);
    record.engine = m_engine;
    record.scene = stage;
    record.victim = victim;
    Ref<SceneObject> watchVictim = victim;

    engine::LogCapture log;
    for (int i = 0; i < 20 && record.contacts == 0; ++i) {
        if (inFrame) {
            Step(1, 0.02f);
        } else {
            m_world->StepOnce();
            EXPECT_TRUE(watchVictim) << "nothing is freed inside the step";
            m_engine->FlushDestroyed();
        }
    }
    ASSERT_GT(record.contacts, 0) << "the ball touched the pitch";
    EXPECT_FALSE(record.destroyed);
    EXPECT_TRUE(log.Contains("DestroySceneNow(\"Stage\") refused: components are running (the physics pass)",
                             engine::LogLevel::Error));
    EXPECT_EQ(sibling->contacts, record.contacts) << "the sibling after the handler still heard the contact";
    EXPECT_EQ(m_engine->FindScene("Stage"), stage);
    EXPECT_FALSE(watchVictim) << "the requested destruction happened once the contacts were delivered";
}

INSTANTIATE_TEST_SUITE_P(StepKinds, ContactLockTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "InTheFrame" : "ByHand"; });

}  // namespace
}  // namespace strike::test
