// Drawing known scenes offscreen and checking pixel colours by region.
#include <gtest/gtest.h>

#include "engine/render/DrawState.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/ScreenQuads.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace strike::test {
namespace {

class OffscreenRender : public RenderFixture {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test draws without a
    // working context. The frame has the fixture's default size, 90 by 160, which puts the centre
    // at pixel (45, 80).
    void SetUp() override { ASSERT_TRUE(m_context->ok()) << m_context->error(); }
};

TEST_F(OffscreenRender, ClearColourFillsTheFrameAndAnOpaqueCubeCoversTheCentre) {
    MakeCamera({0, 0, -5}, Color(0, 0, 1, 1));
    MakeMesh("Cube", {0, 0, 0}, Unlit(Color(1, 0, 0, 1)));
    RenderFrame();
    // The block covers x 40 to 49 and y 75 to 84, around the centre and well inside the cube. The
    // two probes after it sit two pixels in from opposite corners, where only the clear colour can
    // show.
    EXPECT_TRUE(Near(Average(40, 75, 10, 10), Color(1, 0, 0)));
    EXPECT_TRUE(Near(Pixel(2, 2), Color(0, 0, 1)));
    EXPECT_TRUE(Near(Pixel(m_width - 3, m_height - 3), Color(0, 0, 1)));
    EXPECT_GE(m_renderer->stats().drawCalls, 1);
}

TEST_F(OffscreenRender, NearerOpaqueObjectHidesTheFartherOneAndOffsetObjectsLandOnTheirSide) {
    MakeCamera({0, 0, -5});
    // From the camera at z = -5 this cube is 7 units away and the small one 5, so the small one
    // must win at the centre while the big one shows around it.
    MakeMesh("Cube", {0, 0, 2}, Unlit(Color(1, 0, 0, 1)), {3, 3, 1});
    MakeMesh("Cube", {0, 0, 0}, Unlit(Color(0, 1, 0, 1)), {0.5f, 0.5f, 0.5f});
    // +x is right on screen, +y is up.
    MakeMesh("Sphere", {1.2f, 2.0f, 0}, Unlit(Color(1, 1, 0, 1)), {0.6f, 0.6f, 0.6f});
    RenderFrame();
    EXPECT_TRUE(Near(Pixel(45, 80), Color(0, 1, 0)));
    EXPECT_TRUE(Near(Pixel(45, 60), Color(1, 0, 0)));  // the far cube around the near one
    // Projecting the world point spares the test a fixed pixel that would depend on the camera's
    // field of view. The result is in pixels from the bottom left, as Pixel() expects.
    Vector3 s = Camera::main()->WorldToScreenPoint({1.2f, 2.0f, 0});
    EXPECT_GT(s.x, 45);
    EXPECT_GT(s.y, 80);
    EXPECT_TRUE(Near(Pixel(static_cast<int>(s.x), static_cast<int>(s.y)), Color(1, 1, 0)));
}

TEST_F(OffscreenRender, LitSurfaceFacingTheLightIsBrighterThanOneLitOnlyByAmbient) {
    // From (0, 5, -5) the camera looks down at 45 degrees on the plane's upper side, the one the
    // sun shines on.
    MakeCamera({0, 5, -5}, Color(0, 0, 0, 1))->transform()->LookAt({0, 0, 0});
    SceneObject* sun = SceneObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(90, 0, 0));  // shining straight down
    sun->AddComponent<Light>();
    RenderSettings::ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    auto green = std::make_shared<Material>(Shader::Find("Standard"));
    green->SetColor("_Color", Color(0.2f, 0.8f, 0.2f, 1));
    MakeMesh("Plane", {0, 0, 0}, green);
    RenderFrame();
    Color lit = Average(40, 70, 10, 10);
    // Full sunlight and the 0.2 ambient add up to 1.2 times the surface colour: 0.8 * 1.2 = 0.96
    // for green and 0.2 * 1.2 = 0.24 for red and blue.
    EXPECT_TRUE(Near(lit, Color(0.2f * 1.2f, 0.8f * 1.2f, 0.2f * 1.2f), 0.08f));
    // Without the sun only the ambient factor is left, so green falls to 0.8 * 0.2 = 0.16 and the
    // other channels to 0.2 * 0.2 = 0.04.
    sun->SetActive(false);
    RenderFrame();
    Color ambientOnly = Average(40, 70, 10, 10);
    EXPECT_TRUE(Near(ambientOnly, Color(0.04f, 0.16f, 0.04f), 0.04f));
}

