// The list of live renderers stays as long as the renderers that live, also in a program that
// never draws (a headless run reads the list never): slots of destroyed renderers are reused.
#include <gtest/gtest.h>

#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace strike::test {
namespace {

class RendererRegistry : public EngineFixture {};

TEST_F(RendererRegistry, SlotsFollowTheLiveRenderersWithoutADraw) {
    const size_t before = RendererComponent::RegistrySlots();
    SceneObject* keeper = SceneObject::Create("Keeper");
    keeper->AddComponent<MeshRenderer>();  // one that stays, so order and survivors matter
    for (int round = 0; round < 200; ++round) {
        for (int i = 0; i < 100; ++i) {
            SceneObject* o = SceneObject::Create("Made");
            if (i % 2) o->AddComponent<MeshRenderer>();
            else o->AddComponent<LineRenderer>();
            SceneObject::Destroy(o);
        }
        Step(1);  // the destroyed objects go at the frame's end
    }
    // 20,000 renderers made and destroyed; the list holds the keeper and at most a bounded tail
    // of emptied slots.
    EXPECT_LE(RendererComponent::RegistrySlots(), before + 1 + 2 * 256 + 100);
    bool keeperListed = false;
    for (RendererComponent* r : RendererComponent::All()) keeperListed = keeperListed || r->sceneObject() == keeper;
    EXPECT_TRUE(keeperListed);
    EXPECT_EQ(RendererComponent::RegistrySlots(), RendererComponent::All().size());
}

}  // namespace
}  // namespace strike::test
