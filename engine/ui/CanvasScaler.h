// CanvasScaler: chooses the factor between canvas units and screen pixels of a root canvas.
//
// ScaleWithScreenSize blends the width and height ratios of the screen to the reference
// resolution logarithmically: factor = exp(lerp(ln(w / refW), ln(h / refH), match)); 0 matches
// the width, 1 the height. ConstantPixelSize uses m_scaleFactor as it stands.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

enum class ScaleMode : int { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class CanvasScaler : public Component {
public:
    ScaleMode m_uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 m_referenceResolution{720, 1280};  ///< canvas units the design was made for
    float m_matchWidthOrHeight = 0.0f;         ///< 0 follow the width .. 1 follow the height
    float m_scaleFactor = 1.0f;                ///< the factor in ConstantPixelSize mode

    static void Reflect(TypeBuilder<CanvasScaler>& t);

    /// The factor for the current screen size.
    float scaleFactor() const;
    /// The factor for a screen of that size in pixels.
    float ScaleFactorFor(Vector2 screenSize) const;
    /// The ScaleWithScreenSize formula; a non-positive size or reference gives 1.
    static float ComputeScaleFactor(Vector2 screenSize, Vector2 reference, float match);
};

}  // namespace engine
