/*
 * Turns the attacking side's input into kicks and camera poses. Setup makes the first attacker
 * active and places the camera, BeginAim stores the press point, UpdateTouch then sets heading and
 * power frame by frame, and CalcVelocity reads both back as a kick velocity. The heading lives in
 * the active attacker's transform and the power in m_chargeRatio, so CalcVelocity reflects the
 * latest UpdateTouch. The receiver search measures that velocity against the team-mates who have
 * not kicked yet. CalcCameraView computes a pose without moving anything, and ApplyCamera puts the
 * camera there.
 */
#include "game/characters/PlayerManager.h"

#include <cmath>
#include <string>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "game/ball/Ball.h"
#include "game/ball/CameraControl.h"
#include "game/ball/FieldManager.h"
#include "game/ball/GoalPost.h"
#include "game/characters/AimMapping.h"
#include "game/characters/Looks.h"
#include "game/characters/Match.h"
#include "game/characters/PassGeometry.h"
#include "game/characters/ViewFraming.h"
#include "engine/scene/TypeRegistry.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

engine::Ref<PlayerManager> PlayerManager::sm_instance;

namespace {

// A pointer ray that meets no field or wall within this distance counts as a miss, and modes 1 and
// 2 then skip the frame.
constexpr float AIM_RAY_LENGTH = 1000.0f;
constexpr float FREE_ROTATE_START = 0.5f;      // mode 2: |f| from which the camera turns
constexpr float FREE_ROTATE_SPEED = 4.0f;      // mode 2: degrees per frame per unit of |f| beyond the start
constexpr float FREE_MOVE_RATIO = 0.125f;      // mode 2: sideways camera shift per unit of f
constexpr float FRAMED_HEAD_HEIGHT = 1.85f;    // a team-mate framed from his feet to the top of his head

// Null both without a current match and when the match has no ball, so callers need a single test.
Ball* CurrentBall() {
    Match* gm = Match::Current();
    return gm ? gm->ball() : nullptr;
}

Transform* BallBody() {
    Ball* ball = CurrentBall();
    return ball ? ball->centerTf() : nullptr;
}

}  // namespace

void PlayerManager::OnCreate() {
    sm_instance = this;
    AttackingSide::Register(this, this);
    // GetCanSearchPlayers adds each list entry at most once, so room for the whole list lets it
    // run without allocating.
    m_searchers.reserve(m_playerList.size());
}

void PlayerManager::OnDestroy() {
    // If another manager was created before this one goes, its OnCreate has already taken
    // sm_instance, and an unconditional reset would drop the newer one.
    if (sm_instance.get() == this) sm_instance.Reset();
    AttackingSide::Unregister(this);
}

// Also gives -1 when the active attacker is not in the list. If he is listed twice, the first
// entry counts.
int PlayerManager::activePlayerIndex() const {
    const Player* active = m_activePlayer.get();
    if (!active) return -1;
    for (size_t i = 0; i < m_playerList.size(); ++i)
        if (m_playerList[i].get() == active) return static_cast<int>(i);
    return -1;
}

bool PlayerManager::isLastPlayer() const { return m_activePlayer.get() == m_lastPlayer.get(); }

Player* PlayerManager::nextPlayer() const {
    int index = activePlayerIndex();
    // Without this test an index of -1 would become 0 below, and the first attacker would pass for
    // the next one.
    if (index < 0) return nullptr;
    return GetPlayer(index + 1);
}

Player::Direction PlayerManager::playerDirection() const {
    if (const Player* p = m_activePlayer.get()) return p->direction();
    // Before any attacker is active, the one whose camera pose is in use supplies the direction.
    if (const Player* p = GetPlayer(m_playerIndex)) return p->direction();
    return Player::Direction::None;
}

Vector3 PlayerManager::InitialForwardOf(int index) const {
    const Player* player = GetPlayer(index);
    return player ? player->initialForward() : Vector3::Zero();
}

Player* PlayerManager::GetPlayer(int index) const {
    // The negative test has to come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (index < 0 || index >= static_cast<int>(m_playerList.size())) return nullptr;
    return m_playerList[static_cast<size_t>(index)].get();
}

