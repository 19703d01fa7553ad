// UiHitTest: the component that lets a root canvas take touches, and the hit-test queries.
//
// A root canvas is hit-tested only while an enabled UiHitTest sits on its object. RaycastAll
// lists the graphics under a screen point that catch touches, topmost first: canvases by
// descending sort order, within a canvas later siblings (drawn later) before earlier ones and
// children before their parents. A graphic is left out when a RectMask2D above it clips the
// point away or a CanvasGroup above it does not block raycasts.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Reflect.h"

namespace engine {

class Graphic;

class UiHitTest : public Component {
public:
    static void Reflect(TypeBuilder<UiHitTest>&) {}

    /// Graphics under `screenPoint` (pixels, origin bottom left), topmost first; clears `out`.
    static void RaycastAll(Vector2 screenPoint, std::vector<Graphic*>& out);
    /// The topmost graphic under the point, or nullptr.
    static Graphic* RaycastTop(Vector2 screenPoint);
    /// Whether any graphic that catches touches is under the point.
    static bool IsPointerOverUi(Vector2 screenPoint);
};

}  // namespace engine
