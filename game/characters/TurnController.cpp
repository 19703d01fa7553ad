#include "game/characters/TurnController.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "game/PlayGate.h"
#include "game/ball/Ball.h"
#include "game/ball/CameraControl.h"
#include "game/ball/ShootLine.h"
#include "game/characters/Enemy.h"
#include "game/characters/EnemyManager.h"
#include "game/characters/Match.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"

using engine::Transform;
using engine::Vector3;

namespace {

constexpr float PASS_WINDUP = 0.3f;  // seconds of game time from the kick animation to the launch
constexpr float SHOT_WINDUP = 0.4f;

Ball* CurrentBall() {
    Match* gm = Match::Current();
    return gm ? gm->ball() : nullptr;
}

Vector3 PointerPosition() {
    engine::Vector2 p = engine::Device::Current().mousePosition();
    return {p.x, p.y, 0.0f};
}

}  // namespace

// ---- The turn ----

void TurnController::StartIdle() { m_idle = m_players.StartTask(Co_Idle()); }

void TurnController::StartWait() { m_wait = m_players.StartTask(Co_Wait()); }

bool TurnController::isRunning() const { return m_idle.IsRunning() || m_shoot.IsRunning() || m_wait.IsRunning(); }

// Each frame takes one path: cancel the aim while play is suspended, do nothing while the camera
// is changing or nobody is active, else begin, update or release the aim.
engine::FrameTask TurnController::Co_Idle() {
    for (;;) {
        CameraControl* cam = CameraControl::instance();
        Match* gm = Match::Current();
        const bool changing = cam && cam->isChangingCamera();
        if (PlayGate::IsSuspended()) CancelAim();  // presses belong to a menu: no aim, no kick
        else if (!changing && m_players.activePlayer()) {
            if (!m_players.isTouch()) {
                if (engine::Device::Current().GetMouseButton()) {
                    // The first press also starts the match, before the aim begins.
                    if (gm && !gm->isGameStart()) gm->GameStart();
                    m_players.BeginAim(PointerPosition());
                    if (ShootLine* line = gm ? gm->shootLine() : nullptr) line->SetShow(true);
                    if (gm) gm->SetEnableSlowMotion(true);
                }
            } else if (m_players.IsShootInput()) {
                // The velocity is computed while the aim is still in progress and passed by value,
                // so Shoot keeps it after EndAim.
                const Vector3 velocity = m_players.CalcVelocity();
                m_shoot = m_players.StartTask(Co_Shoot(velocity));
                m_players.EndAim();
                if (ShootLine* line = gm ? gm->shootLine() : nullptr) line->SetShow(false);
                if (gm) gm->SetEnableSlowMotion(false);
                co_return;
            } else {
                m_players.UpdateTouch(PointerPosition());
            }
        }
        // Every path that stays in the loop must reach this wait; without it the loop would spin
        // within one frame.
        co_await engine::NextFrame{};
    }
}

void TurnController::CancelAim() {
    // While play is suspended this is called every frame, so it acts only if there is an aim to
    // end.
    if (!m_players.isTouch()) return;
    m_players.EndAim();
    Match* gm = Match::Current();
    if (ShootLine* line = gm ? gm->shootLine() : nullptr) line->SetShow(false);
    if (gm) gm->SetEnableSlowMotion(false);
}

