// CharacterBase: what attackers (Player) and defenders (Enemy) share.
//
// It drives the model's animator through one integer parameter ("state"), moves the character
// across the pitch at its own height (toward a point, a transform, or the nearest point of the
// ball's path), takes and holds the ball, plays dances and tumbles, and turns the character into a
// ragdoll when a strong shot blows it away.
//
// Once-states (Pass, Shoot, SlidingL, SlidingR) last exactly one animator evaluation: the animator
// reads the parameter after the per-frame updates and tasks, and the after-update pass of this
// component then writes the state that was playing before. The controller plays the once-clip to
// its end on its own.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"
#include "game/characters/AnimState.h"
#include "game/ball/BallHolder.h"
#include "game/ball/CharaType.h"

namespace engine {
class Animator;
}
class AfterImageEffect;
class ActionBase;
class ObjectBase;

class CharacterBase : public BallHolder {
public:
    // Settings (scene file).
    bool m_isSearch = true;          ///< may be chosen as a pass target / searcher
    float m_moveSpeed = 1.0f;        ///< units per second of a move to a transform
    float m_receiveSpeed = 1.0f;     ///< units per second while running to intercept the ball
    float m_searchRadius = 10.0f;    ///< search range; also the radius of the per-frame ball check
    engine::Ref<AfterImageEffect> m_afterImage;
    engine::Ref<engine::Transform> m_ballPosition;  ///< where a held ball is attached
    engine::Ref<engine::Animator> m_animator;
    float m_receiveDistance = 2.0f;  ///< horizontal reach for taking the ball, world units
    engine::Ref<engine::Transform> m_objectTf;      ///< the model; ragdoll parts lie under it

    // Read-only properties.
    float receiveDistance() const { return m_receiveDistance; }
    /// World position of the model (m_objectTf); of the character's own transform without one.
    virtual engine::Vector3 position() const;
    CharaType type() const override { return m_type; }
    bool isMoving() const { return m_isMoving; }
    bool isSliding() const { return m_isSliding; }
    bool isDeath() const override { return m_isDeath; }
    AnimState animState() const { return m_animState; }
    AnimState lastAnimState() const { return m_lastAnimState; }
    bool isOnce() const { return m_isOnce; }
    bool isFixedAnim() const { return m_isFixedAnim; }
    /// The behaviour components found at creation (this object and its children).
    const std::vector<engine::Ref<ActionBase>>& actions() const { return m_actions; }
    /// The running move or receive task (not running when there is none).
    engine::TaskHandle currAction() const { return m_currAction; }

    /// Creation step: collects the behaviour components. Subclasses call it first, then set m_type.
    void OnCreate() override;
    /// The once-state pass: a once-state reverts to the state before it.
    void OnAfterUpdate() override;

    /// Plays the idle state that fits the role (active attacker, next receiver, anyone else).
    void PlayIdleAnim();
    /// Requests a state; ignored when fixed, outside 0..204, or already current.
    void PlayAnim(AnimState state);
    /// Requests a state and fixes the animation for good (PlayAnim does nothing afterwards).
    void PlayAnimFixed(AnimState state);
    static bool IsOnceAnim(AnimState state);
    static bool IsApplyRootMotion(AnimState state);
    /// Enter / leave running (Run, then the fitting idle state).
    void MoveStart();
    void MoveEnd();
    /// Starts a sliding tackle: plays SlidingR; isSliding lasts 1.0 s of game time.
    void SlidingStart();
    virtual void SetEnableAfterImage(bool isEnable);
    /// Runs to the point of the target's path (along velocity) nearest to the character, then
    /// waits there until the ball can be taken. Gives up when the distance to that point grows.
    void StartReceiveToTarget(engine::Transform* target, engine::Vector3 velocity);
    /// Runs to the target's current position (re-read every frame), then tries to take the ball.
    void StartMoveToTarget(engine::Transform* target);
    /// True while a run started by StartMoveToTarget toward this target is under way.
    bool IsMovingTo(const engine::Transform* target) const;
    /// Stops every task of this character, ends a run and a slide.
    void EndAction();
    /// Searching enabled and target within m_searchRadius (3D distance, boundary included).
    bool IsInSearchRange(const engine::Transform* target) const;
    /// One frame's step toward targetPos at the character's own height, speed in units per
    /// second of game time; true when it arrived this frame (it then stands on the point).
    bool MoveToTargetPos(engine::Vector3 targetPos, float speed);
    /// Seconds to walk to targetPos (at own height) at m_moveSpeed.
    float CalcMoveTime(engine::Vector3 targetPos) const;
    /// Tries to take the ball now. False when knocked out or when there is no ball. True when he
    /// already holds it (before play starts too). Otherwise false while it cannot be taken: play not
    /// started, out of reach, or (a defender) the ball cannot be searched yet or knocked him away;
    /// and true when he takes it now or the match refused him in reach (an invincible defender, an
    /// attacker while a team-mate holds the ball), which ends a run waiting for it.
    bool CheckReceiveBall();
    /// The ball struck this character hard: it is blown away along the ball's lifted direction.
    void HitBall(engine::Vector3 hitPos) override;
    /// Attaches target (the ball) to m_ballPosition at local position zero.
    void Receive(ObjectBase* target);
    static bool IsApplyRootMotionDance(int index) { return index != 0; }
    /// Starts the dance of index 0..4 (after a running slide has finished).
    void PlayDanceAnim(int index);
    /// Plays "TumbleR" or "TumbleL" by the side on which pos lies.
    void PlayTumbleAnim(engine::Vector3 pos);
    /// Becomes a ragdoll pushed by dir × force at the world point pos; nothing without a rigid body.
    virtual void Blow(engine::Vector3 pos, engine::Vector3 dir, float force);
    /// Faces pos taken at the character's own height.
    void LookAt(engine::Vector3 pos);

    /// Adds the base settings to a subclass's field list. Defined in CharacterBaseFields.h, which
    /// the subclass's source includes where it registers its fields.
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& t);

protected:
    void SetAnimatorState(int value);
    void SetRootMotion(bool on);

    CharaType m_type = CharaType::None;
    engine::TaskHandle m_currAction;
    engine::Ref<engine::Transform> m_moveTarget;  // target of the run in m_currAction, if it is a move
    bool m_isMoving = false;
    bool m_isSliding = false;
    bool m_isDeath = false;
    AnimState m_animState = AnimState::Idle;
    AnimState m_lastAnimState = AnimState::Idle;
    bool m_isOnce = false;
    bool m_isFixedAnim = false;
    std::vector<engine::Ref<ActionBase>> m_actions;

private:
    engine::FrameTask Co_CheckFinishedSliding();
    engine::FrameTask Co_Receive(engine::Ref<engine::Transform> target, engine::Vector3 velocity);
    engine::FrameTask Co_Move(engine::Ref<engine::Transform> target);
    engine::FrameTask Co_PlayDanceAnim(int index);
};
