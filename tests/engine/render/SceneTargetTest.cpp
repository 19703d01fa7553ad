// The scene drawn at a share of the screen's resolution: stretched over the whole screen, softer
// at its edges, while what draws on the screen after the renderer keeps every pixel.
#include <gtest/gtest.h>

#include "engine/render/ScreenQuads.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace strike::test {
namespace {

class SceneTargetRender : public RenderFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_context->ok()) << m_context->error();
        MakeCamera({0, 0, -5}, Color(0, 0, 1, 1));
        MakeMesh("Sphere", {0, 0, 0}, Unlit(Color(1, 0, 0, 1)));
    }

    /// Renders a frame at `scale`, then a one-pixel-wide white column at x = 7 straight onto the
    /// screen, as the UI draws after the renderer; reads the frame back.
    void RenderAt(float scale) {
        m_renderer->SetSceneScale(scale);
        Step(1);
        ScreenQuads::Begin();
        ScreenQuads::Rectangle(Rect(7, 0, 1, static_cast<float>(m_height)), Color(1, 1, 1, 1));
        ScreenQuads::End();
        m_pixels = m_context->ReadPixels();
    }

    /// Pixels right of the white column that are neither the sphere's red nor the clear blue.
    int BlendedPixels() const {
        int n = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 10; x < m_width; ++x) {
                Color c = Pixel(x, y);
                n += !Near(c, Color(1, 0, 0), 0.02f) && !Near(c, Color(0, 0, 1), 0.02f);
            }
        return n;
    }
};

TEST_F(SceneTargetRender, AHalfScaleSceneFillsTheScreenSofterWhileLaterDrawingStaysSharp) {
    RenderAt(1.0f);
    EXPECT_EQ(m_renderer->stats().sceneWidth, m_width);
    EXPECT_EQ(BlendedPixels(), 0) << "a scene at the screen's size has hard edges";

    RenderAt(0.5f);
    EXPECT_EQ(m_renderer->stats().sceneWidth, m_width / 2);
    EXPECT_EQ(m_renderer->stats().sceneHeight, m_height / 2);
    // Stretched over all of the screen, not drawn into its lower left quarter.
    EXPECT_TRUE(Near(Pixel(m_width / 2, m_height / 2), Color(1, 0, 0)));
    EXPECT_TRUE(Near(Pixel(m_width - 2, m_height - 2), Color(0, 0, 1)));
    EXPECT_TRUE(Near(Pixel(m_width - 2, 1), Color(0, 0, 1)));
    EXPECT_GT(BlendedPixels(), 10) << "the smaller scene was not stretched with filtering";
    // The column drawn after the renderer is one pixel wide, as at full scale.
    for (int y : {3, m_height / 2, m_height - 4}) {
        EXPECT_TRUE(Near(Pixel(7, y), Color(1, 1, 1))) << y;
        EXPECT_TRUE(Near(Pixel(6, y), Color(0, 0, 1))) << y;
        EXPECT_TRUE(Near(Pixel(8, y), Color(0, 0, 1))) << y;
    }

    RenderAt(1.0f);  // back to the screen itself
    EXPECT_EQ(m_renderer->stats().sceneWidth, m_width);
    EXPECT_EQ(BlendedPixels(), 0);
}

TEST_F(SceneTargetRender, ScalesAreKeptBetweenAQuarterAndOne) {
    struct Case {
        float asked, kept;
    } cases[] = {{0.1f, 0.25f}, {0.6f, 0.6f}, {1.5f, 1.0f}, {-1.0f, 0.25f}};
    for (const Case& c : cases) {
        m_renderer->SetSceneScale(c.asked);
        EXPECT_FLOAT_EQ(m_renderer->sceneScale(), c.kept) << c.asked;
    }
}

}  // namespace
}  // namespace strike::test
