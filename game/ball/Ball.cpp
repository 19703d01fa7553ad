/*
 * Flies the ball in a frame task and settles what it meets. Shoot starts Co_Shoot, whose steps
 * write m_lastPos and m_currPos; the sweeps read that pair as the path just covered, so each
 * position change has to go through the two update methods. OnUpdate judges whether the ball is
 * lost and then looks for defenders, where a contact leads through KnockAway to HitEnemy and a hit
 * stop, or is passed to the match state. m_shootLevel ties passing to defence: Receive raises it,
 * KnockAway spends it, and ApplyEffectLevel clamps and displays it. EndAction stops all running
 * tasks.
 */
#include "game/ball/Ball.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "game/GameCues.h"

#include "engine/core/Clock.h"
#include "engine/core/EventLog.h"
#include "engine/core/Mesh.h"  // Bounds, used by the collider header
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneFile.h"
#include "game/ball/BallEffect.h"
#include "game/ball/FieldManager.h"
#include "game/ball/GoalPost.h"
#include "game/ball/OutOfPlayWall.h"
#include "game/ball/PlayContext.h"
#include "game/ball/ShootLine.h"
#include "game/hud/PowerGauge.h"
#include "game/hud/UIManager.h"
#include "engine/scene/TypeRegistry.h"

using engine::LayerMask;
using engine::Vector3;

namespace {
constexpr float REBOUND_FACTOR_LAST_PLAYER = 1.0f;
constexpr float REBOUND_FACTOR_DEFAULT = 0.7f;
constexpr float REBOUND_FACTOR_AFTER_GOAL_FRAME = 0.3f;  // goal fell earlier, off the frame or net
constexpr float REBOUND_FACTOR_GOAL_NET = 0.1f;          // goal fell in this segment, off the net
constexpr float ENEMY_RECEIVE_DRAG = 1.0f;
// A step this short has no usable direction, and the sweeps divide by its length, so they report
// no contact instead.
constexpr float MIN_STEP = 1e-6f;

AttackingSide* Players() { return AttackingSide::Current(); }
bool IsLastPlayer() {
    const AttackingSide* pm = Players();
    return pm && pm->isLastPlayer();
}
}  // namespace

Ball::Ball() { m_enemyHits.reserve(16); }
Ball::~Ball() = default;

float Ball::groundHeight() const { return m_collider ? m_collider->m_radius : 0.0f; }

Vector3 Ball::direction() const { return (m_currPos - m_lastPos).Normalized(); }

void Ball::OnCreate() {
    m_radius = m_object ? m_object->localPosition().y : 0.0f;
    m_bounceMask = LayerMask::GetMask({"Field", "Wall", "Goal", "GoalNet"});
    m_goalMask = LayerMask::GetMask({"Goal"});
    m_goalLineMask = LayerMask::GetMask({"GoalLine"});
    m_enemyMask = LayerMask::GetMask({"Enemy"});
    m_goalLayer = LayerMask::NameToLayer("Goal");
    // Equal positions make a step of zero length, so a sweep before the first movement finds
    // nothing.
    if (m_object) m_lastPos = m_currPos = m_object->position();
    // The effect is made only at a knock-away, long after loading: a template that is not there is
    // reported now, where the stage's other content errors are.
    std::error_code ec;
    if (!m_hitEffectTemplate.empty() &&
        !std::filesystem::is_regular_file(engine::SceneFiles::ContentPath("templates/" + m_hitEffectTemplate + ".json"), ec))
        engine::Log::Error(sceneObject()->name() + ": Ball.m_hitEffectTemplate: no template templates/" + m_hitEffectTemplate + ".json");
}

// SetShootLevel changes no display, so the level in force by the first frame reaches the effects
// and the gauge here.
void Ball::OnFirstFrame() { ApplyEffectLevel(false); }

