// SafeAreaPadding: keeps the UI rectangle on its object inside the device's safe area (the part
// of the display free of notches, rounded corners and system bars), and applies it again
// whenever the device orientation changes to another known orientation.
//
// The rectangle's anchors become the safe area as shares of the screen, with zero size change
// and position, so it covers exactly the safe area of a parent that covers the whole screen.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/platform/Device.h"
#include "engine/scene/Reflect.h"

namespace engine {
class RectTransform;
}

namespace BaseSystem {

class SafeAreaPadding : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<SafeAreaPadding>&) {}

    /// Anchors of a safe area (pixels, origin bottom left) on a screen of `screen` pixels; false
    /// (anchors untouched) for a screen without area.
    static bool CalcAnchors(engine::Rect safeArea, engine::Vector2 screen, engine::Vector2& anchorMin,
                            engine::Vector2& anchorMax);
    /// Fits the rectangle to the device safe area relative to the screen size.
    void ApplySafeArea();
    /// The same relative to the display's current resolution.
    void ApplySafeAreaInspector();
    /// Makes the rectangle cover its whole parent.
    void ApplyCanvas();

    engine::DeviceOrientation appliedOrientation() const { return m_deviceOrientation; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    void Apply(engine::Vector2 reference);

    engine::DeviceOrientation m_deviceOrientation = engine::DeviceOrientation::Unknown;
    engine::Ref<engine::RectTransform> m_uiRect;
};

}  // namespace BaseSystem
