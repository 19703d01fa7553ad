/*
 * Builds the title page in code when the component is created, then watches for Back on each
 * update. OnCreate hangs everything under the canvas of m_root and keeps pointers to the buttons
 * and the quit question for later use. Both navigation buttons hand the same m_move to
 * ShellNav::Go, and OnUpdate ignores Back while that task runs. The quit question is one subtree,
 * and its active flag is the only record here of whether it is open.
 */
#include "game/shell/TitleScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/EventLog.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/shell/GameProgress.h"
#include "game/shell/ShellNav.h"
#include "game/shell/ShellUi.h"
#include "engine/scene/TypeRegistry.h"

using ShellUi::Tr;

void TitleScreen::OnCreate() {
    engine::RectTransform* root = m_root.get();
    // Without a root nothing is built and the button pointers stay null, which is why OnUpdate
    // tests m_quitAsk.
    if (!root) return;
    engine::SceneObject* canvas = root->sceneObject();
    engine::SceneObject* title = ShellUi::AddFill(canvas, "Title")->sceneObject();
    ShellUi::AddBackground(title, "Background", ShellUi::BACKGROUND);
    ShellUi::AddBackground(title, "Stripes", {1, 1, 1, 0.10f})->SetTexture(std::string("textures/pitch_stripes.png"));
    engine::SceneObject* screen = ShellUi::AddColumn(title, "Column")->sceneObject();

    // The mark: a ball on a chalk circle.
    ShellUi::AddPanel(screen, "MarkRing", {300, 300}, {0, 330}, {1, 1, 1, 0.9f})->SetTexture(std::string("textures/disc.png"));
    // A smaller disc in the background colour covers the ring's middle, leaving a rim (300 - 262)
    // / 2 = 19 units wide.
    ShellUi::AddPanel(screen, "MarkInner", {262, 262}, {0, 330}, ShellUi::BACKGROUND)->SetTexture(std::string("textures/disc.png"));
    engine::Image* ball = ShellUi::AddPanel(screen, "MarkBall", {190, 190}, {0, 330}, ShellUi::TEXT);
    ball->SetTexture(std::string("textures/ball_icon.png"));
    ball->m_preserveAspect = true;

    ShellUi::AddLabel(screen, "Name", Tr("TITLE"), 104, {700, 130}, {0, 110});
    ShellUi::AddLabel(screen, "Tagline", Tr("TITLE_TAGLINE"), 36, {700, 60}, {0, 20}, ShellUi::GOLD);

    m_play = ShellButton::Add(screen, "Play", Tr("PLAY"), {460, 140}, {0, -190}, ShellUi::BUTTON, 60);
    m_play->SetAction([this] { ShellNav::Go(this, m_move, ShellNav::STAGE_SELECT); });
    m_settings = ShellButton::Add(screen, "Settings", Tr("SETTINGS"), {460, 100}, {0, -340}, ShellUi::BUTTON_QUIET, 42);
    m_settings->SetAction([this] { ShellNav::Go(this, m_move, ShellNav::SETTINGS); });

    const int stages = ShellNav::StageCount();
    // The total is read once, while the screen is built, so this label does not follow later
    // changes.
    const std::string stars = ShellUi::TrFormat("STAR_TOTAL", {std::to_string(GameProgress::TotalStars(stages)),
                                                               std::to_string(stages * GameProgress::MAX_STARS)});
    ShellUi::AddLabel(screen, "Stars", stars, 40, {600, 60}, {0, -500}, ShellUi::GOLD);

    // The quit question, over everything; hidden until Back is pressed.
    m_quitAsk = ShellUi::AddFill(screen, "QuitAsk")->sceneObject();
    // The stretch makes the shade take its parent's size in place of the 720 by 1280 given here.
    ShellUi::AddPanel(m_quitAsk, "Shade", {720, 1280}, {0, 0}, ShellUi::SHADE, true)->rectTransform()->StretchToParent();
    engine::SceneObject* panel = ShellUi::AddPanel(m_quitAsk, "Panel", {560, 400}, {0, 0}, ShellUi::PANEL, true)->sceneObject();
    ShellUi::AddLabel(panel, "Question", Tr("QUIT_ASK"), 48, {500, 100}, {0, 100});
    m_quit = ShellButton::Add(panel, "Quit", Tr("QUIT"), {230, 110}, {-125, -70}, ShellUi::BUTTON_QUIET, 44);
    m_quit->SetAction([this] { sceneObject()->engine().RequestQuit(); });
    m_stay = ShellButton::Add(panel, "Stay", Tr("STAY"), {230, 110}, {125, -70}, ShellUi::BUTTON, 44);
    m_stay->SetAction([this] { m_quitAsk->SetActive(false); });
    m_quitAsk->SetActive(false);
}

bool TitleScreen::isAskingToQuit() const { return m_quitAsk && m_quitAsk->activeSelf(); }

void TitleScreen::OnUpdate() {
    if (!ShellNav::BackPressed(this) || !m_quitAsk || m_move.IsRunning()) return;
    // Toggling lets the one key both open and close the question.
    m_quitAsk->SetActive(!isAskingToQuit());
}

void TitleScreen::OnFirstFrame() {
    // Not tied to m_root, so the call is made even when OnCreate built nothing.
    ShellNav::Reveal();
    if (engine::EventLog::enabled()) engine::EventLog::Emit("title_shown");
}

void TitleScreen::Reflect(engine::TypeBuilder<TitleScreen>& t) { t.Field("m_root", &TitleScreen::m_root); }
