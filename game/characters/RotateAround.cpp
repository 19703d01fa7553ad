/*
 * Moves a character around a centre at a steady rate while a match is being played. OnCreate
 * checks the settings, OnFirstFrame finds the character and starts its animation, and OnUpdate
 * turns elapsed time into a share of the circle for UpdatePosition.
 */
#include "game/characters/RotateAround.h"

#include <string>

#include "engine/core/Clock.h"
#include "game/characters/CharacterBase.h"
#include "game/characters/Match.h"
#include "engine/scene/TypeRegistry.h"

using engine::Quaternion;
using engine::Vector3;

void RotateAround::OnCreate() {
    // A scene error is reported once, here (while the stage loads), and the behaviour stays idle.
    if (m_rotateTime <= 0.0f) {
        ReportSceneError("RotateAround.m_rotateTime", "must be greater than 0 (found " + std::to_string(m_rotateTime) + ")");
        m_isValid = false;
    } else if (!m_center) {
        ReportSceneError("RotateAround.m_center", "is not set");
        m_isValid = false;
    }
}

void RotateAround::OnFirstFrame() {
    if (!m_isValid) return;
    m_chara = GetComponent<CharacterBase>();
    if (!m_chara) return;
    if (m_animState != AnimState::None) m_chara->PlayAnimFixed(m_animState);
}

// Checked each frame, so the circling pauses with the match and resumes from the same
// m_elapsedTime.
bool RotateAround::IsWorking() const {
    if (!m_isValid || !m_chara || m_chara->isDeath()) return false;
    const Match* gm = Match::Current();
    return gm && gm->isPlayingGame() && !gm->isGameOver();
}

void RotateAround::OnUpdate() {
    if (!IsWorking()) return;
    // Placed before the time advances, so the first working frame is exactly at m_startAngle.
    UpdatePosition(m_elapsedTime / m_rotateTime);
    m_elapsedTime += engine::Time::FrameTime();
    // Subtracting keeps the overshoot: with a 4 second circle, 4.01 becomes 0.01 and the motion
    // does not hitch.
    if (m_elapsedTime >= m_rotateTime) m_elapsedTime -= m_rotateTime;
}

void RotateAround::UpdatePosition(float alpha) {
    if (!m_center) return;
    const float s = m_isClockwise ? 1.0f : -1.0f;
    // The sign mirrors the start angle too: 90 begins to the right of the centre when clockwise,
    // to the left otherwise.
    const float theta = (m_startAngle + alpha * 360.0f) * s;
    // +angle about up turns forward toward right, so a growing angle runs clockwise from above.
    const Vector3 d = Quaternion::AngleAxis(theta, Vector3::Up()) * Vector3::Forward();
    transform()->SetPosition(m_center->position() + d * m_radius);
    // A further quarter turn in the direction of travel gives the tangent: clockwise at the right
    // of the centre, the character faces backward (0, 0, -1).
    if (m_isLookAt) transform()->SetForward(Quaternion::AngleAxis(s * 90.0f, Vector3::Up()) * d);
}

void RotateAround::Reflect(engine::TypeBuilder<RotateAround>& t) {
    t.Field("m_center", &RotateAround::m_center)
        .Field("m_radius", &RotateAround::m_radius)
        .Field("m_rotateTime", &RotateAround::m_rotateTime)
        .Field("m_isClockwise", &RotateAround::m_isClockwise)
        .Field("m_isLookAt", &RotateAround::m_isLookAt)
        .Field("m_animState", &RotateAround::m_animState)
        .Field("m_startAngle", &RotateAround::m_startAngle);
}
