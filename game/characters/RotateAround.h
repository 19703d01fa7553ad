// RotateAround: a defender behaviour that circles a centre, one turn per m_rotateTime seconds of
// game time, while the game is playing and not over. Angles grow clockwise seen from above; an
// anticlockwise circle mirrors the start angle too.
//
// A turn time of 0 or less, or a missing centre, is a scene error: the behaviour logs it once at
// creation and then does nothing.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"
#include "game/characters/ActionBase.h"
#include "game/characters/AnimState.h"

class CharacterBase;

class RotateAround : public ActionBase {
public:
    // Settings (scene file).
    engine::Ref<engine::Transform> m_center;
    float m_radius = 1.0f;
    float m_rotateTime = 1.0f;  ///< seconds per full turn
    bool m_isClockwise = false;
    bool m_isLookAt = false;
    AnimState m_animState = AnimState::None;
    float m_startAngle = 0.0f;  ///< degrees at time 0

    bool isValid() const { return m_isValid; }
    /// Places the character at the start angle (a placement helper; not used during play).
    void ApplyStartPosition() { UpdatePosition(0.0f); }
    /// Places the behaviour's object at the fraction `alpha` of a turn (0..1).
    void UpdatePosition(float alpha);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

    static void Reflect(engine::TypeBuilder<RotateAround>& t);

private:
    // Run state.
    float m_elapsedTime = 0.0f;
    engine::Ref<CharacterBase> m_chara;

    bool IsWorking() const;

    bool m_isValid = true;
};
