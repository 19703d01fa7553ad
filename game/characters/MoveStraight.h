// MoveStraight: a defender behaviour that shuttles between two points, one leg of m_moveTime
// seconds of game time each way, while the game is playing and not over.
//
// A leg whose time is up sets up the next leg in that frame without advancing time, so a phase
// offset at or past the leg time starts the return leg on the first working frame.
// A move time of 0 or less, or a missing end point, is a scene error: the behaviour logs it once
// at creation and then does nothing.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"
#include "game/characters/ActionBase.h"
#include "game/characters/AnimState.h"

class CharacterBase;

class MoveStraight : public ActionBase {
public:
    // Settings (scene file).
    engine::Ref<engine::Transform> m_start;
    engine::Ref<engine::Transform> m_end;
    float m_moveTime = 1.0f;          ///< seconds per leg
    float m_startElapsedTime = 0.0f;  ///< time already elapsed in the first leg
    bool m_isLookAt = false;
    AnimState m_animState = AnimState::None;  ///< outward leg; the return leg plays its opposite

    /// SlidingL <-> SlidingR, SidestepL <-> SidestepR; any other state maps to itself.
    static AnimState GetOppositeAnim(AnimState state);
    /// True when the settings passed the check at creation.
    bool isValid() const { return m_isValid; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

    static void Reflect(engine::TypeBuilder<MoveStraight>& t);

private:
    // Run state.
    engine::Vector3 m_lastPos;
    engine::Vector3 m_targetPos;
    float m_elapsedTime = 0.0f;
    bool m_isMoveReturn = false;
    AnimState m_currAnimState = AnimState::None;
    engine::Ref<CharacterBase> m_chara;

    void ChangeAnim(AnimState state);
    void UpdateTargetPosition();
    bool IsWorking() const;

    bool m_isValid = true;
};
