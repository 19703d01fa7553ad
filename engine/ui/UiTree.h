// Internal: the depth-first walk over a canvas's UI objects in drawing order, carrying the
// canvas-group alpha, the touch switches and the mask clip down the hierarchy. Hit testing and
// drawing share it so that what is drawn is what takes touches.
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"

namespace engine::detail {

struct UiWalkState {
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;
    bool clipped = false;
    Rect clip;  ///< screen pixels, when clipped
};

inline Rect IntersectRects(const Rect& a, const Rect& b) {
    float x0 = a.x > b.x ? a.x : b.x;
    float y0 = a.y > b.y ? a.y : b.y;
    float x1 = a.xMax() < b.xMax() ? a.xMax() : b.xMax();
    float y1 = a.yMax() < b.yMax() ? a.yMax() : b.yMax();
    return Rect(x0, y0, x1 > x0 ? x1 - x0 : 0.0f, y1 > y0 ? y1 - y0 : 0.0f);
}

inline bool Usable(const Component* c) { return c->isAlive() && c->enabled(); }

/// Applies the groups and masks of one object to the state it hands to its graphics and children.
inline void EnterObject(const SceneObject* o, UiWalkState& s) {
    for (const auto& c : o->components()) {
        if (!Usable(c.get())) continue;
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) {
            if (g->m_ignoreParentGroups) {
                s.alpha = g->m_alpha;
                s.blocksRaycasts = g->m_blocksRaycasts;
                s.interactable = g->m_interactable;
            } else {
                s.alpha *= g->m_alpha;
                s.blocksRaycasts = s.blocksRaycasts && g->m_blocksRaycasts;
                s.interactable = s.interactable && g->m_interactable;
            }
        } else if (auto* m = dynamic_cast<const RectMask2D*>(c.get())) {
            Rect r = m->clipRect();
            s.clip = s.clipped ? IntersectRects(s.clip, r) : r;
            s.clipped = true;
        }
    }
}

/// Calls fn(graphic, state) for every enabled graphic of an active object and its active
/// descendants, parents before children, earlier siblings before later ones.
template <class Fn>
void WalkUi(const SceneObject* o, UiWalkState s, Fn& fn) {
    if (!o->activeSelf() || !o->isAlive()) return;
    EnterObject(o, s);
    for (const auto& c : o->components())
        if (Usable(c.get()))
            if (auto* g = dynamic_cast<Graphic*>(c.get())) fn(g, s);
    for (const Transform* child : o->transform()->children()) WalkUi(child->sceneObject(), s, fn);
}

}  // namespace engine::detail
