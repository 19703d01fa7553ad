// The renderer sets only the GL state and uniforms that differ from the draw before; these
// scenes break the ways that record could go stale: state set behind its back, values and
// names added to a material between frames, a texture name the GL hands out again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/Gl.h"
#include "engine/render/GlState.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace strike::test {
namespace {

class DrawState : public RenderFixture {
protected:
    void SetUp() override { ASSERT_TRUE(m_context->ok()) << m_context->error(); }

    MeshRenderer* MakeCube(Vector3 position, MaterialPtr material) { return MakeMesh("Cube", position, std::move(material)); }
    Color Centre() const { return Average(40, 75, 10, 10); }
};

TEST_F(DrawState, AFrameDrawsTheSameAfterGlStateWasSetDirectlyBetweenFrames) {
    MakeCamera({0, 0, -5}, Color(0, 0, 1, 1));
    RenderSettings::ambientLight = Color(0.5f, 0.5f, 0.5f, 1);
    auto red = std::make_shared<Material>(Shader::Find("Standard"));
    red->SetColor("_Color", Color(1, 0, 0, 1));
    MakeCube({0, 0, 0}, red);
    RenderFrame();
    const std::vector<uint8_t> first = m_pixels;
    ASSERT_TRUE(Near(Centre(), Color(0.5f, 0, 0), 0.04f)) << "the cube must show, lit by the ambient light";

    // What a layer drawing with its own GL calls (UI canvases) may leave behind.
    const std::function<void()> disturbances[] = {
        [] { glUseProgram(0); },
        [] { glBindVertexArray(0); },
        [] {
            glEnable(GL_BLEND);
            glBlendFunc(GL_ZERO, GL_ONE);  // draws leave the target as it was
        },
        [] { glDepthMask(GL_FALSE); },    // the depth clear would do nothing
        [] {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_NEVER);
        },
        [] {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT_AND_BACK);
        },
        [] {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, 0);  // the white stand-in texture no longer bound
        },
    };
    for (size_t i = 0; i < std::size(disturbances); ++i) {
        disturbances[i]();
        RenderFrame();
        EXPECT_EQ(m_pixels, first) << "after disturbance " << i;
        // Put the GL's own defaults back for the next case (the renderer sets what it needs).
        glDisable(GL_BLEND);
        glDepthFunc(GL_LESS);
        glCullFace(GL_BACK);
        glDepthMask(GL_TRUE);
    }
}

TEST_F(DrawState, MaterialAndBlockChangesBetweenFramesReachTheScreen) {
    MakeCamera({0, 0, -5}, Color(0, 0, 0, 1));
    auto material = std::make_shared<Material>(Shader::Find("Unlit/Color"));  // no _Color yet: white
    MeshRenderer* cube = MakeCube({0, 0, 0}, material);
    auto other = std::make_shared<Material>(Shader::Find("Unlit/Color"));
    other->SetColor("_Color", Color(0, 0, 1, 1));
    MakeCube({0, 2, 0}, other);  // drawn with the same program: its colour sits in the uniform too

    struct Case {
        const char* what;
        std::function<void()> change;
        Color expected;
    };
    const Case cases[] = {
        {"the shader's default", [] {}, Color(1, 1, 1)},
        {"a property added", [&] { material->SetColor("_Color", Color(1, 0, 0, 1)); }, Color(1, 0, 0)},
        {"its value changed", [&] { material->SetColor("_Color", Color(0, 1, 0, 1)); }, Color(0, 1, 0)},
        {"a block set over it",
         [&] {
             MaterialPropertyBlock block;
             block.SetColor("_Color", Color(1, 1, 0, 1));
             cube->SetPropertyBlock(block);
         },
         Color(1, 1, 0)},
        {"the block removed", [&] { cube->SetPropertyBlock(MaterialPropertyBlock()); }, Color(0, 1, 0)},
        {"the material's entries cleared and set again in another order",
         [&] {
             Material fresh(Shader::Find("Unlit/Color"));
             fresh.SetFloat("_Unused", 1);
             fresh.SetColor("_Color", Color(1, 0, 1, 1));
             *material = fresh;
         },
         Color(1, 0, 1)},
    };
    for (const Case& c : cases) {
        c.change();
        RenderFrame();
        EXPECT_TRUE(Near(Centre(), c.expected, 0.02f)) << c.what;
    }
}