void Ball::OnUpdate() {
    MatchState* gm = MatchState::Current();
    if (!gm || !gm->isGameStart() || !m_isMoving) return;
    // Over the height limit or out of the playing area the attempt is lost at once; so is a shot
    // that has crossed the goal line without scoring (unless it came off the frame, which the
    // goal check decides).
    if (m_object) {
        const Vector3 at = m_object->position();
        const FieldManager* field = FieldManager::instance();
        const GoalPost* goal = field ? field->goalPost() : nullptr;
        // Applies to the last attacker's shot only, and a started goal check switches it off for
        // good, because Co_GoalCheck then decides the outcome.
        const bool missedGoal = IsLastPlayer() && !m_goalCheckStarted && goal && goal->IsPastGoalLine(at, MISSED_GOAL_DEPTH);
        if (at.y >= HEIGHT_LIMIT || missedGoal || (field && !field->IsInPlay(at))) gm->GameOver(OutOfPlayCause(at));
    }
    HitCheckEnemy();  // also in the frame in which the ball went out
}

LossCause Ball::OutOfPlayCause(Vector3 at) {
    if (!IsLastPlayer()) return LossCause::OutOfPlay;
    // A shot: to the side of the posts it went wide; within them, past the goal line or up over
    // the height limit, it went over the bar; anything else (back over the wall behind) is out.
    const FieldManager* field = FieldManager::instance();
    const GoalPost* goal = field ? field->goalPost() : nullptr;
    if (goal && goal->IsWide(at)) return LossCause::ShotWide;
    if (at.y >= HEIGHT_LIMIT || (goal && goal->IsPastGoalLine(at))) return LossCause::ShotOverHeightLimit;
    return LossCause::OutOfPlay;
}

// ---- Flight ----

void Ball::Shoot(Vector3 velocity) {
    GameCues::Emit(GameCues::GameCue::Kick);
    if (engine::EventLog::enabled()) engine::EventLog::Emit("kick", {{"shootLevel", m_shootLevel}, {"shot", IsLastPlayer()}});
    // UpdatePosition takes its new m_lastPos from m_currPos, so a stale value would make the first
    // sweep start where the ball was last tracked, not where it is kicked from.
    if (m_object) m_lastPos = m_currPos = m_object->position();
    // Stays false until the ball touches something before a goal, or the flight ends.
    m_canSearch = false;
    StartTask(Co_Shoot(velocity, DEFAULT_SPIN_ANGLE, false));
}

// Here pos is for the root, while the recorded centres are the body's; m_currPos is therefore read
// back from the body after the move.
void Ball::UpdatePosition(Vector3 pos) {
    m_lastPos = m_currPos;
    transform()->SetPosition(pos);
    if (m_object) m_currPos = m_object->position();
}

// Here pos is for the body's centre. The root is shifted by the same difference: with the body at
// (0, 0.5, 0) and pos (0, 0.5, 2), the root moves by (0, 0, 2) and keeps its offset to the body.
void Ball::UpdatePositionObject(Vector3 pos) {
    m_lastPos = m_currPos;
    transform()->SetPosition(transform()->position() + (pos - m_lastPos));
    if (m_object) m_currPos = m_object->position();
}

// isGoal is the state after the step's contacts and goalFlag the state when the segment began, so
// the pair tells a goal in this segment from an earlier one. A launch speed of 20 comes off the
// net at 2 when the goal has just fallen (0.1), but at 6 when it fell in an earlier segment (0.3).
float Ball::DampingFactor(bool isGoal, bool goalFlag, bool isLastPlayer, int lastLayer) {
    const int goal = LayerMask::NameToLayer("Goal");
    const int goalNet = LayerMask::NameToLayer("GoalNet");
    if (!isGoal) return isLastPlayer ? REBOUND_FACTOR_LAST_PLAYER : REBOUND_FACTOR_DEFAULT;
    if (goalFlag) {
        const bool offFrameOrNet = lastLayer >= 0 && (lastLayer == goal || lastLayer == goalNet);
        return offFrameOrNet ? REBOUND_FACTOR_AFTER_GOAL_FRAME : REBOUND_FACTOR_DEFAULT;
    }
    return (lastLayer >= 0 && lastLayer == goalNet) ? REBOUND_FACTOR_GOAL_NET : REBOUND_FACTOR_DEFAULT;
}

