// Layout of UI rectangles through anchors, pivot, size change and anchored position, on the
// reference screen and on a taller, denser phone screen through the canvas scaler.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/ui/HorizontalLayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace strike::test {
namespace {

constexpr float TOL = 0.01f;

void ExpectRect(Rect got, Rect want, float tol = TOL) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.width, want.width, tol);
    EXPECT_NEAR(got.height, want.height, tol);
}

struct LayoutCase {
    const char* name;
    Vector2 screen;
    bool nested;  // the rectangle is inside the "TopLeftPanel" rectangle rather than the canvas
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect screenRect;  // expected, pixels, origin bottom left
};

class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, ScreenRectanglePivotPositionAndScale) {
    const LayoutCase& c = GetParam();
    struct Fixture : UiFixture {
        Fixture(Vector2 s) : UiFixture(s.x, s.y) {}
        void TestBody() override {}
        using UiFixture::MakeCanvas;
        using UiFixture::MakeRect;
    } f(c.screen);
    Canvas* canvas = f.MakeCanvas("Canvas");
    SceneObject* parent = canvas->sceneObject();
    if (c.nested)  // 200 × 50 at 20 right of and 30 below the top-left corner
        parent = f.MakeRect("TopLeftPanel", parent, {0, 1}, {0, 1}, {0, 1}, {200, 50}, {20, -30})->sceneObject();
    RectTransform* rt = f.MakeRect("R", parent, c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.anchoredPosition);

    ExpectRect(rt->worldRect(), c.screenRect);
    // The transform is at the pivot in screen pixels and its scale is the scaler's factor, which is
    // what screen-rectangle conversions of the frame code rely on.
    Vector3 p = rt->transform()->position();
    EXPECT_NEAR(p.x, c.screenRect.x + c.pivot.x * c.screenRect.width, TOL);
    EXPECT_NEAR(p.y, c.screenRect.y + c.pivot.y * c.screenRect.height, TOL);
    float k = c.screen.x / 720.0f;
    EXPECT_NEAR(rt->transform()->lossyScale().x, k, 1e-5f);
    EXPECT_NEAR(rt->rect().width * k, c.screenRect.width, TOL);
}

// 720 × 1280 is the reference (factor 1); 1080 × 2340 matches the width (factor 1.5), so the
// canvas is 720 × 1560 units.
const LayoutCase LAYOUT_CASES[] = {
    {"CentreRef", {720, 1280}, false, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 100}, {0, 0}, {310, 590, 100, 100}},
    {"CentreTall", {1080, 2340}, false, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 100}, {0, 0}, {465, 1095, 150, 150}},
    {"StretchRef", {720, 1280}, false, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 720, 1280}},
    {"StretchTall", {1080, 2340}, false, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 1080, 2340}},
    {"TopLeftRef", {720, 1280}, false, {0, 1}, {0, 1}, {0, 1}, {200, 50}, {20, -30}, {20, 1200, 200, 50}},
    {"TopLeftTall", {1080, 2340}, false, {0, 1}, {0, 1}, {0, 1}, {200, 50}, {20, -30}, {30, 2220, 300, 75}},
    {"BottomBarRef", {720, 1280}, false, {0, 0}, {1, 0}, {.5f, 0}, {-40, 100}, {0, 10}, {20, 10, 680, 100}},
    {"BottomBarTall", {1080, 2340}, false, {0, 0}, {1, 0}, {.5f, 0}, {-40, 100}, {0, 10}, {30, 15, 1020, 150}},
    {"RightEdgeRef", {720, 1280}, false, {1, .5f}, {1, .5f}, {1, .5f}, {100, 60}, {-10, 0}, {610, 610, 100, 60}},
    {"RightEdgeTall", {1080, 2340}, false, {1, .5f}, {1, .5f}, {1, .5f}, {100, 60}, {-10, 0}, {915, 1125, 150, 90}},
    {"InsetInPanelRef", {720, 1280}, true, {0, 0}, {1, 1}, {.5f, .5f}, {-20, -20}, {0, 0}, {30, 1210, 180, 30}},
    {"InsetInPanelTall", {1080, 2340}, true, {0, 0}, {1, 1}, {.5f, .5f}, {-20, -20}, {0, 0}, {45, 2235, 270, 45}},
    {"OffPivotInPanelTall", {1080, 2340}, true, {1, 0}, {1, 0}, {0.25f, 0.75f}, {40, 20}, {5, 5}, {322.5f, 2205, 60, 30}},
};
INSTANTIATE_TEST_SUITE_P(Ui, LayoutTable, ::testing::ValuesIn(LAYOUT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasScalerFactor, MatchBlendsWidthAndHeightLogarithmically) {
    Vector2 ref{720, 1280};
    EXPECT_NEAR(CanvasScaler::ComputeScaleFactor({1080, 2340}, ref, 0), 1.5f, 1e-5f);
    EXPECT_NEAR(CanvasScaler::ComputeScaleFactor({1080, 2340}, ref, 1), 2340.0f / 1280.0f, 1e-5f);
    EXPECT_NEAR(CanvasScaler::ComputeScaleFactor({1080, 2340}, ref, 0.5f), std::sqrt(1.5f * 2340.0f / 1280.0f), 1e-5f);
    // Twice as wide and half as tall at 0.5: the logarithms cancel.
    EXPECT_NEAR(CanvasScaler::ComputeScaleFactor({1440, 640}, ref, 0.5f), 1.0f, 1e-5f);
    EXPECT_EQ(CanvasScaler::ComputeScaleFactor({0, 0}, ref, 0), 1.0f);
}

class Layout : public UiFixture {};

TEST_F(Layout, ScreenChangesAreFollowedByTheNextFrame) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* bar = MakeRect("Bar", canvas->sceneObject(), {0, 1}, {1, 1}, {.5f, 1}, {0, 100}, {0, 0});
    ExpectRect(bar->worldRect(), {0, 1180, 720, 100});
    m_device->SetScreenSize({1080, 2340});
    Step();
    ExpectRect(bar->worldRect(), {0, 2190, 1080, 150});
}

