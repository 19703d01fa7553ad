// Opaque meshes that hold still are merged into static batches: the picture stays the same, the
// draws drop, and anything that changes a member (moving, hiding, destroying, its material or
// mesh, a property block) brings it back to being drawn on its own, as it now looks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace strike::test {
namespace {

// Frames the batcher needs after renderers were created: one to see the set hold still, one to
// note the candidates, one to merge those that did not change.
constexpr int FRAMES_TO_BATCH = 3;

class StaticBatch : public RenderFixture {
public:
    void SetUp() override {
        ASSERT_TRUE(m_context->ok()) << m_context->error();
        MakeCamera({0, 0, -8}, Color(0, 0, 0, 1));
        MakeCubes();
    }
    void MakeCubes() {
        m_red = Unlit(Color(1, 0, 0, 1));
        // Five red cubes in a row sharing one material, two green ones with materials of equal
        // values (one batch), a blue one alone.
        for (int i = 0; i < 5; ++i) m_cubes.push_back(MakeCube({-2.0f + static_cast<float>(i), 2, 0}, m_red));
        for (int i = 0; i < 2; ++i) m_cubes.push_back(MakeCube({-1.0f + 2.0f * static_cast<float>(i), 0, 0}, Unlit(Color(0, 1, 0, 1))));
        m_cubes.push_back(MakeCube({0, -2, 0}, Unlit(Color(0, 0, 1, 1))));
    }
    MeshRenderer* MakeCube(Vector3 position, MaterialPtr material) {
        return MakeMesh("Cube", position, std::move(material), {0.8f, 0.8f, 0.8f});
    }
    Color At(Vector3 world) const {
        Vector3 s = Camera::main()->WorldToScreenPoint(world);
        return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    MaterialPtr m_red;
    std::vector<Ref<MeshRenderer>> m_cubes;  // empty once destroyed
};

TEST_F(StaticBatch, StillMeshesAreMergedByMaterialWithTheSamePicture) {
    RenderFrame();  // just created: each drawn alone
    const std::vector<uint8_t> alone = m_pixels;
    EXPECT_EQ(m_renderer->stats().drawCalls, 8);
    EXPECT_EQ(m_renderer->stats().batchedRenderers, 0);
    for (int i = 1; i < FRAMES_TO_BATCH; ++i) RenderFrame();
    EXPECT_EQ(m_renderer->stats().batchedRenderers, 8);
    EXPECT_EQ(m_renderer->stats().drawCalls, 3);  // red, green, blue
    EXPECT_EQ(m_renderer->stats().triangles, 8 * 12);
    EXPECT_EQ(m_pixels, alone);
    RenderFrame();
    EXPECT_EQ(m_pixels, alone) << "a later frame of the unchanged scene";

    m_renderer->SetStaticBatching(false);
    RenderFrame();
    EXPECT_EQ(m_renderer->stats().drawCalls, 8);
    EXPECT_EQ(m_pixels, alone);
}

TEST_F(StaticBatch, AMemberThatChangesIsDrawnAsItNowIs) {
    struct Case {
        const char* what;
        std::function<void(StaticBatch&)> change;
        Vector3 probe;   // where to look after the change
        Color expected;
        int batched;     // renderers still drawn through batches
    };
    const Vector3 middle{0, 2, 0};  // the third red cube
    const Case cases[] = {
        {"moved down out of the row", [](StaticBatch& t) { t.m_cubes[2]->transform()->SetPosition({0, 1, 0}); }, {0, 1, 0},
         Color(1, 0, 0), 7},
        {"moved: its old place is empty", [](StaticBatch& t) { t.m_cubes[2]->transform()->SetPosition({0, 1, 0}); }, middle,
         Color(0, 0, 0), 7},
        {"renderer disabled", [](StaticBatch& t) { t.m_cubes[2]->SetEnabled(false); }, middle, Color(0, 0, 0), 7},
        {"object deactivated", [](StaticBatch& t) { t.m_cubes[2]->sceneObject()->SetActive(false); }, middle, Color(0, 0, 0), 7},
        {"object destroyed", [](StaticBatch& t) { SceneObject::Destroy(t.m_cubes[2]->sceneObject()); }, middle, Color(0, 0, 0), 7},
        {"the shared material recoloured", [](StaticBatch& t) { t.m_red->SetColor("_Color", Color(1, 1, 0, 1)); }, middle,
         Color(1, 1, 0), 3},
        {"its own material copy recoloured", [](StaticBatch& t) { t.m_cubes[2]->material()->SetColor("_Color", Color(1, 0, 1, 1)); },
         middle, Color(1, 0, 1), 7},
        {"a property block set",
         [](StaticBatch& t) {
             MaterialPropertyBlock block;
             block.SetColor("_Color", Color(0, 1, 1, 1));
             t.m_cubes[2]->SetPropertyBlock(block);
         },
         middle, Color(0, 1, 1), 7},
        {"its mesh replaced by a sphere (no corners)",
         [](StaticBatch& t) { t.m_cubes[2]->sceneObject()->GetComponent<MeshFilter>()->m_mesh = Primitives::Sphere(); },
         middle + Vector3{0.35f, 0.35f, 0}, Color(0, 0, 0), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Ref<MeshRenderer>& r : m_cubes)
            if (r) SceneObject::Destroy(r->sceneObject());
        m_cubes.clear();
        MakeCubes();
        Step(1);  // the last case's cubes are destroyed at the end of this frame
        for (int i = 0; i < FRAMES_TO_BATCH; ++i) RenderFrame();
        ASSERT_EQ(m_renderer->stats().batchedRenderers, 8);
        ASSERT_TRUE(Near(At(middle), Color(1, 0, 0)));
        c.change(*this);
        RenderFrame();
        EXPECT_TRUE(Near(At(c.probe), c.expected));
        EXPECT_EQ(m_renderer->stats().batchedRenderers, c.batched);
        // The rest of the row is still drawn, in its batch.
        EXPECT_TRUE(Near(At({-2, 2, 0}), c.batched == 3 ? c.expected : Color(1, 0, 0)));
        EXPECT_TRUE(Near(At({2, 2, 0}), c.batched == 3 ? c.expected : Color(1, 0, 0)));
        EXPECT_TRUE(Near(At({-1, 0, 0}), Color(0, 1, 0)));
    }
}

TEST_F(StaticBatch, MeshesThatMoveEveryFrameStayOutOfBatches) {
    for (int frame = 0; frame < 6; ++frame) {
        m_cubes[7]->transform()->SetPosition({0.01f * static_cast<float>(frame), -2, 0});
        RenderFrame();
    }
    EXPECT_EQ(m_renderer->stats().batchedRenderers, 7);
    EXPECT_TRUE(Near(At({0.05f, -2, 0}), Color(0, 0, 1)));
}

TEST_F(StaticBatch, AShaderThatAsksNotToBeBatchedIsDrawnAlone) {
    Shader own("Test/ObjectSpace",
               "#version 300 es\n//! batch off\nlayout(location = 0) in vec3 a_position;\nuniform mat4 u_model;\nuniform mat4 u_viewProj;\n"
               "void main() { gl_Position = u_viewProj * u_model * vec4(a_position, 1.0); }\n",
               "#version 300 es\nprecision mediump float;\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n");
    ASSERT_FALSE(own.batchable());
    m_red->SetShader(&own);
    for (int i = 0; i < FRAMES_TO_BATCH + 1; ++i) RenderFrame();
    EXPECT_EQ(m_renderer->stats().batchedRenderers, 3);  // the green pair and the blue one
    EXPECT_TRUE(Near(At({0, 2, 0}), Color(1, 1, 1)));
}

}  // namespace
}  // namespace strike::test
