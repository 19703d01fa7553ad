// Hit testing: which graphics a screen point finds, in which order, and what hides them.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace strike::test {
namespace {

// Builds small canvases through the UI fixture and asks UiHitTest which graphics lie under a
// screen point, in pixels from the bottom left. Hits gathers the full front-to-back list for order
// checks; the other tests ask for the topmost graphic or just whether there is one. Each test
// changes one condition at a time on the same objects, so a later check depends on the state left
// by the earlier ones.
class HitTest : public UiFixture {
protected:
    std::vector<Graphic*> Hits(Vector2 p) {
        std::vector<Graphic*> out;
        UiHitTest::RaycastAll(p, out);
        return out;
    }
};

TEST_F(HitTest, HigherSortOrderThenLaterSiblingThenChildComeFirst) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 10);
    Image* back = MakeImage("Back", low->sceneObject(), {400, 400});
    Image* front = MakeImage("Front", low->sceneObject(), {400, 400});
    Image* child = MakeImage("Child", back->sceneObject(), {100, 100});
    Image* top = MakeImage("Top", high->sceneObject(), {50, 50});
    // The canvas created first with the higher order still wins; creation order only breaks ties.
    EXPECT_EQ(Hits({360, 640}), (std::vector<Graphic*>{top, front, child, back}));
    // The 400-unit squares span x 160..560 and y 440..840, so they contain this point; Child, at x
    // 310..410, and the smaller Top do not.
    EXPECT_EQ(Hits({200, 500}), (std::vector<Graphic*>{front, back}));
    EXPECT_TRUE(Hits({10, 10}).empty());
    EXPECT_FALSE(UiHitTest::IsPointerOverUi({10, 10}));

    // An order of -1 falls below Low's 0, so Top moves from first to last.
    high->SetSortOrder(-1);
    EXPECT_EQ(Hits({360, 640}).back(), top);
    high->SetEnabled(false);
    EXPECT_EQ(Hits({360, 640}).size(), 3u);
}

TEST_F(HitTest, CatchesTouchesOffHiddenObjectsAndCanvasesWithoutHitTestAreSkipped) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* under = MakeImage("Under", canvas->sceneObject(), {400, 400});
    Image* over = MakeImage("Over", canvas->sceneObject(), {400, 400});
    over->SetRaycastTarget(false);
    EXPECT_EQ(UiHitTest::RaycastTop({360, 640}), under);

    under->sceneObject()->SetActive(false);
    EXPECT_FALSE(UiHitTest::IsPointerOverUi({360, 640}));
    under->sceneObject()->SetActive(true);
    under->SetEnabled(false);
    EXPECT_FALSE(UiHitTest::IsPointerOverUi({360, 640}));
    // Under must be hittable again here, or the last check would pass without testing the canvas's
    // UiHitTest component.
    under->SetEnabled(true);

    canvas->sceneObject()->GetComponent<UiHitTest>()->SetEnabled(false);
    EXPECT_FALSE(UiHitTest::IsPointerOverUi({360, 640}));
}

TEST_F(HitTest, MaskPaddingClipsAndGroupsStopBlocking) {
    Canvas* canvas = MakeCanvas("Canvas");
    // A 400 × 100 gauge centred on the screen: x 160..560; the right padding of 100 leaves 160..460.
    RectTransform* gauge = MakeRect("Gauge", canvas->sceneObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {400, 100}, {});
    auto* mask = gauge->sceneObject()->AddComponent<RectMask2D>();
    mask->SetPadding({0, 0, 100, 0});
    Image* fill = MakeImage("Fill", gauge->sceneObject(), {400, 100});
    EXPECT_EQ(UiHitTest::RaycastTop({450, 640}), fill);
    // 470 is still inside Fill, which reaches 560, so only the mask's padding can reject it.
    EXPECT_EQ(UiHitTest::RaycastTop({470, 640}), nullptr);
    EXPECT_EQ(UiHitTest::RaycastTop({170, 640}), fill);

    // Nested masks intersect: a left padding of 50 on an inner mask cuts 160..210 as well.
    auto* inner = MakeRect("Inner", gauge->sceneObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {});
    inner->sceneObject()->AddComponent<RectMask2D>()->SetPadding({50, 0, 0, 0});
    fill->transform()->SetParent(inner->transform(), false);
    inner->ApplyLayout();
    EXPECT_EQ(UiHitTest::RaycastTop({200, 640}), nullptr);
    EXPECT_EQ(UiHitTest::RaycastTop({300, 640}), fill);
    // The inner mask alone would allow 210..560; the outer one still ends at 460, leaving
    // 210..460.
    EXPECT_EQ(UiHitTest::RaycastTop({470, 640}), nullptr);

    auto* group = gauge->sceneObject()->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    // The same point found Fill before the group was added two levels above it.
    EXPECT_EQ(UiHitTest::RaycastTop({300, 640}), nullptr);
}

TEST_F(HitTest, ScaledCanvasHitsInScreenPixels) {
    m_device->SetScreenSize({1080, 2340});
    Step();
    Canvas* canvas = MakeCanvas("Canvas");
    // 100 units at the lower-left corner: 150 pixels on this screen.
    RectTransform* r = MakeRect("Corner", canvas->sceneObject(), {0, 0}, {0, 0}, {0, 0}, {100, 100}, {});
    Image* img = r->sceneObject()->AddComponent<Image>();
    // 140 lies beyond the unscaled 100 units, so this hit needs the factor 1080 / 720 = 1.5.
    EXPECT_EQ(UiHitTest::RaycastTop({140, 140}), img);
    EXPECT_EQ(UiHitTest::RaycastTop({160, 140}), nullptr);
}

}  // namespace
}  // namespace strike::test
