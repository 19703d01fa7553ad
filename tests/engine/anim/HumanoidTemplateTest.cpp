// The humanoid rig template with the real render and physics components: it loads, the animator
// finds every bone it animates, the ragdoll parts wait disabled, and a copied model holds still.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneFile.h"
#include "tests/engine/anim/AnimFixture.h"

namespace strike::test {
namespace {

using engine::Animator;
using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;

// Loads the Humanoid template into an engine that has animation, physics and render types
// registered, then checks its structure, its run and its root motion. The base fixture is built
// first, so the animator system already exists when the physics world is added. Each test loads
// its own rig, drives it through the animator's state parameter or Play, steps whole frames and
// reads the transforms back.
class HumanoidTemplateTest : public AnimFixture {
protected:
    HumanoidTemplateTest() {
        engine::RegisterPhysicsTypes();
        engine::RegisterRenderTypes();
        m_world = std::make_unique<engine::PhysicsWorld>(*m_engine);
    }
    // Runs before the base destructor, so the physics world is gone before the animator system is
    // dropped.
    ~HumanoidTemplateTest() override { m_world.reset(); }

    SceneObject* Load() {
        SceneObject* rig = engine::SceneFiles::InstantiateTemplate("Humanoid");
        EXPECT_NE(rig, nullptr);
        return rig;
    }
    // Looks at all direct children before going down into any of them, so a match on this level
    // wins over a deeper one. The starting transform itself is not tested, and a name found
    // nowhere gives null.
    static const Transform* FindDeep(const Transform* t, const std::string& name) {
        for (const Transform* c : t->children())
            if (c->sceneObject()->name() == name) return c;
        for (const Transform* c : t->children())
            if (const Transform* f = FindDeep(c, name)) return f;
        return nullptr;
    }
    // Parent first, then children in order, so two lists from an unchanged hierarchy line up index
    // by index.
    static void Rotations(const Transform* t, std::vector<Quaternion>& out) {
        out.push_back(t->localRotation());
        for (const Transform* c : t->children()) Rotations(c, out);
    }

    std::unique_ptr<engine::PhysicsWorld> m_world;
};

TEST_F(HumanoidTemplateTest, LoadsWithEveryBoneAndDisabledRagdollParts) {
    // Created before the load, so warnings from instantiating the template count as well as those
    // from the two frames stepped below.
    engine::LogCapture log;
    SceneObject* rig = Load();
    ASSERT_NE(rig, nullptr);
    auto* animator = rig->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->controller(), nullptr);
    Transform* model = rig->transform()->Find("Model");
    ASSERT_NE(model, nullptr);
    ASSERT_NE(rig->transform()->Find("BallPosition"), nullptr);
    for (const std::string& bone : animator->controller()->bones)
        EXPECT_NE(FindDeep(model, bone), nullptr) << "no bone " << bone;
    Step(2);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << (log.lines().empty() ? "" : log.lines()[0].text);

