// Ball: the one ball of the game scene. Between a kick and the next receive it moves itself along
// v·t + ½·g·t² (t = the flight clock, game time × m_speed), sweeps its sphere along every frame's
// step against the pitch, walls, goal frame and net and rebounds, detects goals, sweeps for
// defenders in its path, runs the hit stop and keeps the shoot level.
//
// Two transforms: the root (this object, what gets positioned and parented) and the body
// `m_object`, a child one radius above the root that carries the visible sphere and spins. Every
// flight and sweep position is the body's centre.
//
// Rebound loop: a flight is a chain of segments, each with its own launch point, velocity, spin
// and goal state. Each frame of a segment moves the ball to the closed-form position, then
// repeatedly sweeps from the previous centre to the new one; on a contact the centre is put at
// the contact, the remaining length continues along the reflected direction, and the next pass
// sweeps that remainder, so several rebounds can happen in one frame. If anything was touched,
// the next segment starts with the launch speed damped by a factor chosen from the last contact's
// layer and the goal state; at 0.01 or less the flight ends. The segments run one after the other
// inside one FrameTask, so an endless straight shot (damping 1.0) holds a fixed amount of memory.
#pragma once

#include <string>
#include <vector>

#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"
#include "game/ball/BallHolder.h"
#include "game/ball/HitData.h"
#include "game/ball/LossCause.h"
#include "game/ball/ObjectBase.h"

namespace engine {
class SphereCollider;
class Rigidbody;
struct RaycastHit;
}  // namespace engine

class BallEffect;
class ShootLine;

class Ball : public ObjectBase {
public:
    using HitData = ::HitData;

    static constexpr float DEFAULT_SPIN_ANGLE = 25.0f;  ///< degrees per frame of the first segment
    static constexpr float MIN_REBOUND_SPEED = 0.01f;   ///< a rebound at or below this ends the flight
    static constexpr float HEIGHT_LIMIT = 6.0f;         ///< body height that loses the attempt
    static constexpr float GOAL_CHECK_TIME = 0.25f;     ///< seconds of game time after a frame hit
    static constexpr float MISSED_GOAL_DEPTH = 1.0f;    ///< a shot this far past the goal line, with no goal, has missed
    static constexpr int HIT_STOP_FRAMES = 15;
    static constexpr float HIT_STOP_COOLDOWN = 0.5f;    ///< seconds of game time after the hit stop

    Ball();
    ~Ball() override;

    // Settings (scene file).
    float m_speed = 2.0f;                         ///< rate of the flight clock
    engine::Ref<engine::Transform> m_object;      ///< the body
    engine::Ref<engine::SphereCollider> m_collider;
    engine::Ref<engine::Rigidbody> m_rigidbody;
    engine::Ref<BallEffect> m_effect;
    engine::Ref<BallEffect> m_effectUI;
    float m_force = 10.0f;       ///< push given to a knocked-away defender
    float m_forceAngle = 10.0f;  ///< upward tilt of that push, degrees
    std::string m_hitEffectTemplate;  ///< template name ("templates/NAME.json") spawned at a hit; "" = none
    engine::Ref<ShootLine> m_shootLine;
    int m_maxLevel = 5;

    // Read-only properties.
    engine::Transform* centerTf() const { return m_object.get(); }
    float force() const { return m_force; }
    float forceAngle() const { return m_forceAngle; }
    /// Radius of the sphere collider (0 without one).
    float groundHeight() const override;
    bool isMoving() const { return m_isMoving; }
    bool canSearch() const { return m_canSearch; }
    int shootLevel() const { return m_shootLevel; }
    /// Sets the shoot level as an earlier run would have left it (no effect or gauge change).
    void SetShootLevel(int level) { m_shootLevel = level; }
    /// The body's height above the root: the radius of every sweep.
    float radius() const { return m_radius; }
    BallHolder* receiveChara() const { return m_receiveChara.get(); }
    /// Unit vector from the last centre to the current one; zero when they coincide.
    engine::Vector3 direction() const;
    /// Launch velocity of the running flight segment (zero before the first kick).
    engine::Vector3 segmentVelocity() const { return m_segmentVelocity; }

    /// Starts a flight with a launch velocity in units per second (of the flight clock). The
    /// first frame does not move the ball.
    void Shoot(engine::Vector3 velocity);
    /// Ends the flight, the hit stop (restoring the time scale) and the goal check; hides the aim line.
    void EndAction();
    /// Records the holder; an attacker's receive raises the shoot level by one.
    void Receive(BallHolder* chara);
    /// Records the holder and nothing else: the attacker who has the ball when a stage is set up.
    void Hold(BallHolder* chara);
    void UnReceive();
    /// The ball meets `defender` at the world point `pos` (its sweep found him, or he reached it).
    /// A moving ball with a shoot level (any moving ball in blow test mode) knocks him away: it
    /// pays one level (none in blow test mode), he is blown away from pos, the hit effect is
    /// spawned and a hit stop starts; true. Otherwise nothing changes and the defender may take
    /// the ball; false (also for no defender).
    bool KnockAway(BallHolder* defender, engine::Vector3 pos);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

    static void Reflect(engine::TypeBuilder<Ball>& t);

    /// Why the attempt is lost when the ball, its centre at `at`, has gone out: a pass is out of
    /// play; a shot went wide, over the bar or (kicked back) out of play.
    static LossCause OutOfPlayCause(engine::Vector3 at);
    /// Damping of a rebound: the state after the contacts of a step and the last contact's layer.
    static float DampingFactor(bool isGoal, bool goalFlag, bool isLastPlayer, int lastLayer);
    /// Contacts handled in one step at most (a guard; a real step has a handful).
    static constexpr int MAX_CONTACTS_PER_STEP = 32;

private:
    bool m_isMoving = false;
    bool m_canSearch = true;
    int m_shootLevel = 0;
    engine::Vector3 m_lastPos;  // body centre before the last step
    engine::Vector3 m_currPos;  // body centre after the last step
    float m_radius = 0.0f;      // the body's local height; radius of every sweep
    engine::TaskHandle m_hitStop;
    engine::Ref<BallHolder> m_receiveChara;
    engine::TaskHandle m_goalCheck;

    engine::FrameTask Co_Shoot(engine::Vector3 velocity, float angle, bool goalFlag);
    bool HitCheck(engine::LayerMask layerMask, HitData& outHitData);
    bool HitCheckGoal();
    /// After a goal the net holds the ball: a rebound keeps no speed back out toward the pitch.
    static engine::Vector3 HeldByNet(engine::Vector3 rebound);
    void HitCheckEnemy();
    void StartHitStop();
    engine::FrameTask Co_HitStop();
    void StartGoalCheck();
    engine::FrameTask Co_GoalCheck();
    void UpdatePosition(engine::Vector3 pos);
    void UpdatePositionObject(engine::Vector3 pos);
    void ApplyEffectLevel(bool isLastCheck);
    bool CanReceiveEnemy() const;
    void HitEnemy(BallHolder* enemy, engine::Vector3 pos);

    std::vector<engine::RaycastHit> m_enemyHits;  ///< reused by the defender sweep
    engine::Vector3 m_segmentVelocity;
    bool m_goalCheckStarted = false;  ///< a ball runs at most one goal check
    // Layers and masks, looked up once at creation.
    engine::LayerMask m_bounceMask;    ///< "Field", "Wall", "Goal", "GoalNet"
    engine::LayerMask m_goalMask;      ///< "Goal"
    engine::LayerMask m_goalLineMask;  ///< "GoalLine"
    engine::LayerMask m_enemyMask;     ///< "Enemy"
    int m_goalLayer = -1;
};
