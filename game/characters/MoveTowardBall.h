// MoveTowardBall: a defender behaviour that runs at the ball (while its attacker is active) and
// finishes with a sliding tackle once within m_slidingDistance horizontally. Finished is final for
// the stage: by reaching the ball, by starting a slide, by losing its attacker or by touching a
// wall (which also ends a running slide where it is).
#pragma once

#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/scene/Reflect.h"
#include "game/characters/ActionBase.h"

class CharacterBase;

class MoveTowardBall : public ActionBase {
public:
    static constexpr float SLIDE_OVERSHOOT = 2.0f;  ///< the slide ends this far beyond the ball

    // Settings (scene file).
    int m_movePlayerIndex = -1;     ///< chase only while this attacker is active; -1 = any
    float m_moveSpeed = 3.0f;       ///< units per second, running and sliding
    float m_slidingDistance = 3.0f;

    /// True while it runs at the ball (before any slide).
    bool isChasing() const { return m_isMoving; }
    /// True once the chase is over for the stage (see above).
    bool isFinished() const { return m_isMoved; }

    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnContact(const engine::Contact& contact) override;

    static void Reflect(engine::TypeBuilder<MoveTowardBall>& t);

private:
    // Run state.
    bool m_isMoving = false;
    bool m_isMoved = false;
    engine::Ref<CharacterBase> m_chara;

    bool IsUpdate() const;
    engine::FrameTask Co_Sliding();
};
