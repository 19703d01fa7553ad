// RenderManager: converts positions between screen pixels and the app space, the fixed design
// rectangle of BaseScreenSize (1184 x 792 app units) scaled to fit the screen and centred on it.
//
// Screen positions have their origin at the top left, y down; app positions too, with the origin
// at the top-left corner of the base rectangle; native positions are device pixels with the
// origin at the bottom left, y up. The parameters are fixed once, on the converter's first frame,
// from the system manager's screen model; a screen that turns later keeps the old conversion.
// Before that frame the scale is 0 and AppToScreenPosition / MakeScreenRect must not be called.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace BaseSystem {

class RenderManager : public engine::Component {
public:
    /// Creates the object "RenderManager" with this component once; returns the instance.
    static RenderManager* Create();
    static RenderManager* instance() { return sm_instance.get(); }

    /// App units per screen pixel (0 before the first frame).
    static float renderingScale() { return sm_renderingScale; }
    /// The whole screen in app space.
    static engine::Rect renderingRect() { return sm_renderingRect; }
    /// How far, in app units, the screen reaches beyond the base rectangle on the left (x) and top (y).
    static engine::Vector2 offset() { return mOffset; }

    /// Computes the parameters from the system manager's current screen model (done once on the
    /// first frame; callable directly where no frame runs).
    static void UpdateParameter();

    /// App position of a screen position; z is always 0.
    static engine::Vector3 ScreenToAppPosition(engine::Vector3 screenPosition);
    /// Screen position of an app position; z is always 0.
    static engine::Vector3 AppToScreenPosition(engine::Vector3 appPosi);
    static engine::Vector2 AppToScreenPosition(engine::Vector2 appPosi);
    /// App position of a native position (bottom-left origin, y up); z is always 0.
    static engine::Vector3 NativeToAppPosition(engine::Vector3 nativePosi);
    /// Screen rectangle (top-left origin, y down) of the app rectangle (rx, ry, rw, rh).
    static engine::Rect MakeScreenRect(float rx, float ry, float rw, float rh);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<RenderManager> sm_instance;
    static inline float sm_renderingScale = 0.0f;
    static inline engine::Rect sm_renderingRect;
    static inline engine::Vector2 mOffset;
};

}  // namespace BaseSystem
