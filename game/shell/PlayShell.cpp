/*
 * Builds the pause button and a hidden pause menu on the scene's canvas, then checks each frame
 * for the Back key, the gauge mark and whether the button should show. Pausing moves three things
 * together: the m_paused flag, the MenuOpen reason in PlayGate and the game manager's pause.
 * Resume() reverses all three, and OnDestroy() does the same for a scene that is left while
 * paused. Game cues arrive separately and fill the list of distinct pass receivers.
 */
#include "game/shell/PlayShell.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/PlayGate.h"
#include "game/ball/Ball.h"
#include "game/characters/PlayerManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/StageLoader.h"
#include "game/shell/ShellFeedback.h"
#include "game/shell/ShellNav.h"
#include "game/shell/ShellUi.h"
#include "game/shell/StarRule.h"
#include "game/hud/PowerGauge.h"
#include "game/hud/UIManager.h"
#include "engine/scene/TypeRegistry.h"

using ShellUi::Tr;

engine::Ref<PlayShell> PlayShell::sm_instance;

void PlayShell::OnCreate() {
    sm_instance = this;
    PlayGate::Clear();
    // Listening starts before the canvas check, so passes are counted even when no canvas is set.
    // The buttons and the menu are then null, which is why later code tests them.
    GameCues::AddListener(this);
    ShellFeedback::SetAmbience(true);
    ShellFeedback::SetMusic(ShellFeedback::PLAY_MUSIC);
    engine::RectTransform* root = m_root.get();
    if (!root) return;
    engine::SceneObject* canvas = root->sceneObject();

    // The pause button, top right, clear of the stage label.
    m_pauseButton = ShellButton::Add(canvas, "PauseButton", Tr("PAUSE_BUTTON"), {100, 100}, {-24, -24}, {0.0f, 0.0f, 0.0f, 0.45f}, 44);
    engine::RectTransform* rect = m_pauseButton->background()->rectTransform();
    // Anchor and pivot sit in the same corner, so the offset of -24, -24 given above is the gap to
    // the canvas edges.
    rect->SetAnchorMin({1, 1});
    rect->SetAnchorMax({1, 1});
    rect->SetPivot({1, 1});
    m_pauseButton->SetAction([this] { Pause(); });

    // The menu: a shade over the pitch and a panel of three buttons; hidden until paused.
    m_menu = ShellUi::AddFill(canvas, "PauseMenu")->sceneObject();
    ShellUi::AddBackground(m_menu, "Shade", ShellUi::SHADE, true);
    engine::SceneObject* panel = ShellUi::AddPanel(m_menu, "Panel", {560, 640}, {0, 0}, ShellUi::PANEL, true)->sceneObject();
    ShellUi::AddLabel(panel, "Title", Tr("PAUSED"), 64, {500, 100}, {0, 220});
    m_resume = ShellButton::Add(panel, "Resume", Tr("RESUME"), {440, 120}, {0, 70}, ShellUi::BUTTON, 48);
    m_resume->SetAction([this] { Resume(); });
    m_retry = ShellButton::Add(panel, "Retry", Tr("RETRY"), {440, 110}, {0, -75}, ShellUi::BUTTON_QUIET, 44);
    // Leaving the attempt either way reports it as abandoned first.
    m_retry->SetAction([] {
        if (GameManager* gm = GameManager::instance()) {
            gm->Abandon();
            gm->Retry();
        }
    });
    m_stages = ShellButton::Add(panel, "Stages", Tr("STAGES"), {440, 110}, {0, -205}, ShellUi::BUTTON_QUIET, 44);
    m_stages->SetAction([this] {
        if (GameManager* gm = GameManager::instance()) gm->Abandon();
        ShellNav::Go(this, m_move, ShellNav::STAGE_SELECT);
    });
    m_menu->SetActive(false);
}

void PlayShell::OnDestroy() {
    GameCues::RemoveListener(this);
    ShellFeedback::SetAmbience(false);
    // Only a pause made here is lifted, as when the player leaves for the stage select from the
    // open menu.
    if (GameManager* gm = GameManager::instance(); gm && m_paused) gm->SetPaused(false);
    PlayGate::Clear();
    // If another PlayShell has already taken the instance, this one going away must not clear it.
    if (sm_instance.get() == this) sm_instance.Reset();
}

bool PlayShell::CanPause() const {
    GameManager* gm = GameManager::instance();
    return gm && gm->isPlayingGame() && !gm->isGoal() && !gm->isGameOver();
}

bool PlayShell::Pause() {
    // CanPause() also proves that the game manager exists, so it is used below without a test.
    if (m_paused || !CanPause()) return false;
    m_paused = true;
    PlayGate::SetSuspended(PlayGate::Reason::MenuOpen, true);
    GameManager::instance()->SetPaused(true);
    if (m_menu) m_menu->SetActive(true);
    return true;
}

void PlayShell::Resume() {
    if (!m_paused) return;
    m_paused = false;
    PlayGate::SetSuspended(PlayGate::Reason::MenuOpen, false);
    if (m_menu) m_menu->SetActive(false);
    if (GameManager* gm = GameManager::instance()) gm->SetPaused(false);
}

void PlayShell::OnUpdate() {
    if (ShellNav::BackPressed(this)) {
        if (m_paused) Resume();
        else Pause();
    }
    if (!m_chargeMarked) MarkFullCharge();
    if (m_pauseButton) {
        const bool show = CanPause() && !m_paused;
        if (m_pauseButton->sceneObject()->activeSelf() != show) m_pauseButton->sceneObject()->SetActive(show);
    }
}

void PlayShell::MarkFullCharge() {
    // Once the stage is set up: its attackers tell the level a fully charged shot needs.
    GameManager* gm = GameManager::instance();
    PlayerManager* pm = PlayerManager::instance();
    UIManager* ui = UIManager::instance();
    PowerGauge* gauge = ui ? ui->powerGauge() : nullptr;
    const Ball* ball = gm ? gm->ball() : nullptr;
    // Until all of these are ready the flag stays false and OnUpdate() tries again next frame;
    // after one success the mark is left alone.
    if (!gm || !gm->isPlayingGame() || !pm || !gauge || !ball) return;
    gauge->SetTargetLevel(StarRule::FullChargeLevel(static_cast<int>(pm->m_playerList.size()), ball->m_maxLevel));
    m_chargeMarked = true;
}

void PlayShell::OnGameCue(GameCues::GameCue cue, const void* subject) {
    if (cue != GameCues::GameCue::PassReceived || !subject) return;
    // Subjects are compared by address and not dereferenced. Passes to A, B and A again give a
    // count of 2. Once MAX_RECEIVERS are held, new ones are dropped, which keeps the index inside
    // the array.
    for (int i = 0; i < m_receiverCount; ++i)
        if (m_receivers[static_cast<size_t>(i)] == subject) return;
    if (m_receiverCount < MAX_RECEIVERS) m_receivers[static_cast<size_t>(m_receiverCount++)] = subject;
}

void PlayShell::Reflect(engine::TypeBuilder<PlayShell>& t) { t.Field("m_root", &PlayShell::m_root); }
