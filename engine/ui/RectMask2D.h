// RectMask2D: clips the drawing and the hit tests of everything below it to its own rectangle,
// shrunk by a padding on each side.
//
// The clip is axis aligned in screen pixels (the bounds of a rotated rectangle); nested masks
// intersect. Padding is in canvas units of the mask's object, scaled to pixels by its scale.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Reflect.h"

namespace engine {

class RectMask2D : public Component {
public:
    Vector4 m_padding;  ///< x left, y bottom, z right, w top; positive values shrink the clip

    static void Reflect(TypeBuilder<RectMask2D>& t);

    Vector4 padding() const { return m_padding; }
    void SetPadding(Vector4 p) { m_padding = p; }
    /// The clip in screen pixels (may have zero size when the padding is larger than the rect).
    Rect clipRect() const;
};

}  // namespace engine
