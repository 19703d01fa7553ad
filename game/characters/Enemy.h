// Enemy: a defender. It stands still or carries behaviour components that move it (a moving
// character); every frame, with the game started, a defender close to the ball tries to take it.
#pragma once

#include "engine/scene/Reflect.h"
#include "game/characters/CharacterBase.h"

class Enemy : public CharacterBase {
public:
    // Settings (scene file).
    bool m_isGoalKeeper = false;

    bool isGoalKeeper() const { return m_isGoalKeeper; }
    /// True when the defender carries at least one behaviour.
    bool IsMovingChara() const { return !m_actions.empty(); }
    /// Switches the after-image effect; does nothing for a standing defender.
    void SetEnableAfterImage(bool isEnable) override;
    /// Becomes a ragdoll pushed at `pos` (base behaviour) and stops running.
    void Blow(engine::Vector3 pos, engine::Vector3 dir, float force) override;

    void OnCreate() override;
    void OnUpdate() override;

    static void Reflect(engine::TypeBuilder<Enemy>& t);
};
