// The pitch's stripes drawn as vertex colours look as the stripe texture drawn over the plane.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/BandedPlane.h"
#include "engine/render/Light.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace strike::test {
namespace {

class BandedPlaneDrawn : public RenderFixture {
protected:
    BandedPlaneDrawn() : RenderFixture(120, 200) {}
    void SetUp() override { ASSERT_TRUE(m_context->ok()) << m_context->error(); }
};

// The shipped stripe texture and a small one with bands of one, two and five texels (and an
// edge at the wrap), each drawn both ways from an oblique camera that sees the whole plane.
TEST_F(BandedPlaneDrawn, ThePlaneLooksAsItsTextureDrawnWithLinearFilteringAndRepeat) {
    const Color saved = RenderSettings::ambientLight;
    RenderSettings::ambientLight = Color(1, 1, 1, 1);  // no light: the surface shows its albedo
    Camera* cam = MakeCamera({0, 9, -9}, Color(0, 0, 0, 1));
    cam->transform()->LookAt({0, 0, 0});
    auto small = std::make_shared<Texture2D>(1, 8);
    const Color bands[8] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1},
                            {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}};
    for (int y = 0; y < 8; ++y) small->SetPixel(0, y, bands[y]);
    small->Apply();
    Texture2D* stripes = Texture2D::Load("textures/pitch_stripes.png");
    ASSERT_NE(stripes, nullptr);
    for (Texture2D* texture : {stripes, small.get()}) {
        SCOPED_TRACE(texture == stripes ? "pitch stripes" : "small bands");
        auto textured = std::make_shared<Material>(Shader::Find("Standard"));
        textured->SetColor("_Color", Color(0.5f, 1, 0.8f, 1));
        textured->SetTexture("_MainTex", texture);
        MeshRenderer* reference = MakeMesh("Plane", {0, 0, 0}, textured);
        RenderFrame();
        const std::vector<uint8_t> expected = m_pixels;
        reference->sceneObject()->SetActive(false);

        auto plain = std::make_shared<Material>(Shader::Find("Standard"));
        plain->SetColor("_Color", Color(0.5f, 1, 0.8f, 1));
        MeshRenderer* banded = MakeMesh("Plane", {0, 0, 0}, plain);
        std::vector<Color> column(static_cast<size_t>(texture->height()));
        for (int y = 0; y < texture->height(); ++y) column[static_cast<size_t>(y)] = texture->GetPixel(0, y);
        banded->sceneObject()->GetComponent<MeshFilter>()->m_mesh = BandedPlane::Build(column);
        RenderFrame();
        banded->sceneObject()->SetActive(false);

        ASSERT_EQ(expected.size(), m_pixels.size());
        int differing = 0, lit = 0;
        for (size_t i = 0; i < m_pixels.size(); i += 4) {
            if (expected[i] + expected[i + 1] + expected[i + 2] > 0) ++lit;
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(expected[i + c] - m_pixels[i + c]) > 3) {
                    ++differing;
                    break;
                }
        }
        EXPECT_GT(lit, 120 * 200 / 4) << "the plane fills much of the frame";
        EXPECT_LE(differing, 12) << "edge pixels may round differently";
    }
    RenderSettings::ambientLight = saved;
}

TEST(BandedPlane, RowsOnlyWhereTheColourBendsAndNoneForAFlatColumn) {
    // One colour: the two end rows only.
    EXPECT_EQ(BandedPlane::Build(std::vector<Color>(16, Color(0.3f, 0.3f, 0.3f, 1)))->vertices.size(), 4u);
    // Two bands of eight: an edge in the middle and one at the wrap, two rows each, plus the ends.
    std::vector<Color> two(16, Color(1, 1, 1, 1));
    for (int j = 8; j < 16; ++j) two[static_cast<size_t>(j)] = Color(0, 0, 0, 1);
    MeshPtr m = BandedPlane::Build(two);
    EXPECT_EQ(m->vertices.size(), 2u * 6u);
    EXPECT_EQ(m->triangles.size(), 3u * 2u * 5u);
    // At the ends the wrap mixes the last and first texels evenly.
    EXPECT_NEAR(m->colors.front().r, 0.5f, 1e-5f);
    EXPECT_NEAR(m->colors.back().r, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace strike::test
