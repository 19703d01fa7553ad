// Crowd: the spectators on the stands, built once at creation into one mesh drawn at once. Each
// stand is a scaled cube; the crowd fills the face of it that looks most toward the pitch and up,
// in rows up its slope, each spectator a flat body and head turned to the pitch, in a shirt and
// skin colour picked by a fixed seed (the same on every run), with a few seats left empty. A few
// spectators are on a second, small mesh and jump now and then. Nothing here has a collider.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Mesh.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class Transform;
}

class Crowd : public engine::Component {
public:
    // Settings (scene file).
    std::vector<engine::Ref<engine::Transform>> m_stands;
    engine::Ref<engine::Transform> m_movers;  ///< the object (MeshFilter + MeshRenderer) of the jumping few
    engine::Vector3 m_pitchCenter{0, 0, 2};
    float m_rowSpacing = 0.8f;   ///< along a stand's slope
    float m_seatSpacing = 0.62f;  ///< along a stand
    int m_moverCount = 40;
    int m_seed = 7;

    static void Reflect(engine::TypeBuilder<Crowd>& t);

    /// Spectators built (seated and jumping).
    int spectatorCount() const { return m_spectators; }
    int moverCount() const { return static_cast<int>(m_moverBase.size() / VERTS_EACH); }

    void OnCreate() override;
    void OnUpdate() override;

    static constexpr int VERTS_EACH = 8;  ///< two quads: body and head

private:
    std::shared_ptr<engine::Mesh> m_mesh;
    std::shared_ptr<engine::Mesh> m_moverMesh;
    std::vector<engine::Vector3> m_moverBase;  // the jumping few's vertices at rest
    std::vector<float> m_moverPhase;
    float m_clock = 0.0f;
    int m_spectators = 0;
};