// A lit material draws without its texture read only where no texture is set: one set on the
// material or on the renderer's block shows, and a block that names none leaves the material's.
TEST_F(OffscreenRender, LitSurfacesShowTheTextureSetOnTheMaterialOrBlockAndTheirColourWhereNone) {
    MakeCamera({0, 0, -5}, Color(0, 0, 0, 1));
    // The ambient light is static and shared between tests, so its value is kept here and put back
    // after the last case.
    const Color saved = RenderSettings::ambientLight;
    RenderSettings::ambientLight = Color(1, 1, 1, 1);  // no light: the surface shows its albedo
    // Materials and blocks are given the raw pointer, so the texture is created outside the loop
    // and stays alive through every case's frame.
    auto red = Texture2D::CreateSolid(Color(1, 0, 0, 1));
    // Red times the material's (1, 1, 0.5) gives (1, 0, 0), so a textured case differs from an
    // untextured one by the whole green channel.
    struct Case {
        const char* name;
        bool materialTexture, blockTexture, blockNullTexture;
        Color expected;
    } cases[] = {
        {"nothing set", false, false, false, Color(1, 1, 0.5f)},
        {"on the material", true, false, false, Color(1, 0, 0)},
        {"on the block", false, true, false, Color(1, 0, 0)},
        {"block names none over the material's", true, false, true, Color(1, 0, 0)},
        {"block names none and the material has none", false, false, true, Color(1, 1, 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto material = std::make_shared<Material>(Shader::Find("Standard"));
        material->SetColor("_Color", Color(1, 1, 0.5f, 1));
        if (c.materialTexture) material->SetTexture("_MainTex", red.get());
        MeshRenderer* r = MakeMesh("Cube", {0, 0, 0}, material);
        MaterialPropertyBlock block;
        if (c.blockTexture) block.SetTexture("_MainTex", red.get());
        if (c.blockNullTexture) block.SetTexture("_MainTex", nullptr);
        if (c.blockTexture || c.blockNullTexture) r->SetPropertyBlock(block);
        RenderFrame();
        EXPECT_TRUE(Near(Average(40, 75, 10, 10), c.expected));
        const bool textured = c.materialTexture || c.blockTexture;
        // Asks for the shader of the same material and block that were just drawn. With a texture
        // in effect the answer is the material's own shader, otherwise a variant of it.
        Shader* drawn = DrawShader(*r->drawMaterial(), r->propertyBlock() ? &r->propertyBlock()->properties() : nullptr);
        EXPECT_EQ(drawn == material->shader(), textured);
        if (!textured) {  // the variant's program reads no texture at all
            for (const Shader::Uniform& u : drawn->uniforms()) EXPECT_NE(u.kind, Shader::UniformKind::Texture) << u.name;
        }
        // Every case puts its cube at the origin, so the finished one is hidden before the next is
        // drawn in the same place.
        r->sceneObject()->SetActive(false);
    }
    RenderSettings::ambientLight = saved;
}

TEST_F(OffscreenRender, TransparentObjectsBlendOverOpaqueOnesFarToNear) {
    MakeCamera({0, 0, -5}, Color(0, 0, 0, 1));
    MakeMesh("Cube", {0, 0, 3}, Unlit(Color(1, 1, 1, 1)), {10, 10, 1});
    auto half = std::make_shared<Material>(Shader::Find("Unlit/Transparent"));
    half->SetColor("_Color", Color(1, 0, 0, 0.5f));
    // Copying the material and changing only its colour keeps shader and alpha the same for both
    // quads, which leaves the drawing order as the thing under test.
    auto halfBlue = std::make_shared<Material>(*half);
    halfBlue->SetColor("_Color", Color(0, 0, 1, 0.5f));
    // Added near first: the renderer must still draw the far (red) one first.
    MakeMesh("Quad", {0, 0, 0}, halfBlue, {4, 4, 1});
    MakeMesh("Quad", {0, 0, 1}, half, {4, 4, 1});
    // In the order of creation, blue before red, the centre would come out as (0.75, 0.25, 0.5),
    // far enough from the expected colour for the tolerance of 0.05 to tell them apart.
    RenderFrame();
    // white, then red at half, then blue at half: (0.5, 0.25, 0.75)... red over white gives (1, .5, .5)
    EXPECT_TRUE(Near(Pixel(45, 80), Color(0.5f, 0.25f, 0.75f), 0.05f));
}

TEST_F(OffscreenRender, LineStripParticlesSpritesAndScreenQuadsAllDraw) {
    Camera* cam = MakeCamera({0, 0, -5}, Color(0, 0, 0, 1));
    SceneObject* lineObj = SceneObject::Create("Line");
    auto* line = lineObj->AddComponent<LineRenderer>();
    line->SetPositions({{-2, -1.5f, 0}, {2, -1.5f, 0}});
    line->m_startWidth = line->m_endWidth = 0.5f;
    line->m_startColor = line->m_endColor = Color(0, 1, 0, 1);

    SceneObject* spriteObj = SceneObject::Create("Sprite");
    spriteObj->transform()->SetPosition({0, 2, 0});
    auto* sprite = spriteObj->AddComponent<SpriteRenderer>();
    auto tex = Texture2D::CreateSolid(Color(1, 0, 1, 1));
    // The sprite gets a raw pointer, so tex has to live until the frame is rendered.
    sprite->m_texture = tex.get();
    sprite->m_size = {1, 1};

    SceneObject* psObj = SceneObject::Create("Particles");
    auto* ps = psObj->AddComponent<ParticleSystem>();
    // Zero speed and zero shape radius keep the five burst particles together at the origin, so
    // they overlap at the centre pixel. A rate of 0 leaves the burst as the only source.
    ps->m_startSpeed = 0;
    ps->m_burstCount = 5;
    ps->m_rateOverTime = 0;
    ps->m_startSize = 1.5f;
    ps->m_shapeRadius = 0;
    ps->m_startColor = ps->m_endColor = Color(1, 1, 0, 1);
    ps->Stop(true);  // it started on creation with the defaults
    // Play comes after the settings and the clearing stop, so that the burst is emitted with the
    // values above.
    ps->Play();

    cam->AddPostRenderHook([](Camera&) {
        ScreenQuads::Begin();
        // With the origin at the bottom left, y from 150 to 160 is the top ten rows of the frame;
        // the probe at (4, 155) falls in the middle of this square.
        ScreenQuads::Rectangle(Rect(0, 150, 10, 10), Color(1, 1, 1, 1));
        ScreenQuads::End();
    });
    RenderFrame();
    Vector3 lineAt = cam->WorldToScreenPoint({0, -1.5f, 0});
    EXPECT_TRUE(Near(Pixel(static_cast<int>(lineAt.x), static_cast<int>(lineAt.y)), Color(0, 1, 0)));
    Vector3 spriteAt = cam->WorldToScreenPoint({0, 2, 0});
    EXPECT_TRUE(Near(Pixel(static_cast<int>(spriteAt.x), static_cast<int>(spriteAt.y)), Color(1, 0, 1)));
    Color centre = Pixel(45, 80);  // the particles' soft spots, yellow toward the middle
    // The bounds are loose because the soft spots fade toward their edges. Low blue rules out the
    // magenta sprite and the white quad as the source of the colour.
    EXPECT_GT(centre.r, 0.3f);
    EXPECT_GT(centre.g, 0.3f);
    EXPECT_LT(centre.b, 0.1f);
    EXPECT_TRUE(Near(Pixel(4, 155), Color(1, 1, 1)));  // the post-render quad, top left
}

TEST_F(OffscreenRender, PropertyBlockTextureReplacesTheSpriteTextureForThatRendererOnly) {
    Camera* cam = MakeCamera({0, 0, -5}, Color(0, 0, 0, 1));
    auto red = Texture2D::CreateSolid(Color(1, 0, 0, 1));
    auto cyan = Texture2D::CreateSolid(Color(0, 1, 1, 1));
    SpriteRenderer* sprites[2];
    for (int i = 0; i < 2; ++i) {
        SceneObject* o = SceneObject::Create("Sprite");
        o->transform()->SetPosition({i == 0 ? -1.0f : 1.0f, 0, 0});
        sprites[i] = o->AddComponent<SpriteRenderer>();
        // Both sprites start with the same red texture, so any difference in the picture comes
        // from the block.
        sprites[i]->m_texture = red.get();
        sprites[i]->m_size = {1, 1};
    }
    MaterialPropertyBlock block;
    block.SetTexture("_MainTex", cyan.get());
    sprites[1]->SetPropertyBlock(block);
    RenderFrame();
    Vector3 a = cam->WorldToScreenPoint({-1, 0, 0}), b = cam->WorldToScreenPoint({1, 0, 0});
    // The left sprite has no block and must stay red. The right one still has red in m_texture,
    // yet its block's cyan wins.
    EXPECT_TRUE(Near(Pixel(static_cast<int>(a.x), static_cast<int>(a.y)), Color(1, 0, 0)));
    EXPECT_TRUE(Near(Pixel(static_cast<int>(b.x), static_cast<int>(b.y)), Color(0, 1, 1)));
}

}  // namespace
}  // namespace strike::test
