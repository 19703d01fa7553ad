#include "game/characters/Enemy.h"

#include "game/ball/Ball.h"
#include "game/characters/CharacterBaseFields.h"
#include "game/characters/Match.h"
#include "engine/scene/TypeRegistry.h"

using engine::Vector3;

void Enemy::OnCreate() {
    CharacterBase::OnCreate();
    m_type = CharaType::Enemy;
}

void Enemy::OnUpdate() {
    if (m_isDeath) return;
    const Match* gm = Match::Current();
    if (!gm || !gm->isGameStart()) return;
    const Ball* ball = gm->ball();
    if (!ball || !ball->centerTf()) return;
    const Vector3 b = ball->centerTf()->position();
    const Vector3 p = position();
    // Within the search radius on the ground (the ball's height does not count), the receive test
    // decides; its reach is measured on the ground too.
    if (Vector3::Distance(p, {b.x, p.y, b.z}) <= m_searchRadius) CheckReceiveBall();
}

void Enemy::SetEnableAfterImage(bool isEnable) {
    if (IsMovingChara()) CharacterBase::SetEnableAfterImage(isEnable);
}

void Enemy::Blow(Vector3 pos, Vector3 dir, float force) {
    CharacterBase::Blow(pos, dir, force);
    m_isMoving = false;
}

void Enemy::Reflect(engine::TypeBuilder<Enemy>& t) {
    CharacterBase::ReflectFields(t);
    t.Field("m_isGoalKeeper", &Enemy::m_isGoalKeeper);
}
