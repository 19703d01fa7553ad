/*
 * Computes UI rectangles from anchors and writes the resulting pivot positions into the
 * Transforms. Sizes are not stored: rect() derives them on demand by walking up through the parent
 * rectangles, while positions are pushed down the tree by ApplyLayout. Changes made through the
 * setters also raise a counter shared by all rectangles, which tells other code that a new layout
 * pass is due.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("m_anchorMin", &RectTransform::m_anchorMin)
     .Field("m_anchorMax", &RectTransform::m_anchorMax)
     .Field("m_pivot", &RectTransform::m_pivot)
     .Field("m_sizeDelta", &RectTransform::m_sizeDelta)
     .Field("m_anchoredPosition", &RectTransform::m_anchoredPosition);
}

namespace {
uint64_t g_layoutVersion = 0;
}

uint64_t RectTransform::LayoutVersion() { return g_layoutVersion; }
void RectTransform::MarkLayoutChanged() { ++g_layoutVersion; }

void RectTransform::OnCreate() {
    MarkLayoutChanged();
    ApplyLayout();
}

// Removal counts as a change too, because the remaining siblings may have to move.
void RectTransform::OnDestroy() { MarkLayoutChanged(); }

// Each setter lays this rectangle out at once; the mark has the canvas pass rearrange the rest
// (a layout group around it places its siblings by its size).
void RectTransform::SetAnchorMin(Vector2 v) { m_anchorMin = v; MarkLayoutChanged(); ApplyLayout(); }
void RectTransform::SetAnchorMax(Vector2 v) { m_anchorMax = v; MarkLayoutChanged(); ApplyLayout(); }
void RectTransform::SetPivot(Vector2 v) { m_pivot = v; MarkLayoutChanged(); ApplyLayout(); }
void RectTransform::SetSizeDelta(Vector2 v) { m_sizeDelta = v; MarkLayoutChanged(); ApplyLayout(); }
void RectTransform::SetAnchoredPosition(Vector2 v) { m_anchoredPosition = v; MarkLayoutChanged(); ApplyLayout(); }

void RectTransform::StretchToParent() {
    m_anchorMin = {0, 0};
    m_anchorMax = {1, 1};
    m_sizeDelta = {0, 0};
    m_anchoredPosition = {0, 0};
    MarkLayoutChanged();
    ApplyLayout();
}

// Looks at the direct parent only. An object without a RectTransform in between makes this
// rectangle a root, even if a rectangle exists further up.
RectTransform* RectTransform::parentRect() const {
    if (!sceneObject()) return nullptr;
    Transform* p = sceneObject()->transform()->parent();
    return p ? p->sceneObject()->GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::parentSize() const {
    const RectTransform* p = parentRect();
    return p ? p->size() : Vector2();
}

Rect RectTransform::rect() const {
    Vector2 ps = parentSize();
    // With a parent 800 wide, anchors at 0.25 and 0.75 and a size change of 20, the width is 800 ×
    // 0.5 + 20 = 420; a pivot of 0.5 then puts the left edge at -210.
    Vector2 size{ps.x * (m_anchorMax.x - m_anchorMin.x) + m_sizeDelta.x,
                 ps.y * (m_anchorMax.y - m_anchorMin.y) + m_sizeDelta.y};
    return Rect(-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 ps = parentSize();
    // The size formula of rect() solved for the size change: a width of 300 under an 800 wide
    // parent with anchors 0.25 and 0.75 needs 300 - 400 = -100.
    if (axis == Axis::Horizontal) m_sizeDelta.x = size - ps.x * (m_anchorMax.x - m_anchorMin.x);
    else m_sizeDelta.y = size - ps.y * (m_anchorMax.y - m_anchorMin.y);
    MarkLayoutChanged();
    ApplyLayout();
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    Rect r = rect();
    const Transform* t = transform();
    corners[0] = t->TransformPoint({r.xMin(), r.yMin(), 0});
    corners[1] = t->TransformPoint({r.xMin(), r.yMax(), 0});
    corners[2] = t->TransformPoint({r.xMax(), r.yMax(), 0});
    corners[3] = t->TransformPoint({r.xMax(), r.yMin(), 0});
}

Rect RectTransform::worldRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    // The bounds start from the first corner, not from zero, so a rectangle far from the origin
    // does not stretch to include it. A square of side 100 turned by 45 degrees gives bounds about
    // 141 wide.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = c[i].x < x0 ? c[i].x : x0;
        x1 = c[i].x > x1 ? c[i].x : x1;
        y0 = c[i].y < y0 ? c[i].y : y0;
        y1 = c[i].y > y1 ? c[i].y : y1;
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool RectTransform::ContainsScreenPoint(Vector2 p) const {
    // Back into the local plane: exact for rotation and non-uniform scale. The UI plane is z = 0
    // of the object, and overlay UI has no perspective, so dropping z is the projection.
    Vector3 local = transform()->InverseTransformPoint({p.x, p.y, transform()->position().z});
    Rect r = rect();
    // All four edges are inclusive, so a point on an edge shared by two rectangles is inside both.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void RectTransform::ApplySelf() {
    Transform* t = transform();
    if (!t) return;
    const RectTransform* p = parentRect();
    if (!p) return;  // a root: the canvas places it
    Rect pr = p->rect();
    // Parent coordinates are relative to the parent's own pivot, hence the start at pr.x. For a
    // parent 800 wide with pivot 0.5, pr.x is -400; anchors 0.25 and 0.75 with an own pivot of 0
    // give -400 + 800 × 0.25 = -200.
    Vector2 ref{pr.x + pr.width * (m_anchorMin.x + (m_anchorMax.x - m_anchorMin.x) * m_pivot.x),
                pr.y + pr.height * (m_anchorMin.y + (m_anchorMax.y - m_anchorMin.y) * m_pivot.y)};
    Vector3 lp = t->localPosition();
    Vector3 want{ref.x + m_anchoredPosition.x, ref.y + m_anchoredPosition.y, lp.z};
    // Repeated layout passes leave the Transform untouched when the position already matches.
    if (!(want == lp)) t->SetLocalPosition(want);
}

void RectTransform::ApplyLayout() {
    SceneObject* o = sceneObject();
    if (!o) return;
    // The order matters: this object is placed first, then an enabled group arranges the children,
    // and only then does the recursion lay them out, so it works from what the group has set.
    ApplySelf();
    if (auto* group = o->GetComponent<HorizontalLayoutGroup>())
        if (group->enabled()) group->Arrange();
    // A child without a RectTransform ends the descent, so rectangles below it are not reached
    // from here.
    for (Transform* child : o->transform()->children())
        if (auto* rt = child->sceneObject()->GetComponent<RectTransform>()) rt->ApplyLayout();
}

}  // namespace engine
