/*
 * Keeps an attacker that is neither active nor moving turned toward the ball, and lets it try to
 * take the ball when near. Facing comes before the game-start test, so waiting attackers already
 * watch the ball before play starts.
 */
#include "game/characters/Player.h"

#include "game/ball/Ball.h"
#include "game/characters/CharacterBaseFields.h"
#include "game/characters/Match.h"
#include "game/characters/PlayerManager.h"
#include "engine/scene/TypeRegistry.h"

using engine::Vector3;

Player::Direction Player::direction() const {
    if (m_direction != Direction::Auto) return m_direction;
    return transform()->position().x >= 0.0f ? Direction::Right : Direction::Left;
}

void Player::OnCreate() {
    CharacterBase::OnCreate();
    m_type = CharaType::Player;
    m_initialForward = transform()->forward();
}

void Player::OnUpdate() {
    Match* gm = Match::Current();
    if (!gm || !gm->isPlayingGame() || m_isMoving) return;
    PlayerManager* pm = PlayerManager::instance();
    if (pm && pm->activePlayer() == this) return;
    Ball* ball = gm->ball();
    const engine::Transform* body = ball ? ball->centerTf() : nullptr;
    if (!body) return;
    const Vector3 b = body->position();
    LookAt(b);
    // An attacker that has kicked goes on facing the ball but no longer tries to take it here.
    if (!gm->isGameStart() || m_isKicked) return;
    const Vector3 own = transform()->position();
    // The ball is measured at the attacker's own height, so a high ball still counts as near.
    if (Vector3::Distance(own, {b.x, own.y, b.z}) <= m_searchRadius) CheckReceiveBall();
}

void Player::Reflect(engine::TypeBuilder<Player>& t) {
    CharacterBase::ReflectFields(t);
    t.Field("m_direction", &Player::m_direction).Field("m_isPickUpBall", &Player::m_isPickUpBall);
}
