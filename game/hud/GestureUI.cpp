/*
 * Drives a hand image along a closed curve from a single endless task. Co_Anim turns elapsed time
 * into a fraction of the loop, and the stateless PositionAt turns that fraction into a point.
 * OnFirstFrame starts the task only for a positive loop time, since Co_Anim divides by it.
 */
#include "game/hud/GestureUI.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/TypeRegistry.h"

using engine::Vector2;

Vector2 GestureUI::PositionAt(float t, Vector2 width, Vector2 offset) {
    constexpr float TWO_PI = 6.2831855f;
    float left = -width.x / 2, right = width.x / 2, top = width.y / 2, bottom = -width.y / 2;
    float x = left + (right - left) * (std::sin(TWO_PI * t) + 1.0f) / 2.0f;
    // Twice the x frequency gives the crossing path. At t = 0 both sines are 0, the centre; at t =
    // 0.125 this one peaks, so y is at the bottom.
    float y = top + (bottom - top) * (std::sin(2.0f * TWO_PI * t) + 1.0f) / 2.0f;
    return Vector2{x, y} + offset;
}

void GestureUI::OnFirstFrame() {
    if (m_loopTime <= 0.0f) {
        engine::Log::Warning("GestureUI on \"" + sceneObject()->path() + "\": m_loopTime must be above 0; the hint stays still");
        return;
    }
    StartTask(Co_Anim());
}

engine::FrameTask GestureUI::Co_Anim() {
    float elapsed = 0.0f;
    for (;;) {
        if (engine::RectTransform* hand = m_hand.get()) hand->SetAnchoredPosition(PositionAt(elapsed / m_loopTime, m_width, m_offset));
        elapsed += engine::Time::FrameTime();
        // Keeping the overshoot (1.02 of a 1-second loop becomes 0.02) stops the timing from
        // drifting.
        if (elapsed >= m_loopTime) elapsed -= m_loopTime;
        co_await engine::NextFrame{};
    }
}

void GestureUI::Reflect(engine::TypeBuilder<GestureUI>& t) {
    t.Field("m_loopTime", &GestureUI::m_loopTime).Field("m_offset", &GestureUI::m_offset).Field("m_width", &GestureUI::m_width).Field("m_hand", &GestureUI::m_hand);
}
