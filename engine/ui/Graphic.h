// Graphic: the base of everything a canvas draws (Image, Text): a colour with alpha and whether
// it catches touches.
//
// A graphic is drawn and hit-tested while it is enabled and its object is active in the
// hierarchy; hiding an object hides its children with it. Its colour is multiplied by the alpha
// of the CanvasGroups above it; RectMask2D components above it clip it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Reflect.h"

namespace engine {

class Canvas;
class RectTransform;
class UiDrawList;

class Graphic : public Component {
public:
    Color m_color = Color::White();
    bool m_raycastTarget = true;  ///< catches touches (hit tests find it)

    /// Registers the fields every graphic shares; derived types call it from their Reflect.
    template <class T>
    static void ReflectGraphic(TypeBuilder<T>& t) {
        t.Field("m_color", &Graphic::m_color).Field("m_raycastTarget", &Graphic::m_raycastTarget);
    }

    Color color() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    /// Keeps red, green and blue; replaces alpha.
    void SetAlpha(float a) { m_color.a = a; }
    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool on) { m_raycastTarget = on; }

    RectTransform* rectTransform() const;
    /// The root canvas this graphic belongs to, or nullptr outside any canvas.
    Canvas* canvas() const;
    /// Whether a screen point hits this graphic's rectangle (masks and groups are the caller's).
    virtual bool Raycast(Vector2 screenPoint) const;
    /// Appends this graphic's quads (world = screen pixels) with its colour times `alpha`.
    virtual void Populate(UiDrawList& /*list*/, float /*alpha*/) {}
};

}  // namespace engine
