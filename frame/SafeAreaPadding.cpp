/*
 * Turns the device's safe area into the anchors of a UI rectangle. The first frame applies it
 * once; after that OnUpdate watches the orientation and applies it again on a change. Both
 * safe-area fits go through Apply and differ only in the size they divide by.
 */
#include "frame/SafeAreaPadding.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace BaseSystem {

using engine::Vector2;

namespace {
const engine::Device* FindDevice(const engine::Component& c) {
    return c.sceneObject() ? c.sceneObject()->engine().FindSubsystem<engine::Device>() : nullptr;
}
}  // namespace

bool SafeAreaPadding::CalcAnchors(engine::Rect safe, Vector2 screen, Vector2& anchorMin, Vector2& anchorMax) {
    // Written as a negated test so that a NaN side is refused as well.
    if (!(screen.x > 0.0f) || !(screen.y > 0.0f)) return false;
    // For example, an area starting at y 100 and 1800 high on a screen 2000 high gives y anchors
    // 0.05 and 0.95.
    anchorMin = {safe.x / screen.x, safe.y / screen.y};
    anchorMax = {(safe.x + safe.width) / screen.x, (safe.y + safe.height) / screen.y};
    return true;
}

void SafeAreaPadding::OnCreate() {
    engine::RectTransform* rect = GetComponent<engine::RectTransform>();
    if (!rect) rect = sceneObject()->AddComponent<engine::RectTransform>();
    m_uiRect = rect;
}

void SafeAreaPadding::OnFirstFrame() { ApplySafeArea(); }

void SafeAreaPadding::OnUpdate() {
    const engine::Device* device = FindDevice(*this);
    if (!device) return;
    engine::DeviceOrientation o = device->state().orientation;
    // An Unknown reading keeps the last applied orientation. As the field starts as Unknown, the
    // first known reading applies the area once more after OnFirstFrame.
    if (o == engine::DeviceOrientation::Unknown || o == m_deviceOrientation) return;
    ApplySafeArea();
    m_deviceOrientation = o;
}

void SafeAreaPadding::Apply(Vector2 reference) {
    engine::RectTransform* rect = m_uiRect.get();
    const engine::Device* device = FindDevice(*this);
    if (!rect || !device) return;
    Vector2 min, max;
    // The anchors are worked out before the rectangle is touched, so a failure leaves its layout
    // as it was.
    if (!CalcAnchors(device->state().safeArea, reference, min, max)) return;
    rect->SetAnchoredPosition({0.0f, 0.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    rect->SetAnchorMin(min);
    rect->SetAnchorMax(max);
}

void SafeAreaPadding::ApplySafeArea() {
    if (const engine::Device* device = FindDevice(*this)) Apply(device->state().screenSize);
}

void SafeAreaPadding::ApplySafeAreaInspector() {
    if (const engine::Device* device = FindDevice(*this)) Apply(device->state().currentResolution);
}

void SafeAreaPadding::ApplyCanvas() {
    if (engine::RectTransform* rect = m_uiRect.get()) rect->StretchToParent();
}

}  // namespace BaseSystem
