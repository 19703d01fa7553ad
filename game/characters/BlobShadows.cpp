/*
 * Rebuilds the blob quads after each frame's updates, from the attackers, the defenders and then
 * the ball. Each blob is kept twice under the same index: as a record that the accessors read and
 * as four vertices in the shared mesh. The blobs in use are packed from index 0, and m_count
 * separates them from the unused rest.
 */
#include "game/characters/BlobShadows.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/characters/Enemy.h"
#include "game/characters/EnemyManager.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"
#include "game/characters/QuadMesh.h"

using engine::Vector3;

namespace {
constexpr const char* HIPS = "Model/Hips";
}  // namespace

void BlobShadows::Reflect(engine::TypeBuilder<BlobShadows>& t) {
    t.Field("m_ball", &BlobShadows::m_ball)
        .Field("m_groundY", &BlobShadows::m_groundY)
        .Field("m_characterRadius", &BlobShadows::m_characterRadius)
        .Field("m_characterAlpha", &BlobShadows::m_characterAlpha)
        .Field("m_ballRadius", &BlobShadows::m_ballRadius)
        .Field("m_ballAlpha", &BlobShadows::m_ballAlpha)
        .Field("m_ballFadeHeight", &BlobShadows::m_ballFadeHeight);
}

void BlobShadows::OnCreate() {
    // Four corners a blob, in world space (the object stays at the origin, unrotated).
    m_mesh = QuadMesh::Create(sceneObject(), "BlobShadows", MAX_BLOBS);
}

// Writes blob i to both its record and its quad; blob 2 owns vertices 8 to 11. Only x and z of the
// given point count, since the height is m_groundY. The index is not checked here, so callers must
// keep it below MAX_BLOBS.
void BlobShadows::Place(int i, const engine::Transform* caster, Vector3 at, float radius, float alpha) {
    m_blobs[i] = {caster, {at.x, m_groundY, at.z}, radius, alpha};
    const auto v = static_cast<size_t>(i * 4);
    const float y = m_groundY;
    m_mesh->vertices[v + 0] = {at.x - radius, y, at.z - radius};
    m_mesh->vertices[v + 1] = {at.x + radius, y, at.z - radius};
    m_mesh->vertices[v + 2] = {at.x + radius, y, at.z + radius};
    m_mesh->vertices[v + 3] = {at.x - radius, y, at.z + radius};
    for (size_t k = 0; k < 4; ++k) m_mesh->colors[v + k] = {1, 1, 1, alpha};
}

void BlobShadows::OnAfterUpdate() {
    if (!m_mesh) return;
    int n = 0;
    auto addCharacter = [&](const CharacterBase* c) {
        // Characters stop one short of MAX_BLOBS, which leaves a slot for the ball, placed last
        // without a check of its own: at most 47 characters, then the ball at index 47.
        if (!c || n >= MAX_BLOBS - 1 || !c->sceneObject()->activeInHierarchy()) return;
        // Under the hips: a body knocked away takes its shadow along.
        const engine::Transform* tf = c->sceneObject()->transform();
        const engine::Transform* hips = tf->Find(HIPS);
        Place(n++, tf, (hips ? hips : tf)->position(), m_characterRadius, m_characterAlpha);
    };
    if (PlayerManager* pm = PlayerManager::instance())
        for (const auto& p : pm->m_playerList) addCharacter(p.get());
    if (EnemyManager* em = EnemyManager::instance())
        for (const auto& e : em->enemyList()) addCharacter(e.get());
    if (const engine::Transform* ball = m_ball.get(); ball && ball->sceneObject()->activeInHierarchy()) {
        const Vector3 at = ball->position();
        // With the default settings a ball at height 3.015 has rise 0.5: its radius is 0.22 *
        // 0.775 = 0.17 and its alpha 0.7 * 0.65 = 0.455. Below the ground height or above the fade
        // height the value stays at 0 or 1.
        const float rise = std::clamp((at.y - m_groundY) / m_ballFadeHeight, 0.0f, 1.0f);
        Place(n++, ball, at, m_ballRadius * (1.0f - 0.45f * rise), m_ballAlpha * (1.0f - 0.7f * rise));
    }
    // The rest collapse onto the origin, fully clear.
    for (int i = n; i < m_count; ++i) m_blobs[i] = {};
    QuadMesh::Collapse(*m_mesh, n, m_count);
    m_count = n;
    m_mesh->MarkChanged();
}

// The accessors accept any index: one outside the current blobs gives a zero or null value instead
// of a stale record.
Vector3 BlobShadows::blobCenter(int i) const { return i >= 0 && i < m_count ? m_blobs[i].center : Vector3{}; }
float BlobShadows::blobRadius(int i) const { return i >= 0 && i < m_count ? m_blobs[i].radius : 0.0f; }
float BlobShadows::blobAlpha(int i) const { return i >= 0 && i < m_count ? m_blobs[i].alpha : 0.0f; }
const engine::Transform* BlobShadows::blobCaster(int i) const { return i >= 0 && i < m_count ? m_blobs[i].caster : nullptr; }
