/*
 * Moves the content rectangle with one pointer's drag and tells the listeners afterwards.
 * OnBeginDrag records the pointer and the content's position, and later events count only while
 * that drag is active and come from the same pointer. Each move is computed from the recorded
 * start and then, in Clamped mode, corrected against the viewport.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void ScrollRect::RemoveAllListeners() {
    m_onBeginDrag.clear();
    m_onDrag.clear();
    m_onEndDrag.clear();
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
    if (!isActiveAndEnabled()) return;
    m_dragging = true;
    m_dragPointer = e.pointerId;
    // Must be read before MoveContent, which places the content relative to it.
    if (RectTransform* c = m_content.get()) m_contentStart = c->anchoredPosition();
    MoveContent(e);
    for (auto& fn : m_onBeginDrag) fn(e);
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    if (!m_dragging || e.pointerId != m_dragPointer) return;
    MoveContent(e);
    for (auto& fn : m_onDrag) fn(e);
}

void ScrollRect::OnEndDrag(const PointerEvent& e) {
    if (!m_dragging || e.pointerId != m_dragPointer) return;
    MoveContent(e);
    // Cleared before the listeners run, so isDragging() is already false inside them.
    m_dragging = false;
    for (auto& fn : m_onEndDrag) fn(e);
}

// Disabling drops the drag without calling the end listeners; later events of that pointer are
// then ignored.
void ScrollRect::OnDisable() { m_dragging = false; }

void ScrollRect::MoveContent(const PointerEvent& e) {
    RectTransform* c = m_content.get();
    if (!m_followDrag || !c) return;
    // Screen pixels to the content's anchored-position units: the scale of its parent.
    Vector3 s = c->transform()->parent() ? c->transform()->parent()->lossyScale() : Vector3::One();
    float sx = std::fabs(s.x) > 0.0f ? s.x : 1.0f, sy = std::fabs(s.y) > 0.0f ? s.y : 1.0f;
    // The whole movement since the press, not the last step, so clamping and rounding do not add
    // up from event to event.
    Vector2 moved = e.position - e.pressPosition;
    Vector2 p = m_contentStart;
    if (m_horizontal) p.x += moved.x / sx;
    if (m_vertical) p.y += moved.y / sy;
    c->SetAnchoredPosition(p);
    if (m_movementType == MovementType::Clamped) ClampContent();
}

void ScrollRect::ClampContent() {
    RectTransform* c = m_content.get();
    RectTransform* view = m_viewport ? m_viewport.get() : sceneObject()->GetComponent<RectTransform>();
    if (!c || !view) return;
    // Both rectangles are in world space, so the shift is divided by the parent's scale before it
    // is applied. With a view from 0 to 100 and content from 20 to 220, the gap at the left gives
    // a shift of -20.
    Rect v = view->worldRect(), r = c->worldRect();
    Vector3 s = c->transform()->parent() ? c->transform()->parent()->lossyScale() : Vector3::One();
    Vector2 shift;  // screen pixels
    if (m_horizontal) {
        if (r.width <= v.width) shift.x = v.xMin() - r.xMin();
        else if (r.xMin() > v.xMin()) shift.x = v.xMin() - r.xMin();
        else if (r.xMax() < v.xMax()) shift.x = v.xMax() - r.xMax();
    }
    if (m_vertical) {
        // Content shorter than the view is held at the top edge, while narrower content is held at
        // the left.
        if (r.height <= v.height) shift.y = v.yMax() - r.yMax();
        else if (r.yMin() > v.yMin()) shift.y = v.yMin() - r.yMin();
        else if (r.yMax() < v.yMax()) shift.y = v.yMax() - r.yMax();
    }
    if (shift.x != 0.0f || shift.y != 0.0f)
        c->SetAnchoredPosition(c->anchoredPosition() + Vector2(shift.x / (s.x != 0 ? s.x : 1), shift.y / (s.y != 0 ? s.y : 1)));
}

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) { ReflectScrollRect(t); }

}  // namespace engine