engine::FrameTask Ball::Co_Shoot(Vector3 velocity, float angle, bool goalFlag) {
    Vector3 v = velocity;
    float a = angle;
    while (true) {
        // Segment set-up.
        m_isMoving = true;
        m_segmentVelocity = v;
        const Vector3 start = transform()->position();
        // The axis is horizontal and square to the flight: for a launch along +z it is +x, so the
        // ball rolls forward.
        const Vector3 axis = Vector3::Cross(Vector3::Up(), v.Normalized()).Normalized();
        float t = 0.0f;
        bool isGoal = goalFlag;
        // Gravity is read once per segment, since the closed form below needs it constant; after a
        // goal the default replaces the attacking side's value.
        Vector3 g = Players() ? Players()->GetGravity() : AttackingSide::GetDefaultGravity();
        if (isGoal) g = AttackingSide::GetDefaultGravity();

        bool touched = false;
        int lastLayer = -1;
        Vector3 reflected;
        while (!touched) {
            // At t = 0 the segment only advances its clock and waits for the next frame. Every
            // segment therefore yields at least once, so a chain of rebounds cannot loop forever
            // within one frame.
            if (t > 0.0f) {
                // Worked out from the launch point each time, so rounding does not build up from
                // frame to frame. With v = (0, 6, 10), g = (0, -10, 0) and t = 0.5 the offset is
                // (0, 1.75, 5).
                UpdatePosition(start + v * t + g * (0.5f * t * t));
                // The spin is per frame, independent of the frame's length.
                if (m_object) m_object->Rotate(axis, a, engine::Space::World);

                for (int pass = 0; pass < MAX_CONTACTS_PER_STEP; ++pass) {
                    // Checked before the bounce sweep, so a step that crosses the line and also
                    // reaches the net counts as a goal first, and the net contact is then damped
                    // as one. isGoal stays set, so Goal() is called once per flight.
                    if (!isGoal && HitCheckGoal()) {
                        isGoal = true;
                        if (MatchState* gm = MatchState::Current()) gm->Goal();
                    }
                    HitData hit;
                    if (!HitCheck(m_bounceMask, hit)) break;
                    touched = true;
                    lastLayer = hit.layer;
                    if (hit.layer == m_goalLayer && m_goalLayer >= 0) GameCues::Emit(GameCues::GameCue::FrameHit);
                    if (!isGoal && hit.layer == m_goalLayer && m_goalLayer >= 0) StartGoalCheck();
                    if (!isGoal && hit.object && hit.object->GetComponent<OutOfPlayWall>())
                        if (MatchState* gm = MatchState::Current()) gm->GameOver(LossCause::OutOfPlay);
                    const Vector3 contactCentre = hit.pos + hit.normal * m_radius;
                    // Both lengths must be taken before the updates below, which overwrite
                    // m_lastPos and m_currPos. For a step from z = 0 to 1 that meets a wall with
                    // its centre at 0.6, d is 1 and d1 is 0.6, leaving 0.4 to travel back to z =
                    // 0.2.
                    const float d1 = Vector3::Distance(m_lastPos, contactCentre);
                    const float d = Vector3::Distance(m_lastPos, m_currPos);
                    UpdatePositionObject(contactCentre);
                    if (!isGoal) m_canSearch = true;
                    reflected = Vector3::Reflect(hit.dir, hit.normal).Normalized();
                    // The rest of the step goes on along the reflected direction; the next pass
                    // sweeps from the contact to there.
                    UpdatePositionObject(m_currPos + reflected * (d - d1));
                }
            }
            if (!touched) {
                t += engine::Time::FrameTime() * m_speed;
                co_await engine::NextFrame{};
            }
        }

        // Rebound: the next segment starts from here with the damped launch speed.
        const float u = DampingFactor(isGoal, goalFlag, IsLastPlayer(), lastLayer);
        // The speed comes from the segment's launch, not from the moment of impact, so what
        // gravity added or took is not carried over. At factor 0.7 a launch of 10 becomes 7, then
        // 4.9, and the 20th rebound falls below MIN_REBOUND_SPEED; at factor 1 it never shrinks.
        Vector3 next = reflected * (v.Magnitude() * u);
        // Must come before the speed test, because removing the outward part can leave too little
        // speed to go on.
        if (isGoal) next = HeldByNet(next);
        if (next.Magnitude() <= MIN_REBOUND_SPEED) break;
        v = next;
        a *= u;
        goalFlag = isGoal;
    }
    m_canSearch = true;
    m_isMoving = false;
}

// ---- Sweeps ----

