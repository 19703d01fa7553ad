// Pointer events delivered to UI components by the UI input subsystem (UiInput).
//
// A component that wants presses, clicks or drags also derives from PointerHandler. The event
// goes to the topmost graphic that catches touches under the pointer, then up its parents to the
// first enabled component that takes it: presses and clicks to the first handler whose
// HandlesPress() is true, drags to the first whose HandlesDrag() is true. Positions are screen
// pixels, origin bottom left.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct PointerEvent {
    Vector2 position;       ///< where the pointer is now
    Vector2 pressPosition;  ///< where it went down
    Vector2 delta;          ///< movement since the previous event of this pointer
    int pointerId = -1;     ///< -1 for the primary pointer (mouse), else the finger id
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    virtual void OnPointerDown(const PointerEvent& /*e*/) {}
    virtual void OnPointerUp(const PointerEvent& /*e*/) {}
    /// Down and up on the same handler without a drag in between.
    virtual void OnPointerClick(const PointerEvent& /*e*/) {}
    /// Once the pointer has moved past the drag threshold since it went down.
    virtual void OnBeginDrag(const PointerEvent& /*e*/) {}
    virtual void OnDrag(const PointerEvent& /*e*/) {}
    virtual void OnEndDrag(const PointerEvent& /*e*/) {}

    /// Whether down, up and click stop at this handler.
    virtual bool HandlesPress() const { return true; }
    /// Whether drags stop at this handler.
    virtual bool HandlesDrag() const { return false; }
};

}  // namespace engine