void PlayerManager::Setup() {
    const std::string where = "stage scene \"" + (sceneObject()->scene() ? sceneObject()->scene()->name() : std::string()) +
                              "\", object \"" + sceneObject()->path() + "\", PlayerManager.";
    // Repeated from OnCreate to cover a list that has grown since; it costs nothing when the room
    // is already there.
    m_searchers.reserve(m_playerList.size());
    Player* first = GetPlayer(0);
    if (!first) {
        engine::Log::Error(where + "m_playerList: the stage needs at least one attacker, and its first entry must be set");
        return;
    }
    bool lastInList = false;
    // The test of p keeps an empty entry from matching an unset m_lastPlayer, since both would
    // compare as null.
    for (const auto& p : m_playerList) lastInList = lastInList || (p && p.get() == m_lastPlayer.get());
    if (!lastInList)
        engine::Log::Error(where + "m_lastPlayer: must be one of the attackers in m_playerList; no kick of this stage "
                                   "will be a shot at goal");
    SetActivePlayer(first);
    // ApplyCamera reads m_playerIndex, so the reset has to come first.
    m_playerIndex = 0;
    ApplyCamera();
}

void PlayerManager::GameStart() { m_turn.StartIdle(); }

// Null clears the active attacker and touches neither ball nor poses. m_activePlayer is replaced
// before the rest because nextPlayer, used at the end, counts from it.
void PlayerManager::SetActivePlayer(Player* player) {
    Player* previous = m_activePlayer.get();
    m_activePlayer = player;
    if (!player) return;
    if (Ball* ball = CurrentBall(); ball && ball->receiveChara() != player) {
        // The first attacker of a stage is handed the ball here; a receiver has already taken
        // it (attached to him, his receive counted) when the turn makes him the active one.
        player->Receive(ball);
        ball->Hold(player);
    }
    player->PlayIdleAnim();
    // The comparison with player keeps a repeated call for the same attacker from starting his
    // idle pose twice.
    if (previous && previous != player) previous->PlayIdleAnim();
    if (Player* next = nextPlayer()) next->PlayIdleAnim();
}

// The attacker's facing is tilted up by the kick angle and scaled by the speed for the current
// power. With the default settings the last attacker at power 1 shoots at 10 * 2 = 20 units per
// second, which at 45 degrees is about 14.1 forward and 14.1 up.
Vector3 PlayerManager::CalcVelocity() const {
    const Player* p = m_activePlayer.get();
    if (!p) return Vector3::Zero();
    const bool last = isLastPlayer();
    const float angle = last ? m_lastPlayerKickAngle : m_kickAngle;
    const Transform* t = p->transform();
    // A positive angle about the right axis tips forward downward, hence the minus sign: at 45
    // degrees an attacker facing (0, 0, 1) kicks along about (0, 0.71, 0.71).
    const Vector3 direction = Quaternion::AngleAxis(-angle, t->right()) * t->forward();
    float speed = AimMapping::SpeedForPower(m_chargeRatio, m_forceMin, m_forceMax);
    if (last) speed *= m_lastPlayerForceRatio;
    return direction * speed;
}

Vector3 PlayerManager::GetGravity() const { return isLastPlayer() ? Vector3::Zero() : GetDefaultGravity(); }

// Outside the input-test mode this is true on every frame with the button up, not just on the
// frame of release, so the answer means a kick only while an aim is in progress.
bool PlayerManager::IsShootInput() const {
    const engine::Device& device = engine::Device::Current();
    Match* gm = Match::Current();
    if (gm && gm->isInputTestMode()) return device.GetMouseButtonDown();
    return !device.GetMouseButton();
}

