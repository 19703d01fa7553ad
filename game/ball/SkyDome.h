// SkyDome: the sky, a half sphere around the pitch whose colour runs from a pale horizon to a
// deeper blue overhead (vertex colours, built once at creation, drawn before everything else).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

class SkyDome : public engine::Component {
public:
    // Settings (scene file).
    float m_radius = 240.0f;
    engine::Color m_horizon{0.80f, 0.88f, 0.96f, 1.0f};
    engine::Color m_zenith{0.24f, 0.46f, 0.82f, 1.0f};
    int m_segments = 24;  ///< around
    int m_rings = 8;      ///< from the horizon up

    static void Reflect(engine::TypeBuilder<SkyDome>& t);
    void OnCreate() override;
};
