// BlobShadows: a soft dark blob on the ground under every character and the ball, all in one mesh
// drawn at once. The blobs follow their casters after every frame's updates. The ball's blob shows
// its height in flight: it shrinks and fades as the ball rises. The mesh has a fixed number of
// blobs (unused ones collapse to nothing), so a frame allocates nothing; it has no collider.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Mesh.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class Transform;
}

class BlobShadows : public engine::Component {
public:
    static constexpr int MAX_BLOBS = 48;

    // Settings (scene file).
    engine::Ref<engine::Transform> m_ball;  ///< the ball's moving body
    float m_groundY = 0.015f;               ///< height of the blobs, just above the pitch
    float m_characterRadius = 0.45f;
    float m_characterAlpha = 0.7f;
    float m_ballRadius = 0.22f;
    float m_ballAlpha = 0.7f;
    float m_ballFadeHeight = 6.0f;  ///< ball height at which its blob is smallest and faintest

    static void Reflect(engine::TypeBuilder<BlobShadows>& t);

    /// Blobs drawn now (characters, then the ball).
    int blobCount() const { return m_count; }
    /// Centre (on the ground), radius and opacity of blob i.
    engine::Vector3 blobCenter(int i) const;
    float blobRadius(int i) const;
    float blobAlpha(int i) const;
    /// What blob i lies under (a character's root or the ball's body).
    const engine::Transform* blobCaster(int i) const;

    void OnCreate() override;
    void OnAfterUpdate() override;

private:
    void Place(int i, const engine::Transform* caster, engine::Vector3 at, float radius, float alpha);

    std::shared_ptr<engine::Mesh> m_mesh;
    struct Blob {
        const engine::Transform* caster = nullptr;
        engine::Vector3 center;
        float radius = 0.0f;
        float alpha = 0.0f;
    };
    Blob m_blobs[MAX_BLOBS];
    int m_count = 0;
};
