// StretchScreen: scales a UI element with the device's screen width, once at creation, and
// offers the screen ratio (display width in pixels / 792, bounded) that the power gauge uses.
#pragma once

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

class StretchScreen : public engine::Component {
public:
    static constexpr float REFERENCE_WIDTH = 792.0f;

    float m_min = 0.0f;  ///< lower bound of the ratio; not applied when 0 or less
    float m_max = 0.0f;  ///< upper bound; not applied when 0 or less (wins over m_min)

    /// Width of the display's current resolution / 792, raised to min and then cut to max when
    /// those are above 0.
    static float CalcScreenRatio(float min = 0.0f, float max = 0.0f);

    void OnCreate() override { Apply(); }
    static void Reflect(engine::TypeBuilder<StretchScreen>& t);

private:
    void Apply();
    void ResetSize();
};
