// Light: the directional light of the scene (along its object's forward), and RenderSettings:
// the scene-wide ambient colour. The renderer lights with the first active, enabled Light.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Reflect.h"

namespace engine {

class Light : public Component {
public:
    Light();
    ~Light() override;

    Color m_color = Color::White();
    float m_intensity = 1.0f;

    static void Reflect(TypeBuilder<Light>& t);
    /// The light the renderer uses; nullptr when there is none.
    static Light* main();
};

/// Scene-wide lighting values. A "RenderSettings" component in a scene file sets them when created.
struct RenderSettings {
    static Color ambientLight;  ///< added to every lit surface; default a dim blue-grey
};

class RenderSettingsComponent : public Component {
public:
    Color m_ambientLight{0.35f, 0.38f, 0.42f, 1.0f};
    static void Reflect(TypeBuilder<RenderSettingsComponent>& t);
    void OnCreate() override { RenderSettings::ambientLight = m_ambientLight; }
};

}  // namespace engine
