/*
 * Slides a row of equal-width banners to a target index, chosen by a flick or by the end of a
 * drag. The toggle's value decides which input counts: OnUpdate acts on flicks, the drag handlers
 * on drags. Both lead to StartAutoMove, whose frame task moves the content. OnFirstFrame must have
 * filled the banner list first, because flicks are checked against its size.
 */
#include "samples/BannerScrollViewTest.h"

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "frame/InputManager.h"
#include "engine/scene/TypeRegistry.h"

// The resting offset of -100 puts a banner near the middle of its 195-wide range, so truncation
// picks the nearest one: x = -295 gives 1.51 and x = -380 gives 1.95, both banner 1.
int BannerScrollViewTest::CurrentIndex() const {
    const engine::RectTransform* c = content();
    return c ? static_cast<int>(c->anchoredPosition().x / -BANNER_RANGE_WIDTH) : 0;
}

void BannerScrollViewTest::OnFirstFrame() {
    m_uiRect = GetComponent<engine::RectTransform>();
    if (engine::Toggle* toggle = sceneObject()->GetComponentInChildren<engine::Toggle>()) {
        // The listener holds a Ref and checks it on each call, so a toggle that outlives the view
        // does nothing.
        engine::Ref<BannerScrollViewTest> self(this);
        toggle->AddListener([self](bool value) {
            if (BannerScrollViewTest* view = self.get()) view->OnChangeToggle(value);
        });
        // Applies the toggle's present state, which may differ from the default of
        // m_isFlickScroll.
        OnChangeToggle(toggle->isOn());
    }
    engine::RectTransform* c = content();
    if (!c) return;
    if (auto* layout = c->GetComponent<engine::HorizontalLayoutGroup>()) {
        engine::RectOffset padding = layout->padding();
        padding.left = CONTENT_SPACE;
        padding.right = CONTENT_SPACE;
        layout->SetPadding(padding);
        layout->SetSpacing(static_cast<float>(CONTENT_SPACE));
    }
    m_bannerList.clear();
    for (engine::Transform* child : c->transform()->children()) m_bannerList.emplace_back(child->sceneObject());
    // Three banners give 5 + 3 × 195 = 590: three widths of 190 and four gaps of 5.
    c->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                 static_cast<float>(CONTENT_SPACE) + BANNER_RANGE_WIDTH * static_cast<float>(m_bannerList.size()));
}

void BannerScrollViewTest::OnChangeToggle(bool value) {
    m_isFlickScroll = value;
    if (auto* image = GetComponent<engine::Image>()) image->SetRaycastTarget(!m_isFlickScroll);
}

void BannerScrollViewTest::OnUpdate() {
    // Flicks during a slide are dropped; the index would otherwise come from a position between
    // two banners.
    if (!m_isFlickScroll || IsAutoMove()) return;
    const BaseSystem::InputManager* input = BaseSystem::InputManager::instance();
    const engine::RectTransform* rect = m_uiRect.get();
    if (!input || !rect || !content()) return;
    const int direction = input->GetFlickAngleType(*rect, 2, true);
    if (direction < 0) return;
    const int index = CurrentIndex();
    if (direction == 1 && index + 1 < bannerCount()) StartAutoMove(index + 1);       // to the left: next
    else if (direction == 0 && index - 1 >= 0) StartAutoMove(index - 1);             // to the right: previous
}

void BannerScrollViewTest::StartAutoMove(int index) {
    // Two running tasks would both write the content's position.
    StopAutoMove();
    m_autoMoveTask = StartTask(Co_AutoMove(index));
}

void BannerScrollViewTest::StopAutoMove() {
    if (m_autoMoveTask.IsRunning()) StopTask(m_autoMoveTask);
    m_autoMoveTask.Reset();
}

engine::FrameTask BannerScrollViewTest::Co_AutoMove(int index) {
    engine::RectTransform* c = content();
    if (!c) co_return;
    const engine::Vector2 start = c->anchoredPosition();
    const engine::Vector2 end(static_cast<float>(index) * -BANNER_RANGE_WIDTH + START_POSITION_X, start.y);
    float elapsed = 0.0f;
    for (;;) {
        elapsed += engine::Time::FrameTime();
        // Fetched again after every wait, since the content may have gone in the meantime.
        if (!(c = content())) co_return;
        if (elapsed >= AUTO_MOVE_TIME) {
            c->SetAnchoredPosition(end);
            m_autoMoveTask.Reset();
            co_return;
        }
        // From -100 to -295, 0.05 s of 0.2 s is a quarter of the way: x = -148.75.
        c->SetAnchoredPosition(start + (end - start) * (elapsed / AUTO_MOVE_TIME));
        co_await engine::NextFrame{};
    }
}

void BannerScrollViewTest::OnBeginDrag(const engine::PointerEvent& e) {
    ScrollRect::OnBeginDrag(e);
    // A slide still running would pull the content away from the finger.
    if (!m_isFlickScroll) StopAutoMove();
}

void BannerScrollViewTest::OnEndDrag(const engine::PointerEvent& e) {
    ScrollRect::OnEndDrag(e);
    if (!m_isFlickScroll) StartAutoMove(CurrentIndex());
}

void BannerScrollViewTest::Reflect(engine::TypeBuilder<BannerScrollViewTest>& t) { ReflectScrollRect(t); }
