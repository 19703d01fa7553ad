// Canvases drawn offscreen over the 3D scene, checked by pixel regions with a tolerance.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UiTypes.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace strike::test {
namespace {

// 180 × 320 pixels: a quarter of the reference, so one pixel is four canvas units.
class UiRender : public RenderFixture {
protected:
    UiRender() : RenderFixture(180, 320, true, true) {
        RegisterUiTypes();
        m_ui = m_host->uiRenderer();
    }
    void SetUp() override {
        ASSERT_TRUE(m_context->ok()) << m_context->error();
        MakeCamera({0, 0, -5}, Color(0, 0, 1, 1));
    }
    Canvas* MakeCanvas(int sortOrder) {
        SceneObject* o = SceneObject::Create("Canvas" + std::to_string(sortOrder));
        o->AddComponent<RectTransform>();
        o->AddComponent<CanvasScaler>();
        auto* c = o->AddComponent<Canvas>();
        c->SetSortOrder(sortOrder);
        return c;
    }
    RectTransform* MakeRect(SceneObject* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 size) {
        SceneObject* o = SceneObject::Create("R");
        o->transform()->SetParent(parent->transform(), false);
        auto* rt = o->AddComponent<RectTransform>();
        rt->m_anchorMin = anchorMin;
        rt->m_anchorMax = anchorMax;
        rt->SetSizeDelta(size);
        return rt;
    }
    Image* FullScreenImage(SceneObject* parent, Color c) {
        RectTransform* rt = MakeRect(parent, {0, 0}, {1, 1}, {0, 0});
        auto* img = rt->sceneObject()->AddComponent<Image>();
        img->SetColor(c);
        return img;
    }
    UiRenderer* m_ui = nullptr;
};

TEST_F(UiRender, MaskRightPaddingCutsTheImageAtTheExpectedColumn) {
    Canvas* canvas = MakeCanvas(0);
    // A full-width bar, 400 units high, masked with a right padding of 240 units = 60 pixels:
    // the fill ends at column 120.
    RectTransform* gauge = MakeRect(canvas->sceneObject(), {0, .5f}, {1, .5f}, {0, 400});
    auto* mask = gauge->sceneObject()->AddComponent<RectMask2D>();
    mask->SetPadding({0, 0, 240, 0});
    FullScreenImage(gauge->sceneObject(), Color(1, 0, 0, 1));
    RenderFrame();
    EXPECT_TRUE(Near(Pixel(60, 160), Color(1, 0, 0)));
    EXPECT_TRUE(Near(Pixel(119, 160), Color(1, 0, 0)));
    EXPECT_TRUE(Near(Pixel(120, 160), Color(0, 0, 1)));
    EXPECT_TRUE(Near(Pixel(170, 160), Color(0, 0, 1)));
    EXPECT_TRUE(Near(Pixel(60, 260), Color(0, 0, 1)));  // above the bar
    EXPECT_GE(m_ui->stats().drawCalls, 1);

    // A new padding moves the edge on the next frame.
    mask->SetPadding({0, 0, 400, 0});
    RenderFrame();
    EXPECT_TRUE(Near(Pixel(75, 160), Color(1, 0, 0)));
    EXPECT_TRUE(Near(Pixel(85, 160), Color(0, 0, 1)));
}

TEST_F(UiRender, HigherSortOrderDrawsOnTopAndAlphaBlends) {
    Canvas* top = MakeCanvas(100);  // created first, drawn last
    Canvas* game = MakeCanvas(0);
    FullScreenImage(game->sceneObject(), Color(0, 1, 0, 1));
    RectTransform* half = MakeRect(top->sceneObject(), {0, 0}, {.5f, 1}, {0, 0});
    Image* fade = half->sceneObject()->AddComponent<Image>();
    fade->SetColor(Color(0, 0, 0, 0.5f));
    RenderFrame();
    EXPECT_TRUE(Near(Average(10, 100, 20, 20), Color(0, 0.5f, 0)));
    EXPECT_TRUE(Near(Average(140, 100, 20, 20), Color(0, 1, 0)));

    // Hidden with its object: the fade no longer darkens anything.
    half->sceneObject()->SetActive(false);
    RenderFrame();
    EXPECT_TRUE(Near(Average(10, 100, 20, 20), Color(0, 1, 0)));
}

// Plain colours at full alpha are drawn without blending (nothing under them is read); a quad with
// a texture or below full alpha makes its whole command blended.
TEST_F(UiRender, ATranslucentPictureOverAnOpaquePanelStillBlends) {
    Canvas* canvas = MakeCanvas(0);
    FullScreenImage(canvas->sceneObject(), Color(0, 1, 0, 1));  // opaque: drawn without blending
    auto shade = Texture2D::CreateSolid(Color(0, 0, 0, 0.5f));
    RectTransform* half = MakeRect(canvas->sceneObject(), {0, 0}, {.5f, 1}, {0, 0});
    half->sceneObject()->AddComponent<Image>()->SetTexture(shade.get());  // its own draw, blended
    RenderFrame();
    EXPECT_TRUE(Near(Average(10, 100, 20, 20), Color(0, 0.5f, 0)));
    EXPECT_TRUE(Near(Average(140, 100, 20, 20), Color(0, 1, 0)));
}

TEST(UiDrawListOpacity, OnlyPlainColoursAtFullAlphaAreOpaque) {
    auto texture = Texture2D::CreateSolid(Color(1, 1, 1, 1));
    struct Case {
        Color color;
        Texture2D* texture;
        bool opaque;
    } cases[] = {{Color(1, 0, 0, 1), nullptr, true}, {Color(1, 0, 0, 0.99f), nullptr, false}, {Color(1, 0, 0, 1), texture.get(), false}};
    UiDrawList list;
    for (const Case& c : cases) {
        list.Clear();
        list.AddRect(Rect(0, 0, 10, 10), Rect(0, 0, 1, 1), c.color, c.texture);
        ASSERT_EQ(list.commands().size(), 1u);
        EXPECT_EQ(list.commands().back().opaque, c.opaque);
    }
    // A translucent quad joining an opaque plain colour's command makes the command blended.
    list.Clear();
    list.AddRect(Rect(0, 0, 10, 10), Rect(0, 0, 1, 1), Color(0, 1, 0, 1), nullptr);
    list.AddRect(Rect(0, 0, 10, 10), Rect(0, 0, 1, 1), Color(0, 0, 0, 0.5f), nullptr);
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_FALSE(list.commands().back().opaque);
}

TEST_F(UiRender, TextDrawsInsideItsRectangle) {
    if (!Font::Default()) GTEST_SKIP() << "no default font installed";
    Canvas* canvas = MakeCanvas(0);
    RectTransform* rt = MakeRect(canvas->sceneObject(), {.5f, .5f}, {.5f, .5f}, {600, 200});
    auto* label = rt->sceneObject()->AddComponent<Text>();
    label->SetText("ゴール 12");
    label->SetFontSize(120);
    label->m_alignment = TextAnchor::MiddleCenter;
    label->SetColor(Color(1, 1, 1, 1));
    RenderFrame();
    // The label spans x 15..165, y 135..185 in pixels: some pixels in it turn white, none outside.
    int lit = 0, litOutside = 0;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            Color c = Pixel(x, y);
            bool white = c.r > 0.5f && c.g > 0.5f;
            bool inside = x >= 15 && x < 165 && y >= 135 && y < 185;
            (inside ? lit : litOutside) += white ? 1 : 0;
        }
    EXPECT_GT(lit, 100);
    EXPECT_EQ(litOutside, 0);
}

}  // namespace
}  // namespace strike::test
