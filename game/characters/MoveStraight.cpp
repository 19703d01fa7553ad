/*
 * Moves the character back and forth by interpolating between two stored positions and swapping
 * them when a leg's time is up. OnCreate checks the settings, OnFirstFrame sets up the outward
 * leg, and OnUpdate then either advances the current leg or has UpdateTargetPosition prepare the
 * next. The leg clock stands still while IsWorking is false, so a paused leg resumes where it
 * stopped.
 */
#include "game/characters/MoveStraight.h"

#include <string>

#include "engine/core/Clock.h"
#include "game/characters/CharacterBase.h"
#include "game/characters/Match.h"
#include "engine/scene/TypeRegistry.h"

using engine::Vector3;


void MoveStraight::OnCreate() {
    // A scene error is reported once, here (while the stage loads), and the behaviour stays idle.
    if (m_moveTime <= 0.0f) {
        ReportSceneError("MoveStraight.m_moveTime", "must be greater than 0 (found " + std::to_string(m_moveTime) + ")");
        m_isValid = false;
    } else if (!m_start || !m_end) {
        ReportSceneError(m_start ? "MoveStraight.m_end" : "MoveStraight.m_start", "is not set");
        m_isValid = false;
    }
}

void MoveStraight::OnFirstFrame() {
    if (!m_isValid) return;
    m_chara = GetComponent<CharacterBase>();
    if (!m_chara) return;
    UpdateTargetPosition();
    // The offset counts for the first leg only: with a move time of 2 and an offset of 0.5, the
    // first working frame places the character a quarter of the way along.
    m_elapsedTime = m_startElapsedTime;
}

bool MoveStraight::IsWorking() const {
    if (!m_isValid || !m_chara || m_chara->isDeath()) return false;
    const Match* gm = Match::Current();
    return gm && gm->isPlayingGame() && !gm->isGameOver();
}

void MoveStraight::OnUpdate() {
    if (!IsWorking()) return;
    if (m_moveTime > m_elapsedTime) {
        // The position uses the time before this frame is added, so a later leg begins exactly at
        // its start. The division relies on OnCreate having refused a move time of 0.
        m_chara->transform()->SetPosition(Vector3::Lerp(m_lastPos, m_targetPos, m_elapsedTime / m_moveTime));
        m_elapsedTime += engine::Time::FrameTime();
    } else {
        UpdateTargetPosition();
        m_elapsedTime = 0.0f;
    }
}

void MoveStraight::UpdateTargetPosition() {
    if (!m_start || !m_end || !m_chara) return;
    if (!m_isMoveReturn) {
        m_lastPos = m_start->position();
        m_targetPos = m_end->position();
        m_currAnimState = m_animState;
    } else {
        m_lastPos = m_end->position();
        m_targetPos = m_start->position();
        m_currAnimState = GetOppositeAnim(m_animState);
    }
    // The flag names the leg to set up next, so it flips only after this leg's ends and animation
    // are chosen.
    m_isMoveReturn = !m_isMoveReturn;
    engine::Transform* tf = m_chara->transform();
    // Snaps onto the end point, since the last interpolated step usually stops short of it.
    tf->SetPosition(m_lastPos);
    if (m_isLookAt) {
        Vector3 look{m_targetPos.x, m_lastPos.y, m_targetPos.z};
        if (Vector3::Distance(look, m_lastPos) > engine::EPSILON) tf->LookAt(look);
    }
    ChangeAnim(m_currAnimState);
}

void MoveStraight::ChangeAnim(AnimState state) {
    if (state != AnimState::None && m_chara) m_chara->PlayAnimFixed(state);
}

AnimState MoveStraight::GetOppositeAnim(AnimState state) {
    switch (state) {
        case AnimState::SlidingL: return AnimState::SlidingR;
        case AnimState::SlidingR: return AnimState::SlidingL;
        case AnimState::SidestepL: return AnimState::SidestepR;
        case AnimState::SidestepR: return AnimState::SidestepL;
        default: return state;
    }
}

void MoveStraight::Reflect(engine::TypeBuilder<MoveStraight>& t) {
    t.Field("m_start", &MoveStraight::m_start)
        .Field("m_end", &MoveStraight::m_end)
        .Field("m_moveTime", &MoveStraight::m_moveTime)
        .Field("m_startElapsedTime", &MoveStraight::m_startElapsedTime)
        .Field("m_isLookAt", &MoveStraight::m_isLookAt)
        .Field("m_animState", &MoveStraight::m_animState);
}
