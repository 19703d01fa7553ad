/*
 * Carries out what attackers and defenders share: animation requests, running to a point, taking
 * the ball and being knocked away. Runs are frame tasks that step the root transform and end in
 * CheckReceiveBall, which asks the current Match whether this character may take the ball.
 * Starting a run first goes through EndAction, so two runs never compete for the transform.
 * Animation requests pass through PlayAnim, except the fixed, dance and tumble ones, which drive
 * the animator directly. Blow ends it all by handing the model to physics and setting m_isDeath.
 */
#include "game/characters/CharacterBase.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/ball/AfterImageEffect.h"
#include "game/ball/Ball.h"
#include "game/ball/ObjectBase.h"
#include "game/characters/ActionBase.h"
#include "game/characters/Looks.h"
#include "game/characters/Match.h"
#include "game/characters/PassGeometry.h"
#include "game/characters/PlayerManager.h"

using engine::Transform;
using engine::Vector3;

namespace {

constexpr int FIRST_PLAYABLE_STATE = 0;
constexpr int LAST_PLAYABLE_STATE = 204;
constexpr float SLIDING_TIME = 1.0f;         // seconds of game time a tackle keeps isSliding
// Stands in for the previous distance on the first pass of Co_Receive, so that pass does not count
// as moving away unless the meeting point is more than 999 units off.
constexpr float RECEIVE_START_DISTANCE = 999.0f;

// Rejects None (-1) and the end marker Num (205). Unassigned numbers between the states, such as
// 50, still pass.
bool IsPlayable(AnimState state) {
    int v = static_cast<int>(state);
    return v >= FIRST_PLAYABLE_STATE && v <= LAST_PLAYABLE_STATE;
}

Vector3 AtHeight(Vector3 p, float y) { return {p.x, y, p.z}; }

// Turns t to face p (same height); a point on t's position leaves the rotation as it is.
void FaceFlat(Transform* t, Vector3 p) {
    Vector3 d = p - t->position();
    d.y = 0.0f;
    if (d.SqrMagnitude() > 0.0f) t->SetRotation(engine::Quaternion::LookRotation(d, Vector3::Up()));
}

Ball* CurrentBall() {
    Match* gm = Match::Current();
    return gm ? gm->ball() : nullptr;
}

}  // namespace

// Prefers the model's position to the root's, because the two can part: Blow pushes the bodies
// under the model, not the root. The movement methods below measure from the root.
Vector3 CharacterBase::position() const {
    if (const Transform* model = m_objectTf.get()) return model->position();
    return transform()->position();
}

void CharacterBase::OnCreate() {
    Looks::Apply(sceneObject());
    m_actions.clear();
    std::vector<ActionBase*> found;
    sceneObject()->GetComponentsInChildren<ActionBase>(found);
    m_actions.reserve(found.size());
    for (ActionBase* a : found) m_actions.emplace_back(a);
}

// Takes a once-state back after the updates: with Run followed by Pass, "state" receives 20 and
// then 10 again here. PlayAnim may set m_isOnce again if the earlier state was itself a
// once-state, so the flag is cleared last; otherwise the two would alternate every frame.
void CharacterBase::OnAfterUpdate() {
    if (!m_isOnce) return;
    PlayAnim(m_lastAnimState);
    m_isOnce = false;
}

void CharacterBase::SetAnimatorState(int value) {
    if (engine::Animator* a = m_animator.get()) a->SetInteger("state", value);
}

void CharacterBase::SetRootMotion(bool on) {
    if (engine::Animator* a = m_animator.get()) a->SetApplyRootMotion(on);
}

void CharacterBase::PlayIdleAnim() {
    AnimState state = AnimState::Idle;
    if (m_type == CharaType::Player) {
        if (PlayerManager* pm = PlayerManager::instance()) {
            Ball* ball = CurrentBall();
            bool ballMoving = ball && ball->isMoving();
            if (pm->activePlayer() == this) state = AnimState::Idle2;
            else if (pm->nextPlayer() == this && !ballMoving) state = AnimState::Idle3;
        }
    }
    PlayAnim(state);
}