bool Ball::HitCheck(LayerMask layerMask, HitData& outHitData) {
    outHitData = HitData{};
    const Vector3 step = m_currPos - m_lastPos;
    const float d = step.Magnitude();
    if (d <= MIN_STEP) return false;
    const Vector3 dir = step / d;
    engine::RaycastHit hit;
    if (!engine::Physics::SphereCast(m_lastPos, m_radius, dir, hit, d, layerMask)) return false;
    outHitData.pos = hit.point;
    outHitData.normal = hit.normal;
    outHitData.dir = dir;
    outHitData.layer = hit.object ? hit.object->layer() : hit.layer;
    outHitData.object = hit.object;
    return true;
}

// Removes only the part pointing out of the goal. With the inward direction (0, 0, 1), a rebound
// of (1, 0, -3) has back = -3 and becomes (1, 0, 0); one already heading inward is returned
// unchanged.
Vector3 Ball::HeldByNet(Vector3 rebound) {
    const FieldManager* field = FieldManager::instance();
    const GoalPost* goal = field ? field->goalPost() : nullptr;
    if (!goal) return rebound;
    const Vector3 in = goal->IntoGoal();
    const float back = Vector3::Dot(rebound, in);
    return back < 0.0f ? rebound - in * back : rebound;
}

bool Ball::HitCheckGoal() {
    const Vector3 step = m_currPos - m_lastPos;
    const float d = step.Magnitude();
    if (d <= MIN_STEP) return false;
    const Vector3 dir = step / d;
    engine::RaycastHit hit;
    // A step whose sphere touches the goal frame scores nothing.
    if (engine::Physics::SphereCast(m_lastPos, m_radius, dir, hit, d, m_goalMask)) return false;
    // A ray from the centre, not a sphere, so the ball's centre has to cross the line; touching it
    // with the edge is not enough.
    return engine::Physics::Raycast(m_lastPos, dir, hit, d, m_goalLineMask);
}

void Ball::HitCheckEnemy() {
    const Vector3 step = m_currPos - m_lastPos;
    const float d = step.Magnitude();
    if (d <= MIN_STEP) return;
    engine::Physics::SphereCastAll(m_lastPos, m_radius, step / d, d, m_enemyMask, m_enemyHits);
    // Goes on past each defender knocked away and stops at the first who is not. With level 1 and
    // two defenders in the path, the first costs the level and the second is reported to the match
    // state.
    for (const engine::RaycastHit& hit : m_enemyHits) {
        // A knocked-out defender is not met again. His own collider is usually off from the
        // knock-away on, but a model whose ragdoll takes in that collider switches it back on.
        BallHolder* enemy = BallHolder::StandingDefender(hit.object);
        if (!enemy) continue;
        if (KnockAway(enemy, hit.point)) continue;
        if (MatchState* gm = MatchState::Current()) gm->BallMetDefender(enemy);
        break;
    }
}

// ---- Defenders ----

bool Ball::CanReceiveEnemy() const {
    if (!m_isMoving) return true;
    const MatchState* gm = MatchState::Current();
    const bool blowTest = gm && gm->isBlowTestMode();
    return !blowTest && m_shootLevel == 0;
}

bool Ball::KnockAway(BallHolder* defender, Vector3 pos) {
    if (!defender || CanReceiveEnemy()) return false;
    const MatchState* gm = MatchState::Current();
    if (!(gm && gm->isBlowTestMode())) {
        // The level is paid before HitEnemy, so the logged event carries what is left. It cannot
        // be 0 here, since CanReceiveEnemy has already turned that case away.
        --m_shootLevel;
        ApplyEffectLevel(true);
    }
    HitEnemy(defender, pos);
    return true;
}

void Ball::HitEnemy(BallHolder* enemy, Vector3 pos) {
    enemy->HitBall(pos);
    GameCues::Emit(GameCues::GameCue::KnockAway);
    if (engine::EventLog::enabled())
        engine::EventLog::Emit("defender_knocked", {{"defender", enemy->sceneObject()->name()}, {"shootLevel", m_shootLevel}});
    if (!m_hitEffectTemplate.empty()) {
        if (engine::SceneObject* effect = engine::SceneFiles::InstantiateTemplate(m_hitEffectTemplate))
            effect->transform()->SetPositionAndRotation(pos, engine::Quaternion::Identity());
    }
    StartHitStop();
}

// ---- Hit stop and goal check ----

void Ball::StartHitStop() {
    // The task is still running during its cooldown, so a second knock-away within that time
    // starts no new hit stop.
    if (m_hitStop.IsRunning()) return;
    m_hitStop = StartTask(Co_HitStop());
}

