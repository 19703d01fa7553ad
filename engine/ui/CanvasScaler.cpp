/*
 * Works out how many screen pixels one canvas unit takes and which part of the screen the canvas
 * covers. scaleFactor() passes the current screen through LayoutArea and then ScaleFactorFor,
 * which picks a formula from the mode fields. Nothing is cached, so a changed field counts from
 * the next call.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
    t.Field("m_uiScaleMode", &CanvasScaler::m_uiScaleMode)
     .Field("m_referenceResolution", &CanvasScaler::m_referenceResolution)
     .Field("m_screenMatchMode", &CanvasScaler::m_screenMatchMode)
     .Field("m_matchWidthOrHeight", &CanvasScaler::m_matchWidthOrHeight)
     .Field("m_safeArea", &CanvasScaler::m_safeArea)
     .Field("m_scaleFactor", &CanvasScaler::m_scaleFactor);
}

float CanvasScaler::scaleFactor() const {
    const Rect area = LayoutArea(Canvas::ScreenSize());
    return ScaleFactorFor({area.width, area.height});
}

float CanvasScaler::ScaleFactorFor(Vector2 area) const {
    if (m_uiScaleMode == ScaleMode::ConstantPixelSize) return m_scaleFactor > 0.0f ? m_scaleFactor : 1.0f;
    if (m_screenMatchMode == ScreenMatchMode::Expand) return ComputeExpandFactor(area, m_referenceResolution);
    return ComputeScaleFactor(area, m_referenceResolution, m_matchWidthOrHeight);
}

Rect CanvasScaler::LayoutArea(Vector2 screen) const {
    const Rect whole{0, 0, screen.x, screen.y};
    // The safe area is used only for the device's own screen size; another size gets the whole
    // rectangle.
    if (!m_safeArea || !(screen == Canvas::ScreenSize())) return whole;
    const Rect safe = Canvas::SafeArea();
    // The half pixel absorbs rounding: a right edge at 1080.4 still passes on a 1080 pixel screen,
    // while an empty or overhanging area falls back to the whole screen.
    const bool inside = safe.width > 0 && safe.height > 0 && safe.x >= 0 && safe.y >= 0 &&
                        safe.xMax() <= screen.x + 0.5f && safe.yMax() <= screen.y + 0.5f;
    return inside ? safe : whole;
}

float CanvasScaler::ComputeExpandFactor(Vector2 screen, Vector2 ref) {
    if (!(screen.x > 0 && screen.y > 0 && ref.x > 0 && ref.y > 0)) return 1.0f;
    // 1440 x 1280 against 720 x 1280 gives the ratios 2 and 1, so the factor is 1.
    return std::min(screen.x / ref.x, screen.y / ref.y);
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen, Vector2 ref, float match) {
    if (!(screen.x > 0 && screen.y > 0 && ref.x > 0 && ref.y > 0)) return 1.0f;
    // Blending the logarithms keeps the result symmetric: doubling the width and halving the
    // height at match 0.5 gives 1, which a plain average of the ratios would not.
    float lw = std::log2(screen.x / ref.x);
    // 1440 x 1280 against 720 x 1280 gives logarithms 1 and 0; match 0.5 blends them to 0.5, a
    // factor of about 1.41.
    float lh = std::log2(screen.y / ref.y);
    return std::exp2(LerpUnclamped(lw, lh, Clamp01(match)));
}

}  // namespace engine