// Ignores a request for the current state, so callers may repeat it every frame without
// overwriting m_lastAnimState, which OnAfterUpdate needs for the way back.
void CharacterBase::PlayAnim(AnimState state) {
    if (m_isFixedAnim || !IsPlayable(state) || state == m_animState) return;
    m_lastAnimState = m_animState;
    m_animState = state;
    SetAnimatorState(static_cast<int>(state));
    SetRootMotion(IsApplyRootMotion(state));
    m_isOnce = IsOnceAnim(state);
}

// Makes PlayAnim ignore later requests, while another fixed request can still replace this one.
// Clearing m_isOnce drops a pending return to the earlier state.
void CharacterBase::PlayAnimFixed(AnimState state) {
    if (!IsPlayable(state)) return;
    m_animState = state;
    m_isFixedAnim = true;
    SetAnimatorState(static_cast<int>(state));
    m_isOnce = false;
}

bool CharacterBase::IsOnceAnim(AnimState state) {
    return state == AnimState::Pass || state == AnimState::Shoot || state == AnimState::SlidingL ||
           state == AnimState::SlidingR;
}

bool CharacterBase::IsApplyRootMotion(AnimState state) {
    return state == AnimState::SlidingL || state == AnimState::SlidingR;
}

void CharacterBase::MoveStart() {
    if (m_isMoving) return;
    m_isMoving = true;
    PlayAnim(AnimState::Run);
}

void CharacterBase::MoveEnd() {
    if (!m_isMoving) return;
    m_isMoving = false;
    PlayIdleAnim();
}

void CharacterBase::SlidingStart() {
    if (m_isSliding) return;
    m_isSliding = true;
    PlayAnim(AnimState::SlidingR);
    StartTask(Co_CheckFinishedSliding());
}

engine::FrameTask CharacterBase::Co_CheckFinishedSliding() {
    co_await engine::WaitSeconds{SLIDING_TIME};
    m_isSliding = false;
}

void CharacterBase::SetEnableAfterImage(bool isEnable) {
    if (AfterImageEffect* effect = m_afterImage.get()) effect->SetEnable(isEnable);
}

void CharacterBase::StartReceiveToTarget(Transform* target, Vector3 velocity) {
    EndAction();
    m_currAction = StartTask(Co_Receive(target, velocity));
}

void CharacterBase::StartMoveToTarget(Transform* target) {
    EndAction();
    m_moveTarget = target;
    m_currAction = StartTask(Co_Move(target));
}

// The target is remembered after a run has finished, so a match alone is not enough: the task must
// also be running and the character moving.
bool CharacterBase::IsMovingTo(const Transform* target) const {
    return target && m_isMoving && m_currAction.IsRunning() && m_moveTarget.get() == target;
}

// Stops every task of this component, including the tackle timer and a waiting dance. The timer
// can then no longer clear m_isSliding, so it is cleared here; left set, it would make
// SlidingStart return at once from then on.
void CharacterBase::EndAction() {
    StopAllTasks();
    m_currAction.Reset();
    m_moveTarget.Reset();
    if (m_isMoving) MoveEnd();
    m_isSliding = false;
}

bool CharacterBase::IsInSearchRange(const Transform* target) const {
    if (!m_isSearch || !target) return false;
    return Vector3::Distance(transform()->position(), target->position()) <= m_searchRadius;
}

// Takes one frame's step towards the point at the character's own height and returns true on
// arrival. It turns first because the step follows the forward axis. At speed 5 and a frame of
// 0.02 s the step is 0.1, so a point 0.08 away is reached exactly instead of being overshot.
bool CharacterBase::MoveToTargetPos(Vector3 targetPos, float speed) {
    Transform* t = transform();
    const Vector3 start = t->position();
    const Vector3 p = AtHeight(targetPos, start.y);
    FaceFlat(t, p);
    const float step = speed * engine::Time::FrameTime();
    const float d = Vector3::Distance(start, p);
    if (d <= step) {
        // Lands on the point itself rather than one rounded step along the forward axis.
        t->SetPosition(p);
        return true;
    }
    t->SetPosition(start + t->forward() * step);
    return false;
}

