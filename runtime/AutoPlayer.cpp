/*
 * Plays the game by injecting at most one pointer action a frame, chosen from what the game's
 * singletons report. Update first offers the frame to the stored solution, then handles result and
 * stage-select screens with TapNowAndThen, and only then runs its own turn: wait until
 * ReadyForTurn has held for a while, press, drag to the point ComputeDrag worked out, release, and
 * wait for another attacker. m_phase holds the place in that cycle and m_frames the time spent
 * there, so whatever changes the phase also sets m_frames to zero.
 */
#include "runtime/AutoPlayer.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/platform/Device.h"
#include "game/ball/Ball.h"
#include "game/ball/CameraControl.h"
#include "game/ball/FieldManager.h"
#include "game/ball/GoalPost.h"
#include "game/characters/AimMapping.h"
#include "game/characters/PassGeometry.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameOverControl.h"
#include "game/shell/GameClearControl.h"
#include "game/shell/ShellUi.h"
#include "game/shell/StageSelect.h"

using engine::Vector2;
using engine::Vector3;

namespace strike {
namespace {
constexpr int SETTLE_FRAMES = 20;  // frames of calm before a turn starts (the camera has glided in)
constexpr int DRAG_FRAMES = 8;
constexpr float PASS_LENGTH_FACTOR = 0.92f;  // land a little short: the ball runs on to the receiver
}  // namespace

bool AutoPlayer::ReadyForTurn() {
    GameManager* gm = GameManager::instance();
    PlayerManager* pm = PlayerManager::instance();
    if (!gm || !pm || !gm->isPlayingGame() || gm->isGameOver() || gm->isGoal()) return false;
    if (!pm->activePlayer() || !pm->turn().isRunning() || pm->isTouch()) return false;
    // A missing camera control or ball does not hold the turn back; only one that is in motion
    // does.
    if (CameraControl* cam = CameraControl::instance(); cam && cam->isChangingCamera()) return false;
    if (Ball* ball = gm->ball(); ball && ball->isMoving()) return false;
    return true;
}

bool AutoPlayer::ComputeDrag(Vector2& drag) const {
    PlayerManager* pm = PlayerManager::instance();
    Player* active = pm ? pm->activePlayer() : nullptr;
    if (!active) return false;
    Vector3 from = active->transform()->position();
    Vector3 target;
    bool shot = pm->isLastPlayer();
    if (shot) {
        FieldManager* field = FieldManager::instance();
        GoalPost* goal = field ? field->goalPost() : nullptr;
        if (!goal || goal->goalPointList().empty()) return false;
        // A low corner: past a keeper standing in the middle.
        const auto& points = goal->goalPointList();
        // Takes the second goal point, or the only one when the list has a single entry: min(1, 1
        // - 1) = 0.
        engine::Transform* t = points[std::min<size_t>(1, points.size() - 1)].get();
        if (!t) return false;
        target = t->position();
    } else {
        Player* next = pm->nextPlayer();
        if (!next) return false;
        target = next->transform()->position();
    }
    Vector3 flat = target - from;
    // Height is dropped from both vectors, so the angle is a pure heading and the length a
    // distance along the ground.
    flat.y = 0;
    Vector3 initial = active->initialForward();
    initial.y = 0;
    // Neither a target on the spot nor a vertical forward gives a heading, so there is no drag and
    // Update tries again next frame.
    if (flat.SqrMagnitude() < 1e-4f || initial.SqrMagnitude() < 1e-4f) return false;
    float angle = Vector3::SignedAngle(initial, flat, Vector3::Up());
    const Vector2 screen = engine::Device::Current().state().screenSize;
    drag.x = AimMapping::DragForHeading(angle, screen.x);
    if (shot) {
        drag.y = 0.0f;  // the last attacker always shoots at full power
    } else {
        // A pass over 10 units is aimed to land at 9.2.
        float distance = flat.Magnitude() * PASS_LENGTH_FACTOR;
        float gravity = -PlayerManager::GetDefaultGravity().y;
        float speed = PassGeometry::LaunchSpeedForRange(distance, pm->m_kickAngle, gravity);
        float power = AimMapping::PowerForSpeed(speed, pm->m_forceMin, pm->m_forceMax);
        drag.y = AimMapping::DragForPower(power, screen.y, pm->m_distMax);
    }
    return true;
}

Vector2 AutoPlayer::TapPosition(Vector2 screen) const {
    ShellButton* button = nullptr;
    if (engine::SceneObject* clear = engine::SceneObject::Find("Canvas/GameClear"))
        if (auto* control = clear->GetComponent<GameClearControl>(); control && control->isShowingEnding())
            button = control->endingStagesButton();
    if (StageSelect* stages = ShownStageSelect()) button = stages->tile(0);
    // A button without a background has no rectangle to aim at, so the tap falls back to the
    // middle of the screen.
    if (!button || !button->background()) return screen * 0.5f;
    const engine::Rect r = button->background()->rectTransform()->worldRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

void AutoPlayer::TapNowAndThen(engine::Device& device, Vector2 at) {
    // The screens take a press only after their prompt blinks (or their fade ends).
    if (m_phase != Phase::Tapping) {
        m_phase = Phase::Tapping;
        m_frames = 0;
    }
    using Action = engine::Device::PointerAction;
    // m_frames starts at zero on entering Tapping, so the first frame on a screen is already a
    // press; the next rounds begin at 30, 60 and so on.
    const int f = m_frames % 30;
    // The kind of round is settled only at its first frame, so a change of m_scrollFirst cannot
    // turn a drag into a tap halfway.
    if (f == 0) m_scrolling = false;
    if (f == 0 && m_scrollFirst) {
        // The first stage's row is above the view: a drag down the grid, as a finger scrolls back.
        m_scrolling = true;
        m_scrollFirst = false;
    }
    if (m_scrolling) {
        const Vector2 screen = device.state().screenSize;
        const Vector2 from{screen.x * 0.5f, screen.y * 0.7f}, to{screen.x * 0.5f, screen.y * 0.1f};  // y from the bottom
        if (f == 0) device.InjectPointer(Action::Down, from);
        else if (f <= 10) device.InjectPointer(Action::Move, from + (to - from) * (static_cast<float>(f) / 10.0f));
        else if (f == 12) device.InjectPointer(Action::Up, to);
        return;
    }
    if (f == 0) device.InjectPointer(Action::Down, at);
    else if (f == 2) device.InjectPointer(Action::Up, at);
}

StageSelect* AutoPlayer::ShownStageSelect() {
    engine::SceneObject* select = engine::SceneObject::Find("StageSelect");
    return select ? select->GetComponent<StageSelect>() : nullptr;
}

void AutoPlayer::Update(engine::Device& device) {
    // While a solution is in charge this returns before m_frames is counted, so the cycle below
    // stands still.
    if (m_useSolutions && m_solutions.Update(device)) return;
    const Vector2 screen = device.state().screenSize;
    GameManager* gm = GameManager::instance();
    ++m_frames;
    if (gm && (gm->isGameOver() || gm->isGoal())) {
        TapNowAndThen(device, TapPosition(screen));
        return;
    }
    if (StageSelect* stages = gm ? nullptr : ShownStageSelect()) {
        m_scrollFirst = stages->scroll() > 1.0f;
        TapNowAndThen(device, TapPosition(screen));
        return;
    }
    switch (m_phase) {
        case Phase::Tapping:
        case Phase::Waiting:
        case Phase::AfterKick: {
            PlayerManager* pm = PlayerManager::instance();
            const void* active = pm ? pm->activePlayer() : nullptr;
            // m_kicker is only compared as an address. A retry that starts with the same attacker
            // is not blocked, since the taps on the result screen have moved m_phase to Tapping.
            if (m_phase == Phase::AfterKick && active == m_kicker) break;  // the same turn is still on
            if (!ReadyForTurn()) {
                // One unready frame restarts the count: the calm must last SETTLE_FRAMES frames in
                // a row.
                m_idleFrames = 0;
                break;
            }
            if (++m_idleFrames < SETTLE_FRAMES) break;
            Vector2 drag;
            if (!ComputeDrag(drag)) break;
            m_drag = drag;
            m_press = {screen.x * 0.5f, screen.y * 0.3f};
            m_kicker = active;
            device.InjectPointer(engine::Device::PointerAction::Down, m_press);
            m_phase = Phase::Dragging;
            m_frames = 0;
            break;
        }
        case Phase::Pressing:
        case Phase::Dragging: {
            // With DRAG_FRAMES at 8, frame 1 moves an eighth of the way, frame 8 reaches the end
            // and frames 9 and 10 hold it there; the release follows one frame later.
            float t = std::min(1.0f, static_cast<float>(m_frames) / DRAG_FRAMES);
            device.InjectPointer(engine::Device::PointerAction::Move, m_press + m_drag * t);
            if (m_frames >= DRAG_FRAMES + 2) {
                m_phase = Phase::Releasing;
                m_frames = 0;
            }
            break;
        }
        case Phase::Releasing:
            device.InjectPointer(engine::Device::PointerAction::Up, m_press + m_drag);
            // Counts releases, whether or not the kick came to anything.
            ++m_turns;
            m_phase = Phase::AfterKick;
            m_idleFrames = 0;
            m_frames = 0;
            break;
    }
}

}  // namespace strike
