/*
 * Applies an optional fixed animation on the first frame and then, if the setting asks for it,
 * turns a living character toward the ball at its own height while the game runs.
 */
#include "game/characters/Idle.h"

#include "game/ball/Ball.h"
#include "game/characters/CharacterBase.h"
#include "game/characters/Match.h"
#include "engine/scene/TypeRegistry.h"

using engine::Vector3;

void Idle::OnFirstFrame() {
    m_chara = GetComponent<CharacterBase>();
    if (!m_chara) return;
    if (m_animState != AnimState::None) m_chara->PlayAnimFixed(m_animState);
}

void Idle::OnUpdate() {
    CharacterBase* chara = m_chara.get();
    if (!chara || chara->isDeath() || !m_isLookAtBall) return;
    Match* gm = Match::Current();
    if (!gm || !gm->isGameStart() || !gm->ball()) return;
    Vector3 b = gm->ball()->transform()->position();
    Vector3 o = transform()->position();
    // With the ball straight above or below there is no horizontal direction left to face, so the
    // heading stays.
    if (Vector3::Distance({b.x, o.y, b.z}, o) <= engine::EPSILON) return;
    transform()->LookAt({b.x, o.y, b.z});
}

void Idle::Reflect(engine::TypeBuilder<Idle>& t) {
    t.Field("m_isLookAtBall", &Idle::m_isLookAtBall).Field("m_animState", &Idle::m_animState);
}