// Applies one frame of aiming in one of three modes. An early return leaves heading, power and
// m_lastTouchPos as the previous frame set them.
void PlayerManager::UpdateTouch(Vector3 touchPos) {
    Player* player = m_activePlayer.get();
    engine::Camera* camera = engine::Camera::main();
    if (!player || !camera) return;

    const engine::Vector2 screen = engine::Device::Current().state().screenSize;
    const float w = screen.x;
    const float h = screen.y;
    const float x = touchPos.x;
    const float y = touchPos.y;
    const bool fixed = MatchState::IsFixedCameraMode();
    const bool steer = fixed && !Match::IsInput3TestMode();
    // Drag and Point follow the finger only while it is over the pitch or a wall; Steer reads the
    // finger's side alone, so a turn toward the stands does not stop when the finger is over them.
    const engine::Ray ray = camera->ScreenPointToRay(engine::Vector2{touchPos.x, touchPos.y});
    engine::RaycastHit hit;
    // Steering skips the raycast and leaves hit unfilled. Mode 2 reads hit.point further down, so
    // it relies on the ray having struck something here.
    if (!steer && !engine::Physics::Raycast(ray.origin, ray.direction, hit, AIM_RAY_LENGTH, engine::LayerMask::GetMask({"Field", "Wall"})))
        return;
    Transform* pt = player->transform();
    if (steer) {
        // Mode 0: the finger's distance from the centre sets a turning speed per frame, within
        // the heading range either side of the initial heading.
        const float share = AimMapping::SteerRateShare(x, w);
        if (share != 0.0f) {
            // The heading is read in the same turning sense as AngleAxis below (toward `side`).
            const Vector3 initial = player->initialForward();
            const Vector3 side = Quaternion::AngleAxis(90.0f, pt->up()) * initial;
            const Vector3 f = pt->forward();
            // The signed angle from the initial heading: 0 when facing along initial, 90 when
            // facing along side, negative on the other side. It is read back from the transform,
            // so a turn made elsewhere is taken as the starting point.
            const float heading = std::atan2(Vector3::Dot(f, side), Vector3::Dot(f, initial)) * engine::RAD_TO_DEG;
            // With the default 3 degrees, a share of 0.5 asks for 1.5 degrees more this frame.
            const float a = AimMapping::SteerHeading(heading, share * m_rotateAngleFixed);
            pt->SetForward(Quaternion::AngleAxis(a, pt->up()) * initial);
        }
    } else if (fixed) {
        // Mode 1: the drag from the press point sets the heading absolutely.
        const float a = AimMapping::HeadingForDrag(x - m_touchStartPos.x, w);
        pt->SetForward(Quaternion::AngleAxis(a, pt->up()) * player->initialForward());
    } else {
        // Mode 2: the attacker faces the ground point under the finger.
        player->LookAt(hit.point);
    }

    // The shot at goal is taken at full power, so the vertical drag has no effect on it.
    if (isLastPlayer()) m_chargeRatio = 1.0f;
    else m_chargeRatio = AimMapping::PowerForDrag(y - m_touchStartPos.y, h, m_distMax);
    m_lastTouchPos = touchPos;

    // In the fixed modes the camera is a child of the attacker (see ApplyCamera) and turns with
    // him, so it is moved separately only here.
    if (!fixed) {
        if (CameraControl* cam = CameraControl::instance()) {
            // Runs from -1 at the left edge to 1 at the right. A finger at 0.9 of the width gives
            // 0.8: the camera turns (0.8 - 0.5) * 4 = 1.2 degrees this frame and its shift is 0.1.
            // Subtracting the start value lets the turn grow from zero instead of jumping.
            const float f = (x / w - 0.5f) * 2.0f;
            if (std::fabs(f) >= FREE_ROTATE_START) {
                const float angle = (std::fabs(f) - FREE_ROTATE_START) * FREE_ROTATE_SPEED;
                cam->RotateY(f < 0.0f ? -angle : angle);
            }
            cam->MoveX(f * FREE_MOVE_RATIO);
        }
    }
}

// The smallest PassGeometry::Reach wins. The search starts at NO_REACH and compares strictly, so a
// team-mate with that value is not chosen, and on a tie the earlier list entry stays.
Player* PlayerManager::GetNearPlayer(Vector3 velocity) const {
    const Transform* body = BallBody();
    if (!body) return nullptr;
    const Vector3 b = body->position();
    Player* best = nullptr;
    float bestDist = PassGeometry::NO_REACH;
    for (const auto& ref : m_playerList) {
        Player* p = ref.get();
        if (!p || p == m_activePlayer.get() || p->isKicked()) continue;
        const float d = PassGeometry::Reach(b, velocity, p->transform()->position());
        if (d < bestDist) {
            best = p;
            bestDist = d;
        }
    }
    return best;
}

// There is no second choice: when the best placed team-mate does not pick up passes, nobody
// receives, even if another one could.
Player* PlayerManager::PassReceiver(Vector3 velocity) const {
    Player* p = GetNearPlayer(velocity);
    return p && p->isPickUpBall() ? p : nullptr;
}

BallHolder* PlayerManager::ReceiverFor(Vector3 velocity) const { return PassReceiver(velocity); }

Player* PlayerManager::GetNearPlayer(const Transform* target) const {
    if (!target) return nullptr;
    const Vector3 t = target->position();
    Player* best = nullptr;
    float bestDist = PassGeometry::NO_REACH;
    for (const auto& ref : m_playerList) {
        Player* p = ref.get();
        if (!p || p == m_activePlayer.get() || p->isKicked()) continue;
        // Straight-line distance, height included.
        const float d = Vector3::Distance(p->transform()->position(), t);
        if (d < bestDist) {
            best = p;
            bestDist = d;
        }
    }
    return best;
}

const std::vector<Player*>& PlayerManager::GetCanSearchPlayers(const Transform* target) {
    m_searchers.clear();
    for (const auto& ref : m_playerList) {
        Player* p = ref.get();
        // The range test comes last, so it runs only for attackers who passed the other checks.
        if (!p || p == m_activePlayer.get() || p->isMoving() || p->isKicked() || !p->IsInSearchRange(target)) continue;
        m_searchers.push_back(p);
    }
    return m_searchers;
}

