// Pointer events through the UI input subsystem: scroll view drags in order, toggle clicks,
// and what stops them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace strike::test {
namespace {

class Pointer : public UiFixture {
protected:
    // A 400 × 200 view at the screen centre (x 160..560, y 540..740 on the reference screen)
    // whose image catches touches, with a content rectangle inside it.
    ScrollRect* MakeScrollView() {
        Canvas* canvas = MakeCanvas("Canvas");
        Image* view = MakeImage("View", canvas->sceneObject(), {400, 200});
        RectTransform* content = MakeRect("Content", view->sceneObject(), {0, .5f}, {0, .5f}, {0, .5f}, {800, 200}, {});
        auto* scroll = view->sceneObject()->AddComponent<ScrollRect>();
        scroll->m_content = content;
        scroll->m_vertical = false;
        scroll->AddBeginDragListener([this](const PointerEvent& e) { Record("begin", e); });
        scroll->AddDragListener([this](const PointerEvent& e) { Record("drag", e); });
        scroll->AddEndDragListener([this](const PointerEvent& e) { Record("end", e); });
        return scroll;
    }
    void Record(const char* what, const PointerEvent& e) {
        m_events.push_back(what);
        m_positions.push_back(e.position);
    }
    std::vector<std::string> m_events;
    std::vector<Vector2> m_positions;
};

TEST_F(Pointer, ScrollViewDragNotificationsComeInOrderAndMoveTheContent) {
    ScrollRect* scroll = MakeScrollView();
    RectTransform* content = scroll->content();
    m_device->QueuePointerDown({300, 640});
    m_device->QueuePointerMove({295, 645});  // inside the drag threshold: nothing yet
    m_device->QueuePointerMove({260, 650});
    m_device->QueuePointerMove({200, 650});
    m_device->QueuePointerUp({180, 650});
    Step(2);
    EXPECT_TRUE(m_events.empty());
    EXPECT_EQ(content->anchoredPosition().x, 0.0f);
    Step(1);
    EXPECT_TRUE(scroll->isDragging());
    Step(2);
    EXPECT_EQ(m_events, (std::vector<std::string>{"begin", "drag", "drag", "drag", "end"}));
    EXPECT_EQ(m_positions.front(), Vector2(260, 650));
    EXPECT_EQ(m_positions.back(), Vector2(180, 650));
    EXPECT_FALSE(scroll->isDragging());
    // Horizontal only: the content followed the 120-pixel move to the left and stayed level.
    EXPECT_NEAR(content->anchoredPosition().x, -120.0f, 1e-3f);
    EXPECT_EQ(content->anchoredPosition().y, 0.0f);
}

TEST_F(Pointer, DragOverAChildStartsOnTheViewAndFollowsInCanvasUnitsOnADenseScreen) {
    m_device->SetScreenSize({1080, 2340});
    Step();
    ScrollRect* scroll = MakeScrollView();
    RectTransform* content = scroll->content();
    // A banner inside the content catches the press; the drag bubbles up to the view.
    Image* banner = MakeImage("Banner", content->sceneObject(), {190, 100});
    Vector2 start{banner->transform()->position().x, 1170};
    ASSERT_EQ(UiHitTest::RaycastTop(start), banner);
    m_device->QueuePointerDown(start);
    m_device->QueuePointerMove(start + Vector2(-150, 0));
    m_device->QueuePointerUp(start + Vector2(-150, 0));
    Step(3);
    EXPECT_EQ(m_events, (std::vector<std::string>{"begin", "drag", "end"}));
    EXPECT_NEAR(content->anchoredPosition().x, -100.0f, 1e-3f);  // 150 pixels at a factor of 1.5

    // With follow-drag off the notifications still come, the content stays.
    m_events.clear();
    scroll->m_followDrag = false;
    m_device->QueuePointerDown(start);
    m_device->QueuePointerMove(start + Vector2(-150, 0));
    m_device->QueuePointerUp(start + Vector2(-150, 0));
    Step(3);
    EXPECT_EQ(m_events.size(), 3u);
    EXPECT_NEAR(content->anchoredPosition().x, -100.0f, 1e-3f);
}

TEST_F(Pointer, ClampedContentKeepsCoveringTheView) {
    ScrollRect* scroll = MakeScrollView();  // 800-unit content in a 400-unit view
    scroll->m_movementType = MovementType::Clamped;
    auto drag = [&](float dx) {
        m_device->QueuePointerDown({360, 640});
        m_device->QueuePointerMove({360 + dx, 640});
        m_device->QueuePointerUp({360 + dx, 640});
        Step(3);
    };
    drag(100);  // would open a gap at the left edge
    EXPECT_NEAR(scroll->content()->anchoredPosition().x, 0.0f, 1e-3f);
    drag(-150);
    EXPECT_NEAR(scroll->content()->anchoredPosition().x, -150.0f, 1e-3f);
    drag(-600);  // stops where the content's right edge meets the view's
    EXPECT_NEAR(scroll->content()->anchoredPosition().x, -400.0f, 1e-3f);
}

TEST_F(Pointer, ClampedContentKeepsCoveringTheViewUpAndDown) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* view = MakeImage("View", canvas->sceneObject(), {400, 200});
    RectTransform* content = MakeRect("Content", view->sceneObject(), {.5f, 1}, {.5f, 1}, {.5f, 1}, {400, 600}, {});
    auto* scroll = view->sceneObject()->AddComponent<ScrollRect>();
    scroll->m_content = content;
    scroll->m_horizontal = false;
    scroll->m_movementType = MovementType::Clamped;
    auto drag = [&](float dy) {
        m_device->QueuePointerDown({360, 640});
        m_device->QueuePointerMove({360, 640 + dy});
        m_device->QueuePointerUp({360, 640 + dy});
        Step(3);
    };
    drag(-100);  // would open a gap at the top edge
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);
    drag(150);
    EXPECT_NEAR(content->anchoredPosition().y, 150.0f, 1e-3f);
    drag(600);  // stops where the content's bottom edge meets the view's
    EXPECT_NEAR(content->anchoredPosition().y, 400.0f, 1e-3f);
}