TEST_F(DrawState, ATextureMadeAfterAnotherWasDeletedIsTheOneDrawn) {
    Camera* cam = MakeCamera({0, 0, -5}, Color(0, 0, 0, 1));
    SceneObject* o = SceneObject::Create("Sprite");
    auto* sprite = o->AddComponent<SpriteRenderer>();
    sprite->m_size = {2, 2};
    Vector3 at = cam->WorldToScreenPoint({0, 0, 0});
    const Color colours[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
    for (Color c : colours) {
        // The previous texture is deleted here; the GL may give its name to the new one.
        auto texture = Texture2D::CreateSolid(c);
        sprite->m_texture = texture.get();
        RenderFrame();
        EXPECT_TRUE(Near(Pixel(static_cast<int>(at.x), static_cast<int>(at.y)), c));
        sprite->m_texture = nullptr;
    }
}

TEST_F(DrawState, ATextureChangedWhileAnotherWasBoundBehindTheRecordUploadsIntoItself) {
    Camera* cam = MakeCamera({0, 0, -5}, Color(0, 0, 0, 1));
    auto texture = Texture2D::CreateSolid(Color(1, 0, 0, 1));
    SceneObject* o = SceneObject::Create("Sprite");
    auto* sprite = o->AddComponent<SpriteRenderer>();
    sprite->m_texture = texture.get();
    sprite->m_size = {2, 2};
    RenderFrame();
    Vector3 at = cam->WorldToScreenPoint({0, 0, 0});
    ASSERT_TRUE(Near(Pixel(static_cast<int>(at.x), static_cast<int>(at.y)), Color(1, 0, 0)));
    // The render module's own drawing records the texture as bound on unit 0; a layer with its
    // own GL calls (the UI canvases) then binds another there, and asks for this one after its
    // pixels changed.
    GlState::ActiveTextureUnit(0);
    texture->GpuHandle();
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    for (int y = 0; y < texture->height(); ++y)
        for (int x = 0; x < texture->width(); ++x) texture->SetPixel(x, y, Color(0, 1, 0, 1));
    texture->Apply();
    texture->GpuHandle();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &other);
    RenderFrame();
    EXPECT_TRUE(Near(Pixel(static_cast<int>(at.x), static_cast<int>(at.y)), Color(0, 1, 0)));
}

TEST_F(DrawState, StreamedGeometryLandsWhereItIsInEachFrameAsTheBuffersComeRound) {
    Camera* cam = MakeCamera({0, 0, -10}, Color(0, 0, 0, 1));
    auto white = Texture2D::CreateSolid(Color(1, 1, 1, 1));
    std::vector<SpriteRenderer*> sprites;
    SceneObject* lineObj = SceneObject::Create("Line");
    auto* line = lineObj->AddComponent<LineRenderer>();
    line->m_startWidth = line->m_endWidth = 0.3f;
    line->m_startColor = line->m_endColor = Color(0, 1, 0, 1);
    // More frames than the ring has buffers, with the sprite count (and so the upload) growing
    // and shrinking: each frame's sprites and line show where that frame puts them.
    const int counts[] = {1, 9, 2, 14, 3, 1};
    for (int frame = 0; frame < static_cast<int>(std::size(counts)); ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        while (static_cast<int>(sprites.size()) < counts[frame]) {
            SceneObject* o = SceneObject::Create("Sprite");
            sprites.push_back(o->AddComponent<SpriteRenderer>());
            sprites.back()->m_texture = white.get();
            sprites.back()->m_size = {0.6f, 0.6f};
        }
        for (size_t i = 0; i < sprites.size(); ++i) {
            const bool shown = static_cast<int>(i) < counts[frame];
            sprites[i]->SetEnabled(shown);
            // A grid of 3 columns whose rows move down by one each frame.
            const float x = -2.0f + 2.0f * static_cast<float>(i % 3), y = 4.0f - static_cast<float>(i / 3) - 0.5f * static_cast<float>(frame);
            sprites[i]->transform()->SetPosition({x, y, 0});
            sprites[i]->m_color = Color(1, 0, static_cast<float>(i % 2), 1);
        }
        const float lineY = -4.0f + 0.5f * static_cast<float>(frame);
        line->SetPositions({{-3, lineY, 0}, {3, lineY, 0}});
        RenderFrame();
        for (int i = 0; i < counts[frame]; ++i) {
            Vector3 s = cam->WorldToScreenPoint(sprites[static_cast<size_t>(i)]->transform()->position());
            EXPECT_TRUE(Near(Pixel(static_cast<int>(s.x), static_cast<int>(s.y)), Color(1, 0, static_cast<float>(i % 2)))) << "sprite " << i;
        }
        Vector3 l = cam->WorldToScreenPoint({0, lineY, 0});
        EXPECT_TRUE(Near(Pixel(static_cast<int>(l.x), static_cast<int>(l.y)), Color(0, 1, 0)));
        Vector3 before = cam->WorldToScreenPoint({0, lineY - 0.5f, 0});
        EXPECT_TRUE(Near(Pixel(static_cast<int>(before.x), static_cast<int>(before.y)), Color(0, 0, 0))) << "where the line was";
    }
}

TEST_F(DrawState, ARepeatedFrameSendsFewerGlCallsThanItSkips) {
    MakeCamera({0, 0, -5}, Color(0, 0, 0, 1));
    auto red = std::make_shared<Material>(Shader::Find("Standard"));
    red->SetColor("_Color", Color(1, 0, 0, 1));
    for (int i = 0; i < 8; ++i) MakeCube({static_cast<float>(i % 4) - 1.5f, static_cast<float>(i / 4), 2}, red);
    RenderFrame();
    GlState::Counts before = GlState::counts();
    RenderFrame();
    GlState::Counts after = GlState::counts();
    // Eight draws of one material: program, blend, depth, culling and texture are set once.
    EXPECT_GT(after.skipped - before.skipped, after.made - before.made);
}

}  // namespace
}  // namespace strike::test
