/*
 * Turns the display width into a ratio against a fixed reference width and scales the element
 * evenly by it. CalcScreenRatio is static, so other widgets can use the ratio without owning this
 * component.
 */
#include "game/hud/StretchScreen.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Device.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/TypeRegistry.h"

float StretchScreen::CalcScreenRatio(float min, float max) {
    // Stays in place when there is no Device subsystem, giving a ratio of 1 before the bounds.
    float width = REFERENCE_WIDTH;
    if (auto* device = engine::Engine::Current().FindSubsystem<engine::Device>()) width = device->state().currentResolution.x;
    float r = width / REFERENCE_WIDTH;
    if (min > 0.0f) r = std::max(r, min);
    if (max > 0.0f) r = std::min(r, max);
    return r;
}

void StretchScreen::Apply() {
    if (!GetComponent<engine::RectTransform>()) return;
    float r = CalcScreenRatio(m_min, m_max);
    transform()->SetLocalScale({r, r, r});
}

void StretchScreen::ResetSize() { transform()->SetLocalScale({1, 1, 1}); }

void StretchScreen::Reflect(engine::TypeBuilder<StretchScreen>& t) {
    t.Field("m_min", &StretchScreen::m_min).Field("m_max", &StretchScreen::m_max);
}