void PlayerManager::ReceivedBall(Player* player) { m_turn.ReportReceive(player); }

void PlayerManager::EndAction() { m_turn.EndAction(); }

void PlayerManager::Celebrate() {
    // Without an active attacker the last one stands in as scorer, so the camera still has
    // somebody to turn to.
    Player* scorer = m_activePlayer ? m_activePlayer.get() : m_lastPlayer.get();
    for (auto& p : m_playerList)
        if (p) p->PlayDanceAnim(p.get() == scorer ? 0 : Looks::For(p->sceneObject()->name()).dance);
    if (CameraControl* cam = CameraControl::instance(); cam && scorer) cam->CelebrateScorer(scorer->transform());
}

// Both positions start equal, so an update at the same point sees no drag on either axis.
void PlayerManager::BeginAim(Vector3 pos) {
    m_isTouch = true;
    m_touchStartPos = m_lastTouchPos = pos;
}

// The heading and m_chargeRatio are kept, so CalcVelocity still gives the released kick's velocity
// afterwards.
void PlayerManager::EndAim() {
    m_isTouch = false;
    m_touchStartPos = m_lastTouchPos = Vector3::Zero();
}

// Finds the two points seen from the attacker that lie most and least along world forward, then
// heads midway between them. With targets at (0, 0, 10) and (10, 0, 0) seen from the origin the
// dots are 1 and 0 and the heading is about (0.71, 0, 0.71). A single target is both extremes, so
// the heading goes straight to it.
bool PlayerManager::CalcInitialForward(int index, Vector3& outForward) const {
    outForward = Vector3::Zero();
    const Player* self = GetPlayer(index);
    if (index < 0 || index >= static_cast<int>(m_playerList.size())) return false;
    const Vector3 o = self ? self->transform()->position() : Vector3::Zero();
    // Both limits lie outside the -1 to 1 range of a dot product of unit vectors, so the first
    // point sets both extremes.
    float minDot = 999.0f;
    float maxDot = -999.0f;
    Vector3 minPos;
    Vector3 maxPos;
    auto consider = [&](Vector3 p) {
        const float dot = Vector3::Dot(Vector3::Forward(), (p - o).Normalized());
        if (dot < minDot) {
            minDot = dot;
            minPos = p;
        }
        if (dot > maxDot) {
            maxDot = dot;
            maxPos = p;
        }
    };
    // Starts after index because passes go down the list; earlier attackers do not pull the view
    // back.
    for (size_t i = static_cast<size_t>(index) + 1; i < m_playerList.size(); ++i)
        if (const Player* p = m_playerList[i].get()) consider(p->transform()->position());
    if (!MatchState::IsFixedCameraMode()) {
        const FieldManager* field = FieldManager::instance();
        const GoalPost* goal = field ? field->goalPost() : nullptr;
        if (goal)
            for (const auto& point : goal->goalPointList())
                if (const Transform* t = point.get()) {
                    Vector3 p = t->position();
                    // Brought to the attacker's height so that the goal's own height does not tilt
                    // the heading.
                    p.y = o.y;
                    consider(p);
                }
    }
    // Directions are blended rather than positions, so a distant point weighs no more than a near
    // one. The blend is shorter than a unit vector (about 0.71 for two directions at right
    // angles), hence the last Normalized.
    outForward = Vector3::Lerp((minPos - o).Normalized(), (maxPos - o).Normalized(), 0.5f).Normalized();
    return true;
}

bool PlayerManager::CalcCameraInfo(int index, Vector3& outPos, Quaternion& outRot) const {
    float fieldOfView = 0.0f;
    return CalcCameraView(index, outPos, outRot, fieldOfView);
}