TEST_F(Layout, SizeWithCurrentAnchorsAndRotationAboutThePivot) {
    Canvas* canvas = MakeCanvas("Canvas");
    // Stretched horizontally over a 720-unit parent: a size of 300 means a size change of -420.
    RectTransform* r = MakeRect("R", canvas->sceneObject(), {0, .5f}, {1, .5f}, {.5f, .5f}, {0, 40}, {0, 0});
    r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_NEAR(r->sizeDelta().x, -420, TOL);
    ExpectRect(r->worldRect(), {210, 620, 300, 40});

    // An icon turned a quarter about its own z axis and moved by anchored position: the
    // corners swing about the pivot, which moved with the anchored position.
    RectTransform* icon = MakeRect("Icon", canvas->sceneObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 20}, {50, 0});
    icon->transform()->Rotate({0, 0, 1}, 90, Space::Self);
    Vector3 c[4];
    icon->GetWorldCorners(c);
    ExpectRect(icon->worldRect(), {400, 590, 20, 100});
    EXPECT_NEAR(icon->transform()->position().x, 410, TOL);
    EXPECT_TRUE(icon->ContainsScreenPoint({410, 680}));
    EXPECT_FALSE(icon->ContainsScreenPoint({450, 640}));  // inside the unrotated rectangle only
}

TEST_F(Layout, HorizontalGroupPlacesChildrenWithPaddingAndSpacing) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* content = MakeRect("Content", canvas->sceneObject(), {0, .5f}, {0, .5f}, {0, .5f}, {0, 200}, {0, 0});
    auto* group = content->sceneObject()->AddComponent<HorizontalLayoutGroup>();
    group->m_childAlignment = TextAnchor::MiddleLeft;
    for (int i = 0; i < 3; ++i) MakeRect("Banner" + std::to_string(i), content->sceneObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {190, 100}, {});
    group->SetPadding({5, 5, 0, 0});
    group->SetSpacing(5);
    EXPECT_NEAR(group->PreferredWidth(), 5 + 195 * 3, TOL);
    content->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, group->PreferredWidth());
    for (int i = 0; i < 3; ++i) {
        auto* b = content->transform()->GetChild(i)->sceneObject()->GetComponent<RectTransform>();
        ExpectRect(b->worldRect(), {5.0f + 195.0f * static_cast<float>(i), 590, 190, 100});
    }
    // An inactive child takes no place.
    content->transform()->GetChild(0)->sceneObject()->SetActive(false);
    content->ApplyLayout();
    ExpectRect(content->transform()->GetChild(1)->sceneObject()->GetComponent<RectTransform>()->worldRect(), {5, 590, 190, 100});
}

// The canvas pass lays out again only when something that moves the layout changed, and then in
// the frame of the change: here a row whose group places "B" right of "A" and the spacing.
TEST_F(Layout, CanvasIsLaidOutAgainInTheFrameOfAChangeAndOnlyThen) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto* scaler = canvas->sceneObject()->GetComponent<CanvasScaler>();
    RectTransform* row = MakeRect("Row", canvas->sceneObject(), {0, .5f}, {0, .5f}, {0, .5f}, {600, 200}, {0, 0});
    auto* group = row->sceneObject()->AddComponent<HorizontalLayoutGroup>();
    RectTransform* a = MakeRect("A", row->sceneObject(), {.5f, .5f}, {.5f, .5f}, {0, 1}, {100, 100}, {});
    RectTransform* b = MakeRect("B", row->sceneObject(), {.5f, .5f}, {.5f, .5f}, {0, 1}, {100, 100}, {});
    Step(2);
    EXPECT_NEAR(b->worldRect().x, 100, TOL);
    const uint64_t settled = canvas->layoutCount();
    Step(5);
    EXPECT_EQ(canvas->layoutCount(), settled) << "nothing changed, yet the canvas was laid out again";

    struct Change {
        const char* name;
        std::function<void()> apply;
        float bLeft;  // screen pixels, after the frame
    } changes[] = {
        {"A's size through its setter", [&] { a->SetSizeDelta({150, 100}); }, 150},
        {"the group's spacing", [&] { group->SetSpacing(10); }, 160},
        {"A turned off", [&] { a->sceneObject()->SetActive(false); }, 0},
        {"A turned on", [&] { a->sceneObject()->SetActive(true); }, 160},
        {"A moved behind B", [&] { a->transform()->SetSiblingIndex(1); }, 0},
        {"the screen size", [&] { m_device->SetScreenSize({1080, 1920}); }, 0},
        {"a scaler field written directly", [&] {
             a->transform()->SetSiblingIndex(0);
             scaler->m_referenceResolution = {540, 960};
         }, 160 * 2},
    };
    for (const Change& c : changes) {
        const uint64_t before = canvas->layoutCount();
        c.apply();
        Step(1);
        EXPECT_GT(canvas->layoutCount(), before) << c.name << ": not laid out";
        EXPECT_NEAR(b->worldRect().x, c.bLeft, TOL) << c.name;
        const uint64_t after = canvas->layoutCount();
        Step(2);
        EXPECT_EQ(canvas->layoutCount(), after) << c.name << ": still laid out frames later";
    }
}

}  // namespace
}  // namespace strike::test