engine::FrameTask TurnController::Co_Shoot(Vector3 velocity) {
    Ball* ball = CurrentBall();
    engine::Ref<Ball> ballRef = ball;
    if (ball) {
        ball->transform()->SetParent(m_players.transform(), true);
        ball->UnReceive();
    }
    engine::Ref<Player> kicker = m_players.activePlayer();
    const bool last = m_players.isLastPlayer();
    if (kicker) {
        kicker->Shoot();
        kicker->PlayAnim(last ? AnimState::Shoot : AnimState::Pass);
    }
    co_await engine::WaitSeconds{last ? SHOT_WINDUP : PASS_WINDUP};
    if (kicker) kicker->PlayIdleAnim();

    // The nearest standing defender and the team-mate best placed for the pass run to meet it;
    // nobody runs for a shot but the keepers' own behaviours.
    Transform* body = ballRef ? ballRef->centerTf() : nullptr;
    if (!last)
        if (EnemyManager* enemies = EnemyManager::instance())
            if (Enemy* enemy = enemies->GetNearEnemy(velocity)) enemy->StartReceiveToTarget(body, velocity);
    if (Player* receiver = m_players.PassReceiver(velocity))
        receiver->StartReceiveToTarget(body, velocity);
    if (CameraControl* cam = CameraControl::instance()) {
        if (last) cam->StartLookAtCamera(body);
        else cam->StartFollowCamera(body);
    }
    if (ballRef) ballRef->Shoot(velocity);
    m_wait = m_players.StartTask(Co_Wait());
}

engine::FrameTask TurnController::Co_Wait() {
    engine::Ref<Ball> ball = CurrentBall();
    while (ball && !ball->canSearch()) co_await engine::NextFrame{};
    // The loop has no exit of its own while the ball exists; it is normally stopped from outside
    // by EndAction when a report is applied.
    while (ball) {
        Transform* body = ball->centerTf();
        if (body && !ball->receiveChara()) {
            // The list is fetched afresh each frame and not kept across the wait, because the next
            // call reuses it.
            const std::vector<Player*>& searchers = m_players.GetCanSearchPlayers(body);
            if (searchers.empty()) {
                // The nearest team-mate is sent every frame; one already running after the ball
                // keeps its run instead of restarting it (same path, no new task each frame).
                Player* nearest = m_players.GetNearPlayer(body);
                if (nearest && !nearest->IsMovingTo(body)) nearest->StartMoveToTarget(body);
            } else {
                // A searcher's run may take the ball in its first step; the ball is then held and
                // nobody else is sent after it.
                for (size_t i = 0; i < searchers.size() && !ball->receiveChara(); ++i) searchers[i]->StartMoveToTarget(body);
            }
        }
        co_await engine::NextFrame{};
    }
}

// ---- Reports ----

void TurnController::ReportReceive(Player* player) {
    if (!player) return;
    if (m_pendingCount == MAX_PENDING) {
        engine::Log::Error("TurnController: too many receives in one step; this one is dropped");
        return;
    }
    m_pending[m_pendingCount] = player;
    if (++m_pendingCount == 1) engine::TaskScheduler::Current().CallAfterStep(&TurnController::ApplyPending, this);
}

void TurnController::ApplyPending(void* self) {
    auto* turn = static_cast<TurnController*>(self);
    // Applying starts tasks whose first step may report again; those reports join this loop.
    for (std::size_t i = 0; i < turn->m_pendingCount; ++i) {
        Player* player = turn->m_pending[i].get();
        turn->m_pending[i].Reset();
        // A receive after the attempt was decided starts no new turn.
        if (!turn->m_ended && player) turn->ApplyReceive(player);
    }
    turn->m_pendingCount = 0;
}

void TurnController::End() {
    m_ended = true;
    EndAction();
}

// The old turn is stopped before the new attacker is set, and he is set before the camera changes,
// because the camera's target index comes from the active attacker. Idle starts last and takes no
// press until the camera has finished changing.
void TurnController::ApplyReceive(Player* player) {
    EndAction();
    if (Ball* ball = CurrentBall()) ball->EndAction();
    m_players.SetActivePlayer(player);
    if (CameraControl* cam = CameraControl::instance()) {
        cam->EndAction();
        cam->ChangeCamera(m_players.activePlayerIndex());
    }
    StartIdle();
}

void TurnController::EndAction() {
    m_players.StopTask(m_idle);
    m_players.StopTask(m_shoot);
    m_players.StopTask(m_wait);
    // Empty list entries are skipped.
    for (const auto& ref : m_players.m_playerList)
        if (Player* p = ref.get()) p->EndAction();
}
