// RectTransform: a UI object's rectangle, laid out against its parent's rectangle by anchors,
// pivot, size change and anchored position.
//
// Units are canvas units; on an overlay canvas the canvas root carries the scaler's factor as its
// scale, so world positions of UI objects are screen pixels (origin bottom left). The layout owns
// the x and y of the object's Transform local position (z is kept): it is the pivot's place in the
// parent's rectangle. Local rotation and scale stay the Transform's own.
//
//   anchor reference = parent rect min + parent size × (anchorMin + (anchorMax − anchorMin) × pivot)
//   local position   = anchor reference + anchoredPosition
//   size             = parent size × (anchorMax − anchorMin) + sizeDelta
//
// Setters apply the layout at once to this object and its descendants and mark the UI layout
// changed; the UI subsystems lay out every root canvas again (after the device poll and before
// drawing) when something changed since its last layout: a setter or a rectangle or layout group
// added, enabled or removed (LayoutVersion), an object's active flag or parent (the engine's
// hierarchy version), the screen size or the scaler's factor. A direct field write is picked up
// with the next of those, or at once with ApplyLayout(); so is a write to the x and y of a laid-out
// object's local position, which the layout owns.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Reflect.h"

namespace engine {

class RectTransform : public Component {
public:
    enum class Axis : int { Horizontal = 0, Vertical = 1 };

    Vector2 m_anchorMin{0.5f, 0.5f};  ///< lower-left anchor, share of the parent's size
    Vector2 m_anchorMax{0.5f, 0.5f};  ///< upper-right anchor
    Vector2 m_pivot{0.5f, 0.5f};      ///< the point the object turns and scales about, share of own size
    Vector2 m_sizeDelta{100, 100};    ///< size beyond the anchors' span, canvas units
    Vector2 m_anchoredPosition;       ///< pivot offset from the anchor reference, canvas units

    static void Reflect(TypeBuilder<RectTransform>& t);

    Vector2 anchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 v);
    Vector2 pivot() const { return m_pivot; }
    void SetPivot(Vector2 v);
    Vector2 sizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 v);
    Vector2 anchoredPosition() const { return m_anchoredPosition; }
    void SetAnchoredPosition(Vector2 v);
    /// Anchors (0, 0)-(1, 1), zero size change and position: the rectangle covers its parent.
    void StretchToParent();

    /// The rectangle in local units relative to the pivot: (−pivot × size, size).
    Rect rect() const;
    Vector2 size() const { return rect().size(); }
    /// Size of the parent's rectangle (zero without a parent rectangle).
    Vector2 parentSize() const;
    /// Sets the size along one axis to `size` canvas units, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// World corners: bottom-left, top-left, top-right, bottom-right (screen pixels on an overlay).
    void GetWorldCorners(Vector3 corners[4]) const;
    /// Axis-aligned bounds of the world corners (screen pixels on an overlay canvas).
    Rect worldRect() const;
    /// Whether a screen point lies inside the rectangle (exact for rotated rectangles).
    bool ContainsScreenPoint(Vector2 p) const;

    /// The parent object's RectTransform, or nullptr.
    RectTransform* parentRect() const;
    /// Recomputes the local position of this object and lays out its descendants (layout groups
    /// arrange their children first).
    void ApplyLayout();

    void OnCreate() override;
    void OnDestroy() override;

    /// Counts changes that can move laid-out UI (see the top of this file); only grows.
    static uint64_t LayoutVersion();
    static void MarkLayoutChanged();

private:
    void ApplySelf();
};

}  // namespace engine