// Ignores the height difference, as MoveToTargetPos does. m_moveSpeed must be above zero for a
// usable time.
float CharacterBase::CalcMoveTime(Vector3 targetPos) const {
    const Vector3 own = transform()->position();
    return Vector3::Distance(own, AtHeight(targetPos, own.y)) / m_moveSpeed;
}

engine::FrameTask CharacterBase::Co_Move(engine::Ref<Transform> target) {
    MoveStart();
    // The target is tested again each frame, so the run also ends if it disappears. Either way the
    // ball is tried for once, without the retries of Co_Receive.
    while (target) {
        if (MoveToTargetPos(target->position(), m_moveSpeed)) break;
        co_await engine::NextFrame{};
    }
    CheckReceiveBall();
    MoveEnd();
}

engine::FrameTask CharacterBase::Co_Receive(engine::Ref<Transform> target, Vector3 velocity) {
    const Vector3 own = transform()->position();
    // The meeting point is worked out once, from the target's position and velocity at the start,
    // and does not follow later changes. Without a target it is the character's own place, which
    // counts as reached on the first pass.
    Vector3 meet = target ? PassGeometry::InterceptPoint(target->position(), velocity, own) : own;
    meet.y = own.y;
    float lastDist = RECEIVE_START_DISTANCE;
    bool isReached = false;
    MoveStart();
    while (!isReached) {
        isReached = MoveToTargetPos(meet, m_receiveSpeed);
        const float dist = Vector3::Distance(transform()->position(), meet);
        // Ending a step farther away than the one before means something else is moving the
        // character; it gives up the run and does not wait for the ball.
        if (dist > lastDist) {
            MoveEnd();
            co_return;
        }
        lastDist = dist;
        if (isReached) MoveEnd();
        co_await engine::NextFrame{};
    }
    while (!CheckReceiveBall()) co_await engine::NextFrame{};
}

// Returns true when this character has the ball or has just been given it, and false when the
// attempt may be repeated, which Co_Receive does every frame. The test for already being the
// receiver comes before the match's conditions, so a waiting task ends even when those would
// refuse. A defender must also pass canSearch, and gets nothing when KnockAway returns true.
bool CharacterBase::CheckReceiveBall() {
    if (m_isDeath) return false;
    Match* gm = Match::Current();
    Ball* ball = gm ? gm->ball() : nullptr;
    if (!ball) return false;
    if (ball->receiveChara() == this) return true;
    if (!gm->isGameStart() || !gm->CanReceiveBall(this)) return false;
    if (m_type == CharaType::Enemy) {
        if (!ball->canSearch()) return false;
        const Transform* body = ball->centerTf();
        if (ball->KnockAway(this, body ? body->position() : ball->transform()->position())) return false;
    }
    gm->ReceiveBall(this, false);
    return true;
}

void CharacterBase::HitBall(Vector3 hitPos) {
    Ball* ball = CurrentBall();
    if (!ball) return;
    const Vector3 d = ball->direction();
    Vector3 push = d;
    const Vector3 axis = Vector3::Cross(d, Vector3::Up());
    // Tilts the ball's direction upwards about the horizontal axis across it: a flat direction (0,
    // 0, 1) with an angle of 30 becomes about (0, 0.5, 0.87). A vertical or zero direction has no
    // such axis and is used as it is.
    if (axis.SqrMagnitude() > 0.0f) push = engine::Quaternion::AngleAxis(ball->forceAngle(), axis) * d;
    Blow(hitPos, push, ball->force());
}

