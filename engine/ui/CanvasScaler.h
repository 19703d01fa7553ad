// CanvasScaler: chooses the factor between canvas units and screen pixels of a root canvas.
//
// ScaleWithScreenSize with MatchWidthOrHeight blends the width and height ratios of the screen to
// the reference resolution logarithmically: factor = exp(lerp(ln(w / refW), ln(h / refH), match));
// 0 matches the width, 1 the height. With Expand the factor is the smaller ratio, so the whole
// reference rectangle fits on the screen at any shape, portrait or landscape, and the canvas is
// at least the reference size both ways. ConstantPixelSize uses m_scaleFactor as it stands.
//
// With m_safeArea the canvas covers the device's safe area (the screen less a notch, rounded
// corners or system bars) instead of the whole screen, and its factor is measured on that area.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Reflect.h"

namespace engine {

enum class ScaleMode : int { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode : int { MatchWidthOrHeight = 0, Expand = 1 };

class CanvasScaler : public Component {
public:
    ScaleMode m_uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 m_referenceResolution{720, 1280};  ///< canvas units the design was made for
    ScreenMatchMode m_screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_matchWidthOrHeight = 0.0f;         ///< 0 follow the width .. 1 follow the height
    bool m_safeArea = false;                   ///< the canvas covers the safe area only
    float m_scaleFactor = 1.0f;                ///< the factor in ConstantPixelSize mode

    static void Reflect(TypeBuilder<CanvasScaler>& t);

    /// The factor for the current screen size.
    float scaleFactor() const;
    /// The factor for a canvas area of that size in pixels (see LayoutArea).
    float ScaleFactorFor(Vector2 areaSize) const;
    /// The part of a screen of that size the canvas covers, pixels from the bottom left: the whole
    /// screen, or with m_safeArea the device's safe area (when the size is the device's screen).
    Rect LayoutArea(Vector2 screenSize) const;
    /// The ScaleWithScreenSize formula; a non-positive size or reference gives 1.
    static float ComputeScaleFactor(Vector2 screenSize, Vector2 reference, float match);
    /// The Expand formula: the smaller of the two ratios; a non-positive size or reference gives 1.
    static float ComputeExpandFactor(Vector2 screenSize, Vector2 reference);
};

}  // namespace engine
