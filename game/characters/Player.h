// Player: an attacker. It keeps its facing preference for the fixed camera, the heading it and
// its camera return to, and whether it has kicked. Every frame a waiting attacker faces the ball
// and, once play runs, checks whether it can take it.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Reflect.h"
#include "game/ball/PlayContext.h"
#include "game/characters/CharacterBase.h"

class Player : public CharacterBase {
public:
    /// Facing preference, used by the camera in the fixed-camera modes.
    using Direction = AttackerDirection;

    // Settings (scene file).
    Direction m_direction = Direction::None;
    bool m_isPickUpBall = true;  ///< runs to receive a pass aimed near it

    /// m_direction, with Auto resolved by position: Right at world x >= 0, else Left.
    Direction direction() const;
    bool isPickUpBall() const { return m_isPickUpBall; }
    /// The transform's forward direction at creation.
    engine::Vector3 initialForward() const { return m_initialForward; }
    /// Set by the kick; stays set while the stage is loaded.
    bool isKicked() const { return m_isKicked; }

    /// Marks this attacker as having kicked.
    void Shoot() { m_isKicked = true; }

    void OnCreate() override;
    void OnUpdate() override;

    static void Reflect(engine::TypeBuilder<Player>& t);

private:
    engine::Vector3 m_initialForward;
    bool m_isKicked = false;
};