TEST_F(Pointer, ViewThatCatchesNoTouchesIsNotDragged) {
    ScrollRect* scroll = MakeScrollView();
    scroll->GetComponent<Image>()->SetRaycastTarget(false);
    m_device->QueuePointerDown({300, 640});
    m_device->QueuePointerMove({200, 640});
    m_device->QueuePointerUp({200, 640});
    Step(3);
    EXPECT_TRUE(m_events.empty());
    EXPECT_EQ(scroll->content()->anchoredPosition().x, 0.0f);
}

TEST_F(Pointer, ToggleFlipsOnAClickButNotAfterADragOrWhenCovered) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* box = MakeImage("Toggle", canvas->sceneObject(), {100, 100});
    Image* check = MakeImage("Check", box->sceneObject(), {60, 60});
    check->SetRaycastTarget(false);
    auto* toggle = box->sceneObject()->AddComponent<Toggle>();
    toggle->m_graphic = check;
    std::vector<bool> changes;
    toggle->AddListener([&](bool on) { changes.push_back(on); });

    m_device->QueuePointerDown({360, 640});
    m_device->QueuePointerUp({362, 641});
    Step(2);
    EXPECT_EQ(changes, (std::vector<bool>{false}));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled());

    // Released outside: no click.
    m_device->QueuePointerDown({360, 640});
    m_device->QueuePointerUp({600, 100});
    Step(2);
    EXPECT_EQ(changes.size(), 1u);

    // By code: listeners hear a change, not a repeat, and not the silent setter.
    toggle->SetIsOn(true);
    toggle->SetIsOn(true);
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));

    // A touch goes through the same path; a later sibling that catches touches covers the toggle.
    m_device->QueueTouches({Touch{3, TouchPhase::Began, {360, 640}, {}, 1}});
    m_device->QueueTouches({Touch{3, TouchPhase::Ended, {360, 640}, {}, 1}});
    Step(2);
    EXPECT_EQ(changes, (std::vector<bool>{false, true, true}));
    MakeImage("Cover", canvas->sceneObject(), {300, 300});
    m_device->QueuePointerDown({360, 640});
    m_device->QueuePointerUp({360, 640});
    Step(2);
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(Pointer, HandlerDestroyedDuringAGestureIsSkipped) {
    ScrollRect* scroll = MakeScrollView();
    m_device->QueuePointerDown({300, 640});
    m_device->QueuePointerMove({200, 640});
    Step(2);
    ASSERT_EQ(m_events.size(), 2u);
    SceneObject::Destroy(scroll->sceneObject());
    Step(1);
    m_device->QueuePointerUp({150, 640});
    Step(1);
    EXPECT_EQ(m_events.size(), 2u);
}

}  // namespace
}  // namespace strike::test