void CharacterBase::Receive(ObjectBase* target) {
    Transform* holder = m_ballPosition.get();
    if (!target || !holder) return;
    target->transform()->SetParent(holder, true);
    // Must follow the parenting, since zero is measured from the new parent: it puts the target
    // exactly on the holder.
    target->transform()->SetLocalPosition(Vector3::Zero());
}

void CharacterBase::PlayDanceAnim(int index) { StartTask(Co_PlayDanceAnim(index)); }

engine::FrameTask CharacterBase::Co_PlayDanceAnim(int index) {
    if (m_isSliding) {
        // Waits for the tackle clip to start, then for it to end, before the dance takes over.
        const int left = engine::Animator::StringToHash("SlidingL");
        const int right = engine::Animator::StringToHash("SlidingR");
        auto inSlide = [&] {
            engine::Animator* a = m_animator.get();
            if (!a) return false;
            const int h = a->GetCurrentAnimatorStateInfo(0).shortNameHash;
            // Two waits are needed because the clip may not have begun when the dance is
            // requested; with the second alone, the dance would cut in before the tackle. Both
            // also end if the animator goes away.
            return h == left || h == right;
        };
        while (m_animator && !inSlide()) co_await engine::NextFrame{};
        while (m_animator && inSlide()) co_await engine::NextFrame{};
    }
    SetRootMotion(IsApplyRootMotionDance(index));
    // Bypasses PlayAnim, so m_animState keeps its earlier value; index 3 sends 203.
    SetAnimatorState(static_cast<int>(AnimState::DanceStart) + index);
}

void CharacterBase::PlayTumbleAnim(Vector3 pos) {
    const Transform* t = transform();
    const Vector3 u = (AtHeight(pos, t->position().y) - t->position()).Normalized();
    SetRootMotion(true);
    // The sign of the dot product tells the side: a point to the right, or straight ahead or
    // behind (zero), plays TumbleR, one to the left TumbleL.
    if (engine::Animator* a = m_animator.get()) a->Play(Vector3::Dot(t->right(), u) >= 0.0f ? "TumbleR" : "TumbleL");
}

namespace {
// The ragdoll parts a knock-away switches on, in lists made once with room for a body's parts.
struct BlowLists {
    std::vector<engine::Collider*> colliders;
    std::vector<engine::Rigidbody*> bodies;
    BlowLists() {
        colliders.reserve(32);
        bodies.reserve(32);
    }
};
BlowLists g_blowLists;  // built at start-up, not in the frame of the first knock-away
}  // namespace

// Turns the character into a ragdoll pushed at pos. Without a Rigidbody on the root nothing
// happens, and the character is not marked dead either.
void CharacterBase::Blow(Vector3 pos, Vector3 dir, float force) {
    auto* body = GetComponent<engine::Rigidbody>();
    if (!body) return;
    body->SetUseGravity(false);
    EndAction();
    // A running animator would keep writing the bone poses over what physics does to them.
    if (engine::Animator* a = m_animator.get()) a->SetEnabled(false);
    if (auto* own = GetComponent<engine::Collider>()) own->SetEnabled(false);
    if (Transform* model = m_objectTf.get()) {
        std::vector<engine::Collider*>& colliders = g_blowLists.colliders;
        std::vector<engine::Rigidbody*>& bodies = g_blowLists.bodies;
        colliders.clear();
        bodies.clear();
        model->sceneObject()->GetComponentsInChildren<engine::Collider>(colliders);
        for (engine::Collider* c : colliders) c->SetEnabled(true);
        model->sceneObject()->GetComponentsInChildren<engine::Rigidbody>(bodies);
        for (engine::Rigidbody* b : bodies) {
            // Must come before the force, because a kinematic body does not react to forces. Each
            // part gets the full force, not a share of it.
            b->SetKinematic(false);
            b->AddForceAtPosition(dir * force, pos, engine::ForceMode::Force);
        }
    }
    // From here on CheckReceiveBall refuses the ball for this character.
    m_isDeath = true;
}

void CharacterBase::LookAt(Vector3 pos) { FaceFlat(transform(), pos); }