engine::FrameTask Ball::Co_HitStop() {
    if (MatchState* gm = MatchState::Current()) gm->SetEnableHitStop(true);
    // Counted in frames, so the stop ends whatever the time scale is; at 60 frames per second it
    // lasts a quarter of a second. The cooldown after it runs on game time.
    for (int i = 0; i < HIT_STOP_FRAMES; ++i) co_await engine::NextFrame{};
    if (MatchState* gm = MatchState::Current()) gm->SetEnableHitStop(false);
    co_await engine::WaitSeconds{HIT_STOP_COOLDOWN};
    // Clears the handle, so that StartHitStop and EndAction see no hit stop any more.
    m_hitStop.Reset();
}

void Ball::StartGoalCheck() {
    if (m_goalCheckStarted) return;
    m_goalCheckStarted = true;
    m_goalCheck = StartTask(Co_GoalCheck());
}

engine::FrameTask Ball::Co_GoalCheck() {
    co_await engine::WaitSeconds{GOAL_CHECK_TIME};
    MatchState* gm = MatchState::Current();
    // A ball that came off the frame may still go in during the wait; only without a goal by then
    // is the attempt lost.
    if (gm && !gm->isGoal()) gm->GameOver(LossCause::FrameHit);
}

// ---- Level, holder, end ----

void Ball::ApplyEffectLevel(bool isLastCheck) {
    // Callers change the level first and rely on this clamp: a receive at level 5 of 5 makes 6,
    // which returns to 5 before anything is displayed.
    m_shootLevel = engine::ClampInt(m_shootLevel, 0, m_maxLevel);
    UIManager* ui = UIManager::instance();
    PowerGauge* gauge = ui ? ui->powerGauge() : nullptr;
    if (isLastCheck && IsLastPlayer()) {
        // During the last attacker's shot only the gauge follows; the ball's effects stay.
        if (gauge) gauge->SetPowerLevel(m_shootLevel, false);
        return;
    }
    if (m_effect) m_effect->SetEffectLevel(m_shootLevel);
    if (m_effectUI) m_effectUI->SetEffectLevel(m_shootLevel);
    if (gauge) gauge->SetPowerLevel(m_shootLevel, true);
}

// A defender's receive hands the ball to physics, with gravity and drag, and leaves the level
// alone. A null holder is simply recorded.
void Ball::Receive(BallHolder* chara) {
    if (chara && chara->type() == CharaType::Enemy) {
        if (m_rigidbody) {
            m_rigidbody->SetUseGravity(true);
            m_rigidbody->m_drag = ENEMY_RECEIVE_DRAG;
        }
    } else if (chara && chara->type() == CharaType::Player) {
        ++m_shootLevel;
        ApplyEffectLevel(false);
    }
    m_receiveChara = chara;
}

void Ball::Hold(BallHolder* chara) { m_receiveChara = chara; }

void Ball::UnReceive() { m_receiveChara = nullptr; }

void Ball::EndAction() {
    if (m_hitStop.IsRunning()) {
        // Has to be done here, because a task stopped during its frames never reaches its own call
        // that ends the hit stop.
        if (MatchState* gm = MatchState::Current()) gm->SetEnableHitStop(false);
        m_hitStop.Reset();
    }
    StopAllTasks();  // flight, hit stop and goal check; a started goal check is not started again
    m_isMoving = false;
    m_canSearch = true;
    if (m_shootLine) m_shootLine->SetShow(false);
}

// Registers the settings only; the shoot level, holder and flight state are left out.
void Ball::Reflect(engine::TypeBuilder<Ball>& t) {
    t.Field("m_speed", &Ball::m_speed)
        .Field("m_object", &Ball::m_object)
        .Field("m_collider", &Ball::m_collider)
        .Field("m_rigidbody", &Ball::m_rigidbody)
        .Field("m_effect", &Ball::m_effect)
        .Field("m_effectUI", &Ball::m_effectUI)
        .Field("m_force", &Ball::m_force)
        .Field("m_forceAngle", &Ball::m_forceAngle)
        .Field("m_hitEffectTemplate", &Ball::m_hitEffectTemplate)
        .Field("m_shootLine", &Ball::m_shootLine)
        .Field("m_maxLevel", &Ball::m_maxLevel);
}
