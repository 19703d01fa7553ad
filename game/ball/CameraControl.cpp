#include "game/ball/CameraControl.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/ball/Ball.h"
#include "game/ball/FieldManager.h"
#include "game/ball/PlayContext.h"
#include "engine/scene/TypeRegistry.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

engine::Ref<CameraControl> CameraControl::sm_instance;

namespace {

// Normalised linear blend of two rotations, along the shorter way round.
Quaternion BlendRotation(Quaternion a, Quaternion b, float t) {
    // q and -q are the same rotation; a negative dot product means the blend would take the long
    // way, so one end is negated.
    if (Quaternion::Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    // A component-wise blend falls short of unit length: halfway between rotations 90° apart it is
    // about 0.92 long.
    return q.Normalized();
}

}  // namespace

namespace {
constexpr float WATCHED_CHEST_HEIGHT = 1.2f;  // above a kicker's feet
constexpr float CONTACT_AT_START = 1e-3f;     // a sweep contact this close to its start began inside
// The celebration camera's spot: this far in front of the scorer (at most half his distance to the
// ball; off his shoulder when that leaves less than the least distance), a little to his side, at
// eye height, looking at a point above his head so that he stands in the lower half of the view.
constexpr float SCORER_DISTANCE = 5.0f;
constexpr float SCORER_MIN_DISTANCE = 2.5f;
constexpr float SCORER_SIDE = 1.0f;
constexpr float SCORER_EYE_HEIGHT = 1.6f;
constexpr float SCORER_AIM_HEIGHT = 1.9f;
}  // namespace

void CameraControl::OnCreate() {
    sm_instance = this;
    m_sceneryMask = engine::LayerMask::GetMask({"Wall", "Stand"});
    if (const engine::Camera* lens = m_camera ? m_camera->sceneObject()->GetComponent<engine::Camera>() : nullptr)
        m_baseFieldOfView = lens->m_fieldOfView;
}

void CameraControl::SetFieldOfView(float degrees) {
    if (degrees <= 0.0f) return;
    if (engine::Camera* lens = m_camera ? m_camera->sceneObject()->GetComponent<engine::Camera>() : nullptr) lens->m_fieldOfView = degrees;
}

void CameraControl::OnAfterUpdate() {
    Follow();
    KeepLensClear();
}

bool CameraControl::WatchedPoint(Vector3& out) const {
    if (const Transform* scorer = m_celebrated.get()) {
        out = scorer->position() + Vector3::Up() * WATCHED_CHEST_HEIGHT;
        return true;
    }
    MatchState* gm = MatchState::Current();
    Ball* ball = gm ? gm->ball() : nullptr;
    if (!ball || !ball->centerTf()) return false;
    AttackingSide* pm = AttackingSide::Current();
    BallHolder* kicker = pm ? pm->activePlayer() : nullptr;
    if (kicker && !ball->isMoving() && ball->receiveChara() == kicker) {
        out = kicker->transform()->position() + Vector3::Up() * WATCHED_CHEST_HEIGHT;
        return true;
    }
    out = ball->centerTf()->position();
    // A ball out of play (over a wall, into a stand, under the pitch) is not watched: the lens
    // would be drawn after it out of the stadium.
    const FieldManager* field = FieldManager::instance();
    return !field || field->IsInPlay(out);
}

void CameraControl::KeepLensClear() {
    Transform* cam = m_camera.get();
    if (!cam) return;
    // Undoes last frame's pull-in first, so the sweep below starts from the place the rig asks for
    // and the camera returns by itself once the view is free.
    cam->SetLocalPosition({m_offsetH, 0.0f, 0.0f});
    Vector3 watched;
    if (m_clearRadius <= 0.0f || !WatchedPoint(watched)) {
        // Forgets the clear spot, so that a position from before the pause is not reused later.
        m_hasClearPos = false;
        return;
    }
    const Vector3 wanted = cam->position();
    const Vector3 toCamera = wanted - watched;
    const float length = toCamera.Magnitude();
    Vector3 placed = wanted;
    engine::RaycastHit hit;
    // The sphere travels from the watched point towards the camera. With the camera 8 units away
    // and a contact after 5, the camera is put 5 units out on the same line. The length test
    // avoids dividing by zero when both points coincide.
    if (length > 1e-4f && engine::Physics::SphereCast(watched, m_clearRadius, toCamera / length, hit, length, m_sceneryMask)) {
        // A contact at the very start: the watched ball is itself in the scenery (it went over a
        // wall into a stand); the camera holds its last clear spot rather than follow it in.
        if (hit.distance > CONTACT_AT_START) placed = watched + toCamera / length * hit.distance;
        else if (m_hasClearPos) placed = m_clearPos;
    }
    if (placed.x != wanted.x || placed.y != wanted.y || placed.z != wanted.z) cam->SetPosition(placed);
    m_clearPos = placed;
    m_hasClearPos = true;
}

void CameraControl::OnDestroy() {
    // A newer instance may already have taken the slot; only the current owner empties it.
    if (sm_instance.get() == this) sm_instance.Reset();
}

void CameraControl::StopMotion() {
    StopAllTasks();
    m_actionTask.Reset();
    m_followTarget.Reset();
}

void CameraControl::ChangeCamera(int index) {
    StopMotion();
    StartTask(Co_ChangeCamera(index));
}

void CameraControl::StartFollowCamera(Transform* target) {
    StopMotion();
    if (!target) return;
    m_followTarget = target;
    m_followLast = target->position();
}

void CameraControl::StartLookAtCamera(Transform* target) {
    StopMotion();
    m_actionTask = StartTask(Co_LookAtCamera(target));
}

void CameraControl::EndAction() { StopMotion(); }

void CameraControl::Follow() {
    // After every task of the frame has run, so the ball's flight has moved it whatever order the
    // tasks resumed in: the rig keeps its offset to the ball from the first flight frame on.
    const Transform* target = m_followTarget.get();
    if (!target) return;
    const Vector3 now = target->position();
    transform()->SetPosition(transform()->position() + (now - m_followLast));
    m_followLast = now;
}

// Orbits the rig around the active player's own up axis, keeping its distance from him; does
// nothing without an active player.
void CameraControl::RotateY(float angle) {
    AttackingSide* pm = AttackingSide::Current();
    BallHolder* player = pm ? pm->activePlayer() : nullptr;
    if (!player) return;
    const Transform* pt = player->transform();
    transform()->RotateAround(pt->position(), pt->up(), angle);
}

void CameraControl::MoveX(float move) {
    // In fixed camera mode the move is ignored and the side follows from the player's direction
    // alone.
    if (MatchState::IsFixedCameraMode()) m_offsetH = GetFixedOffsetH();
    else m_offsetH = engine::Clamp(m_offsetH + move, -m_offsetMax, m_offsetMax);
    UpdateOffsetH();
}

void CameraControl::UpdateOffsetH() {
    if (Transform* cam = m_camera.get()) cam->SetLocalPosition({m_offsetH, 0.0f, 0.0f});
}

// A left-facing attacker gets +m_offsetMax, a right-facing one -m_offsetMax; no direction or no
// attacking side gives the centre.
float CameraControl::GetFixedOffsetH() const {
    AttackingSide* pm = AttackingSide::Current();
    switch (pm ? pm->playerDirection() : AttackerDirection::None) {
        case AttackerDirection::Left: return m_offsetMax;
        case AttackerDirection::Right: return -m_offsetMax;
        default: return 0.0f;
    }
}

// The rig's own setting wins; the field's transform is the fallback, and null means Goal() shows
// nothing.
Transform* CameraControl::goalEffectParent() const {
    if (Transform* t = m_goalEffectTf.get()) return t;
    FieldManager* field = FieldManager::instance();
    return field ? field->goalEffectTf() : nullptr;
}

void CameraControl::Goal() {
    engine::SceneObject* effect = m_goalEffectTemplate.get();
    Transform* parent = goalEffectParent();
    if (!effect || !parent) return;
    engine::SceneObject* copy = engine::SceneObject::Instantiate(effect, parent);
    if (!copy) return;
    copy->transform()->SetLocalPose(Vector3::Zero(), Quaternion::Identity());
    // The template stays inactive so that it does not play when the scene starts; the copy plays.
    copy->SetActive(true);
}

void CameraControl::CelebrateScorer(Transform* scorer) {
    // The running motion (the look-at camera after the shot) goes on through the delay.
    if (scorer) StartTask(Co_CelebrateScorer(scorer));
}

engine::FrameTask CameraControl::Co_CelebrateScorer(engine::Ref<Transform> scorer) {
    co_await engine::WaitSeconds{SCORER_DELAY};
    if (!scorer) co_return;
    if (m_actionTask.IsRunning()) engine::TaskScheduler::Current().Stop(m_actionTask);
    m_actionTask.Reset();
    m_followTarget.Reset();
    m_celebrated = scorer;
    Transform* rig = transform();
    rig->SetParent(nullptr, true);  // the fixed camera rides on an attacker; the scorer dances
    MatchState* gm = MatchState::Current();
    const Ball* ball = gm ? gm->ball() : nullptr;
    const Vector3 at = scorer->position();
    Vector3 toBall = ball && ball->centerTf() ? ball->centerTf()->position() - at : scorer->forward();
    toBall.y = 0.0f;
    const float ballDistance = toBall.Magnitude();
    Vector3 ahead = ballDistance > 1e-3f ? toBall / ballDistance : Vector3::Forward();
    Vector3 side = Vector3::Cross(Vector3::Up(), ahead);
    float distance = std::min(0.5f * ballDistance, SCORER_DISTANCE);
    if (distance < SCORER_MIN_DISTANCE) {
        // No room between him and the goal: the camera stands off his shoulder on the side of the
        // pitch's middle, back from the goal.
        Vector3 toMiddle = -at;
        toMiddle.y = 0.0f;
        if (Vector3::Dot(side, toMiddle) < 0.0f) side = -side;
        ahead = (side - ahead).Normalized();
        side = Vector3::Cross(Vector3::Up(), ahead);
        distance = SCORER_DISTANCE;
    }
    const Vector3 endPos = at + ahead * distance + side * SCORER_SIDE + Vector3::Up() * SCORER_EYE_HEIGHT;
    auto facing = [&] { return Quaternion::LookRotation(scorer->position() + Vector3::Up() * SCORER_AIM_HEIGHT - rig->position()); };
    const Vector3 startPos = rig->position();
    const Quaternion startRot = rig->rotation();
    const float startOffset = m_offsetH;
    for (float elapsed = 0.0f; elapsed < SCORER_GLIDE && scorer; elapsed += engine::Time::FrameTime()) {
        const float r = engine::SmoothStep(0.0f, 1.0f, elapsed / SCORER_GLIDE);
        rig->SetPosition(Vector3::LerpUnclamped(startPos, endPos, r));
        rig->SetRotation(BlendRotation(startRot, facing(), r));
        m_offsetH = startOffset * (1.0f - r);
        UpdateOffsetH();
        co_await engine::NextFrame{};
    }
    m_offsetH = 0.0f;
    UpdateOffsetH();
    while (scorer) {
        rig->SetRotation(facing());
        co_await engine::NextFrame{};
    }
}

void CameraControl::FocusOn(Transform* target, float seconds) {
    StopMotion();
    if (target) m_actionTask = StartTask(Co_FocusOn(target, seconds));
}

engine::FrameTask CameraControl::Co_FocusOn(engine::Ref<Transform> target, float seconds) {
    Transform* cam = m_camera.get();
    engine::Camera* lens = cam ? cam->sceneObject()->GetComponent<engine::Camera>() : nullptr;
    if (!cam || !lens) co_return;
    const Quaternion startRot = cam->rotation();
    const float startView = lens->m_fieldOfView;
    const float turn = std::min(seconds, FOCUS_TURN);
    for (float elapsed = 0.0f; target; elapsed += engine::Time::RealFrameTime()) {
        const float r = turn > 0.0f ? engine::SmoothStep(0.0f, 1.0f, elapsed / turn) : 1.0f;
        const Vector3 chest = target->position() + Vector3::Up() * WATCHED_CHEST_HEIGHT;
        cam->SetRotation(BlendRotation(startRot, Quaternion::LookRotation(chest - cam->position()), r));
        lens->m_fieldOfView = startView + (startView * FOCUS_ZOOM - startView) * r;
        co_await engine::NextFrame{};
    }
}

engine::FrameTask CameraControl::Co_LookAtCamera(engine::Ref<Transform> target) {
    if (!target) co_return;
    Vector3 lagging = target->position();
    while (target) {
        // Closes a fraction of the gap each frame: with m_speed 5 and a 0.02 s frame, a gap of 1
        // shrinks by 0.1, then by 0.09. The rig takes the same step as the lagging point; it is
        // only moved, not turned.
        Vector3 step = (target->position() - lagging) * (m_speed * engine::Time::FrameTime());
        transform()->SetPosition(transform()->position() + step);
        lagging += step;
        co_await engine::NextFrame{};
    }
}

engine::FrameTask CameraControl::Co_ChangeCamera(int index) {
    m_isChangingCamera = true;
    AttackingSide* pm = AttackingSide::Current();
    Vector3 endPos;
    Quaternion endRot = Quaternion::Identity();
    float endFov = 0.0f;
    engine::Ref<BallHolder> player = pm ? pm->GetPlayer(index) : nullptr;
    if (!pm || !player || !pm->CalcCameraView(index, endPos, endRot, endFov)) {
        m_isChangingCamera = false;
        co_return;
    }
    Transform* rig = transform();
    const Vector3 startPos = rig->position();
    const Quaternion startRot = rig->rotation();
    const float startOffset = m_offsetH;
    const engine::Camera* lens = m_camera ? m_camera->sceneObject()->GetComponent<engine::Camera>() : nullptr;
    const float startFov = lens ? lens->m_fieldOfView : 0.0f;
    const float endOffset = MatchState::IsFixedCameraMode() ? GetFixedOffsetH() : 0.0f;
    const Vector3 startForward = player->transform()->forward();
    const Vector3 endForward = pm->InitialForwardOf(index);
    const float length = m_changeTime;
    float elapsed = 0.0f;
    while (elapsed < length) {
        if (!player) {
            m_isChangingCamera = false;
            co_return;
        }
        float r = elapsed / length;
        rig->SetPositionAndRotation(Vector3::LerpUnclamped(startPos, endPos, r), BlendRotation(startRot, endRot, r));
        m_offsetH = startOffset + (endOffset - startOffset) * r;
        UpdateOffsetH();
        if (endFov > 0.0f) SetFieldOfView(startFov + (endFov - startFov) * r);
        player->transform()->SetForward(Vector3::LerpUnclamped(startForward, endForward, r).Normalized());
        elapsed += engine::Time::FrameTime();
        co_await engine::NextFrame{};
    }
    rig->SetPositionAndRotation(endPos, endRot);
    m_centerPos = endPos;
    m_centerRot = endRot;
    m_offsetH = endOffset;
    UpdateOffsetH();
    SetFieldOfView(endFov);
    if (player) {
        player->transform()->SetForward(endForward);
        if (MatchState::IsFixedCameraMode()) rig->SetParent(player->transform(), true);
    }
    m_isChangingCamera = false;
}

void CameraControl::Reflect(engine::TypeBuilder<CameraControl>& t) {
    t.Field("m_changeTime", &CameraControl::m_changeTime)
        .Field("m_camera", &CameraControl::m_camera)
        .Field("m_rotateAngle", &CameraControl::m_rotateAngle)
        .Field("m_speed", &CameraControl::m_speed)
        .Field("m_goalEffectTemplate", &CameraControl::m_goalEffectTemplate)
        .Field("m_goalEffectTf", &CameraControl::m_goalEffectTf)
        .Field("m_offsetMax", &CameraControl::m_offsetMax)
        .Field("m_moveRatio", &CameraControl::m_moveRatio)
        .Field("m_clearRadius", &CameraControl::m_clearRadius);
}