// The outputs are reset first, so a failed call leaves zero, identity and a field of view of 0.
// The heading comes from the attacker's Direction in fixed mode and from CalcInitialForward
// otherwise.
bool PlayerManager::CalcCameraView(int index, Vector3& outPos, Quaternion& outRot, float& outFieldOfView) const {
    outPos = Vector3::Zero();
    outRot = Quaternion::Identity();
    outFieldOfView = 0.0f;
    const Player* player = GetPlayer(index);
    if (!player) return false;
    const Transform* pt = player->transform();
    Vector3 h;
    if (MatchState::IsFixedCameraMode()) {
        float angle = 0.0f;
        const Player::Direction d = player->direction();
        if (d == Player::Direction::Left) angle = -m_rotateAngInitial;
        else if (d == Player::Direction::Right) angle = m_rotateAngInitial;
        h = Quaternion::AngleAxis(angle, pt->up()) * player->initialForward();
    } else if (!CalcInitialForward(index, h)) {
        return false;
    }
    const CameraControl* control = CameraControl::instance();
    const engine::Camera* camera = engine::Camera::main();
    if (control && camera && control->baseFieldOfView() > 0.0f) {
        Vector3 points[ViewFraming::MAX_POINTS];
        const int count = FramedPoints(index, points);
        ViewFraming::Lens lens;
        lens.fieldOfView = control->baseFieldOfView();
        lens.aspect = camera->aspect();
        // Fit also turns h toward the framed points, so it has to run before the rotation is built
        // from h.
        outFieldOfView = ViewFraming::Fit({pt->position(), m_offsetPos, m_rotateAngle}, lens, points, count, h);
    }
    outRot = ViewFraming::RotationFor(h, m_rotateAngle);
    // The offset is rotated by the pitch as well as the heading. With the default (0, 5, -20) and
    // 20 degrees the camera ends about 11.5 above and 17.1 behind the attacker.
    outPos = pt->position() + outRot * m_offsetPos;
    return true;
}

// Writes up to six points, two for the team-mate and two for each post, so out needs room for
// them. Missing ones are left out without gaps.
int PlayerManager::FramedPoints(int index, Vector3* out) const {
    int n = 0;
    if (const Player* next = GetPlayer(index + 1)) {
        const Vector3 p = next->transform()->position();
        out[n++] = p;
        out[n++] = p + Vector3::Up() * FRAMED_HEAD_HEIGHT;
    }
    const FieldManager* field = FieldManager::instance();
    if (const GoalPost* goal = field ? field->goalPost() : nullptr)
        for (const Transform* post : {goal->m_postL.get(), goal->m_postR.get()})
            if (post) {
                const Vector3 middle = post->position();
                out[n++] = {middle.x, 0.0f, middle.z};
                // A post's position is taken as its middle with the foot at height 0, so a middle
                // at 1.2 puts the top at 2.4.
                out[n++] = {middle.x, 2.0f * middle.y, middle.z};
            }
    return n;
}

void PlayerManager::ApplyCamera() {
    Player* player = GetPlayer(m_playerIndex);
    Vector3 pos;
    Quaternion rot;
    float fieldOfView = 0.0f;
    if (!player || !CalcCameraView(m_playerIndex, pos, rot, fieldOfView)) return;
    CameraControl* control = nullptr;
    // The control that carries the main camera is preferred; the shared instance is the fallback.
    if (engine::Camera* camera = engine::Camera::main()) control = camera->sceneObject()->GetComponentInParent<CameraControl>();
    if (!control) control = CameraControl::instance();
    if (!control) return;
    control->transform()->SetPositionAndRotation(pos, rot);
    control->SetFieldOfView(fieldOfView);
    control->MoveX(0.0f);
    // Done after the pose is set, so the attacker's later turns carry the camera along from there.
    if (MatchState::IsFixedCameraMode()) control->transform()->SetParent(player->transform(), true);
}

// The strings are the keys of the settings in scene files, so renaming a member must leave its
// string alone. State of a turn, such as m_activePlayer, is not listed.
void PlayerManager::Reflect(engine::TypeBuilder<PlayerManager>& t) {
    t.Field("m_playerIndex", &PlayerManager::m_playerIndex)
        .Field("m_rotateRange", &PlayerManager::m_rotateRange)
        .Field("m_offsetPos", &PlayerManager::m_offsetPos)
        .Field("m_rotateAngle", &PlayerManager::m_rotateAngle)
        .Field("m_rotateAngleFixed", &PlayerManager::m_rotateAngleFixed)
        .Field("m_rotateAngInitial", &PlayerManager::m_rotateAngInitial)
        .Field("m_distMax", &PlayerManager::m_distMax)
        .Field("m_forceMin", &PlayerManager::m_forceMin)
        .Field("m_forceMax", &PlayerManager::m_forceMax)
        .Field("m_kickAngle", &PlayerManager::m_kickAngle)
        .Field("m_searchStartSpeed", &PlayerManager::m_searchStartSpeed)
        .Field("m_lastPlayer", &PlayerManager::m_lastPlayer)
        .Field("m_lastPlayerForceRatio", &PlayerManager::m_lastPlayerForceRatio)
        .Field("m_lastPlayerKickAngle", &PlayerManager::m_lastPlayerKickAngle)
        .Field("m_playerList", &PlayerManager::m_playerList);
}
