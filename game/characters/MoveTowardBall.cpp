/*
 * Steps the character toward the ball's horizontal position each frame and may hand over to a
 * sliding task. IsUpdate decides whether the chase may go on, and OnUpdate sets m_isMoved when it
 * ends; nothing here clears that flag, so there is one chase at most. The slide runs as a separate
 * task, which OnContact can stop.
 */
#include "game/characters/MoveTowardBall.h"

#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "game/ball/Ball.h"
#include "game/characters/CharacterBase.h"
#include "game/characters/Match.h"
#include "game/characters/PlayerManager.h"
#include "engine/scene/TypeRegistry.h"

using engine::Vector3;

namespace {
const engine::Transform* BallBody() {
    const Match* gm = Match::Current();
    const Ball* ball = gm ? gm->ball() : nullptr;
    return ball ? ball->centerTf() : nullptr;
}
}  // namespace

void MoveTowardBall::OnFirstFrame() { m_chara = GetComponent<CharacterBase>(); }

bool MoveTowardBall::IsUpdate() const {
    if (m_isMoved) return false;
    const Match* gm = Match::Current();
    if (!gm || !gm->isGameStart()) return false;
    if (!m_chara || m_chara->isDeath()) return false;
    // A negative index skips the attacker test, so the chase then needs no PlayerManager.
    if (m_movePlayerIndex < 0) return true;
    const PlayerManager* pm = PlayerManager::instance();
    return pm && pm->activePlayerIndex() == m_movePlayerIndex;
}

void MoveTowardBall::OnUpdate() {
    if (IsUpdate()) {
        const engine::Transform* body = BallBody();
        if (!body) return;
        CharacterBase* chara = m_chara.get();
        m_isMoving = true;
        const Vector3 o = transform()->position();
        const Vector3 b = body->position();
        const Vector3 f{b.x, o.y, b.z};
        // Because of this, a step from 3.02 to 2.97 with a limit of 3 does not start the slide
        // until the next frame.
        const float d = Vector3::Distance(o, f);  // before the step
        chara->MoveStart();
        if (chara->MoveToTargetPos(f, m_moveSpeed)) {
            chara->MoveEnd();
            chara->CheckReceiveBall();
            m_isMoved = true;
        } else if (d <= m_slidingDistance) {
            chara->MoveEnd();
            StartTask(Co_Sliding());
            m_isMoved = true;
        }
    } else if (m_isMoving) {
        // The chase is abandoned for good (for example, the active attacker changed).
        if (m_chara) m_chara->MoveEnd();
        // A chase that finishes above or in OnContact leaves m_isMoving set, so the next update
        // also passes here once and clears it.
        m_isMoving = false;
        m_isMoved = true;
    }
}

engine::FrameTask MoveTowardBall::Co_Sliding() {
    const engine::Transform* body = BallBody();
    if (!body || !m_chara) co_return;
    const Vector3 o = transform()->position();
    const Vector3 b = body->position();
    const Vector3 f{b.x, o.y, b.z};
    // The target is fixed when the slide starts, so a ball that moves later is not followed: from
    // x = 0 with the ball at x = 3, the slide heads for x = 5.
    const Vector3 target = f + (f - o).Normalized() * SLIDE_OVERSHOOT;
    m_chara->SlidingStart();
    while (m_chara) {
        m_chara->CheckReceiveBall();
        if (!m_chara || m_chara->MoveToTargetPos(target, m_moveSpeed)) co_return;
        co_await engine::NextFrame{};
    }
}

void MoveTowardBall::OnContact(const engine::Contact& contact) {
    if (!contact.other || contact.other->layer() != engine::LayerMask::NameToLayer("Wall")) return;
    m_isMoved = true;
    // Ends a slide in progress; m_isMoved alone only keeps OnUpdate from chasing.
    StopAllTasks();
}

void MoveTowardBall::Reflect(engine::TypeBuilder<MoveTowardBall>& t) {
    t.Field("m_movePlayerIndex", &MoveTowardBall::m_movePlayerIndex)
        .Field("m_moveSpeed", &MoveTowardBall::m_moveSpeed)
        .Field("m_slidingDistance", &MoveTowardBall::m_slidingDistance);
}
