#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/ui/Canvas.h"

namespace engine {

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
    t.Field("m_uiScaleMode", &CanvasScaler::m_uiScaleMode)
     .Field("m_referenceResolution", &CanvasScaler::m_referenceResolution)
     .Field("m_matchWidthOrHeight", &CanvasScaler::m_matchWidthOrHeight)
     .Field("m_scaleFactor", &CanvasScaler::m_scaleFactor);
}

float CanvasScaler::scaleFactor() const { return ScaleFactorFor(Canvas::ScreenSize()); }

float CanvasScaler::ScaleFactorFor(Vector2 screen) const {
    if (m_uiScaleMode == ScaleMode::ConstantPixelSize) return m_scaleFactor > 0.0f ? m_scaleFactor : 1.0f;
    return ComputeScaleFactor(screen, m_referenceResolution, m_matchWidthOrHeight);
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen, Vector2 ref, float match) {
    if (!(screen.x > 0 && screen.y > 0 && ref.x > 0 && ref.y > 0)) return 1.0f;
    // Blending the logarithms keeps the result symmetric: doubling the width and halving the
    // height at match 0.5 gives 1, which a plain average of the ratios would not.
    float lw = std::log2(screen.x / ref.x);
    float lh = std::log2(screen.y / ref.y);
    return std::exp2(LerpUnclamped(lw, lh, Clamp01(match)));
}

}  // namespace engine