    std::vector<engine::Collider*> colliders;
    std::vector<engine::Rigidbody*> bodies;
    std::vector<engine::MeshRenderer*> renderers;
    // The search starts at Model rather than at the rig, which keeps the root's own body and
    // collider out of the counts.
    model->sceneObject()->GetComponentsInChildren(colliders, true);
    model->sceneObject()->GetComponentsInChildren(bodies, true);
    model->sceneObject()->GetComponentsInChildren(renderers, true);
    EXPECT_EQ(colliders.size(), 11u);  // hips, spine, head, 4 arm and 4 leg parts
    EXPECT_EQ(bodies.size(), colliders.size());
    EXPECT_EQ(renderers.size(), colliders.size() + 1);  // one a bone, and the hair, which has no collider
    EXPECT_NE(model->Find("Hips/Spine/Head/HairMesh"), nullptr);
    // While the animator poses the bones, the parts must neither collide nor be moved by forces.
    for (auto* c : colliders) EXPECT_FALSE(c->enabled()) << c->sceneObject()->path();
    for (auto* b : bodies) EXPECT_TRUE(b->isKinematic()) << b->sceneObject()->path();
    // The character's own body and collider sit on the root, enabled.
    ASSERT_NE(rig->GetComponent<engine::Rigidbody>(), nullptr);
    ASSERT_NE(rig->GetComponent<engine::Collider>(), nullptr);
    EXPECT_TRUE(rig->GetComponent<engine::Collider>()->enabled());
    // Team-colour parts named in the template's comment.
    for (const char* part : {"Model/Hips/Spine/SpineMesh", "Model/Hips/Spine/UpperArm_L/UpperArm_LMesh",
                             "Model/Hips/HipsMesh", "Model/Hips/UpperLeg_R/UpperLeg_RMesh"}) {
        Transform* t = rig->transform()->Find(part);
        ASSERT_NE(t, nullptr) << part;
        EXPECT_NE(t->sceneObject()->GetComponent<engine::MeshRenderer>(), nullptr) << part;
    }
}

TEST_F(HumanoidTemplateTest, RunMovesTheLimbsAndACopiedModelHoldsStill) {
    SceneObject* rig = Load();
    ASSERT_NE(rig, nullptr);
    auto* animator = rig->GetComponent<Animator>();
    Step(1);
    // The copy the after-image effect makes: the model without any animator.
    SceneObject* copy = SceneObject::Instantiate(rig->transform()->Find("Model")->sceneObject());
    std::vector<Animator*> copied;
    copy->GetComponentsInChildren(copied, true);
    for (Animator* a : copied) SceneObject::Destroy(a);
    // Taken before the run starts and compared exactly at the end, so even a slight turn of one
    // copied bone fails the test.
    std::vector<Quaternion> copyBefore;
    Rotations(copy->transform(), copyBefore);

    Transform* leg = rig->transform()->Find("Model/Hips/UpperLeg_L");
    animator->SetInteger("state", 10);
    StepSeconds(0.5f);
    Quaternion a = leg->localRotation();
    // 9 frames are 0.15 s. A whole cycle of 36 frames would bring the leg back to the same angle
    // and show no swing.
    Step(9);  // a quarter of the 0.6 s cycle later
    EXPECT_GT(Quaternion::Angle(a, leg->localRotation()), 15.0f) << "the run swings the legs";

    std::vector<Quaternion> copyAfter;
    Rotations(copy->transform(), copyAfter);
    // Stops the test on a size mismatch, since the loop indexes both lists by the length of one.
    ASSERT_EQ(copyAfter.size(), copyBefore.size());
    for (size_t i = 0; i < copyAfter.size(); ++i) EXPECT_EQ(copyAfter[i], copyBefore[i]);
}

TEST_F(HumanoidTemplateTest, SlideAndTumbleCarryRootMotion) {
    SceneObject* rig = Load();
    ASSERT_NE(rig, nullptr);
    auto* animator = rig->GetComponent<Animator>();
    // The checks read the position of the rig's root, which the clips move only through root
    // motion.
    animator->SetApplyRootMotion(true);
    animator->SetInteger("state", 30);
    Step(1);
    // The parameter holds 30 for a single frame, so the slide has to carry on over the next 72
    // frames with the state already back at 0.
    animator->SetInteger("state", 0);
    StepSeconds(1.2f);
    EXPECT_LT(rig->transform()->position().x, -1.0f) << "SlidingL slides to the left";

    // Measured afresh because the slide has already moved the rig; the distance below is the
    // tumble's alone, in whatever direction.
    engine::Vector3 before = rig->transform()->position();
    animator->Play("TumbleR");
    StepSeconds(1.5f);
    EXPECT_GT(engine::Vector3::Distance(before, rig->transform()->position()), 0.3f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("TumbleR"));
}

}  // namespace
}  // namespace strike::test
