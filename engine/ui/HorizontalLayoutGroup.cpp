/*
 * Lines up the active children of an object in a row by writing their anchors, size and position.
 * PreferredWidth and Arrange visit children through the same helper, so the measured width matches
 * the row that is placed. The setters mark the layout as changed and lay out at once; enabling,
 * disabling and destroying only mark it.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void HorizontalLayoutGroup::Reflect(TypeBuilder<HorizontalLayoutGroup>& t) {
    t.Field("m_padding", &HorizontalLayoutGroup::m_padding)
     .Field("m_spacing", &HorizontalLayoutGroup::m_spacing)
     .Field("m_childAlignment", &HorizontalLayoutGroup::m_childAlignment)
     .Field("m_reverseArrangement", &HorizontalLayoutGroup::m_reverseArrangement);
}

namespace {
// Skips children that are switched off themselves or have no RectTransform; they take neither
// width nor spacing. In reverse, three children are visited as 2, 1, 0.
template <class Fn>
void ForEachChild(const SceneObject* o, bool reverse, Fn fn) {
    const auto& kids = o->transform()->children();
    int n = static_cast<int>(kids.size());
    for (int k = 0; k < n; ++k) {
        const Transform* t = kids[static_cast<size_t>(reverse ? n - 1 - k : k)];
        if (!t->sceneObject()->activeSelf()) continue;
        if (auto* rt = t->sceneObject()->GetComponent<RectTransform>()) fn(rt);
    }
}
}  // namespace

void HorizontalLayoutGroup::SetPadding(RectOffset p) {
    m_padding = p;
    RectTransform::MarkLayoutChanged();
    if (auto* rt = GetComponent<RectTransform>()) rt->ApplyLayout();
}

void HorizontalLayoutGroup::SetSpacing(float s) {
    m_spacing = s;
    RectTransform::MarkLayoutChanged();
    if (auto* rt = GetComponent<RectTransform>()) rt->ApplyLayout();
}

// Whether the group arranges its children changes with these: the canvas pass lays out again.
void HorizontalLayoutGroup::OnEnable() { RectTransform::MarkLayoutChanged(); }
void HorizontalLayoutGroup::OnDisable() { RectTransform::MarkLayoutChanged(); }
void HorizontalLayoutGroup::OnDestroy() { RectTransform::MarkLayoutChanged(); }

float HorizontalLayoutGroup::PreferredWidth() const {
    float w = static_cast<float>(m_padding.horizontal());
    int count = 0;
    ForEachChild(sceneObject(), false, [&](RectTransform* c) {
        w += c->size().x;
        ++count;
    });
    // Spacing lies only between neighbours: widths 100 and 50, padding 10 on both sides and
    // spacing 5 make 175.
    if (count > 1) w += m_spacing * static_cast<float>(count - 1);
    return w;
}

void HorizontalLayoutGroup::Arrange() {
    SceneObject* o = sceneObject();
    RectTransform* self = o ? o->GetComponent<RectTransform>() : nullptr;
    if (!self) return;
    Vector2 size = self->size();
    // Children are anchored to the group's upper-left corner, so their anchored positions are
    // offsets from it: x to the right, y downward negative.
    float free = size.x - PreferredWidth();
    // A 300 wide group with a 175 wide row has 125 free; with AnchorX at 0.5 the row starts at 10
    // + 62.5 = 72.5. A row that is too wide makes free negative and spills over by the same share.
    float x = static_cast<float>(m_padding.left) + free * AnchorX(m_childAlignment);
    float innerHeight = size.y - static_cast<float>(m_padding.vertical());
    float ay = AnchorY(m_childAlignment);
    ForEachChild(o, m_reverseArrangement, [&](RectTransform* c) {
        Vector2 cs = c->size();  // kept: with the anchors collapsed to a point the size change is the size
        c->m_sizeDelta = cs;
        // An ay of 1 leaves just the top padding, 0 moves the child down to the bottom padding.
        float topOffset = static_cast<float>(m_padding.top) + (innerHeight - cs.y) * (1.0f - ay);
        c->m_anchorMin = {0, 1};
        c->m_anchorMax = {0, 1};
        // The position is that of the pivot, not the corner: x 72.5, width 100 and pivot 0.5 give
        // 122.5.
        c->m_anchoredPosition = {x + cs.x * c->m_pivot.x, -topOffset - cs.y * (1.0f - c->m_pivot.y)};
        x += cs.x + m_spacing;
    });
}

}  // namespace engine
