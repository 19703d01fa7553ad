// PlayContext: what the ball, the camera and the aim line need from the game above them.
//
// The folders of game/ depend one way: shell → flow → characters → ball → hud (each may use the
// ones to its right, never one to its left; the cues and the play gate at the top of game/ serve
// all, and the game's type registration at the top uses every folder).
// So this folder does not reach up into the game manager or the player manager: it asks and
// reports through the two interfaces here, which they implement and register for their lifetime.
// Both are looked up when used; with none registered, Current() is nullptr.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "game/ball/LossCause.h"

namespace engine {
class Component;
}
class Ball;
class BallHolder;

/// Facing preference of an attacker, used by the camera in the fixed-camera modes.
enum class AttackerDirection : int { None = -1, Left = 0, Right = 1, Center = 2, Auto = 3, Num = 4 };

/// The attempt under way: its state and the outcomes the ball reports. The game manager implements it.
class MatchState {
public:
    virtual ~MatchState() = default;

    /// The scene's ball (nullptr without one).
    virtual Ball* ball() const = 0;
    /// Play runs: the first press of the stage came and the attempt is not decided yet.
    virtual bool isGameStart() const = 0;
    virtual bool isGoal() const = 0;
    /// Test switch: a moving ball knocks every defender away and pays nothing.
    virtual bool isBlowTestMode() const = 0;
    /// The camera sits behind the active attacker and follows his facing preference.
    virtual bool usesFixedCamera() const = 0;

    /// Starts or ends the hit stop (the time scale follows at once).
    virtual void SetEnableHitStop(bool isEnable) = 0;
    /// The ball crossed the goal line.
    virtual void Goal() = 0;
    /// The attempt is lost, for this reason (takerName: the defender who took the ball, or "").
    virtual void GameOver(LossCause cause = LossCause::Unspecified, const std::string& takerName = {},
                          bool takerIsKeeper = false) = 0;
    /// The ball's sweep met this defender and the ball was not charged: he takes it if he may.
    virtual void BallMetDefender(BallHolder* defender) = 0;

    /// The registered match, or nullptr.
    static MatchState* Current();
    /// usesFixedCamera() of the registered match; true when there is none.
    static bool IsFixedCameraMode();
    /// Registers match, implemented by owner, until owner is gone or unregisters.
    static void Register(engine::Component* owner, MatchState* match);
    /// Clears the registration if owner made it.
    static void Unregister(const engine::Component* owner);
};

/// The attackers: who has the ball and how a kick flies. The player manager implements it.
class AttackingSide {
public:
    virtual ~AttackingSide() = default;

    /// The attacker whose turn it is, or nullptr.
    virtual BallHolder* activePlayer() const = 0;
    /// Attacker index in passing order, or nullptr when out of range.
    virtual BallHolder* GetPlayer(int index) const = 0;
    /// The heading attacker index had at creation; zero without such an attacker.
    virtual engine::Vector3 InitialForwardOf(int index) const = 0;
    /// The active attacker is the one whose kick is the shot at goal.
    virtual bool isLastPlayer() const = 0;
    /// Facing preference of the active attacker (else of the set-up one), else None.
    virtual AttackerDirection playerDirection() const = 0;
    /// Kick velocity for the current aim, units per second.
    virtual engine::Vector3 CalcVelocity() const = 0;
    /// The team-mate a kick at this velocity goes to: the one who runs to meet it; nullptr when
    /// nobody is placed for it.
    virtual BallHolder* ReceiverFor(engine::Vector3 velocity) const = 0;
    /// Gravity of the kick under way, units per second squared.
    virtual engine::Vector3 GetGravity() const = 0;
    /// Camera pose behind attacker index; false when there is no such attacker.
    virtual bool CalcCameraInfo(int index, engine::Vector3& outPos, engine::Quaternion& outRot) const = 0;
    /// The same pose, turned to frame the play from there, and the vertical field of view that
    /// shows it (degrees; 0 when there is no camera to frame for).
    virtual bool CalcCameraView(int index, engine::Vector3& outPos, engine::Quaternion& outRot, float& outFieldOfView) const = 0;

    /// Gravity of a pass (a shot flies straight), units per second squared.
    static engine::Vector3 GetDefaultGravity() { return {0, -2, 0}; }

    /// The registered attackers, or nullptr.
    static AttackingSide* Current();
    /// Registers side, implemented by owner, until owner is gone or unregisters.
    static void Register(engine::Component* owner, AttackingSide* side);
    /// Clears the registration if owner made it.
    static void Unregister(const engine::Component* owner);
};
