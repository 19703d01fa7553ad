#include "game/shell/GameClearControl.h"

#include "engine/core/Clock.h"
#include "engine/core/EventLog.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ball/Ball.h"
#include "game/ball/CameraControl.h"
#include "game/characters/PlayerManager.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/ReviewManager.h"
#include "game/flow/StageLabel.h"
#include "game/hud/BlinkImage.h"
#include "game/shell/GameProgress.h"
#include "game/shell/PlayShell.h"
#include "game/shell/ShellFeedback.h"
#include "game/shell/ShellNav.h"
#include "game/shell/ShellUi.h"
#include "game/shell/StarRule.h"
#include "engine/scene/TypeRegistry.h"

using ShellUi::Tr;

void GameClearControl::Reflect(engine::TypeBuilder<GameClearControl>& t) {
    t.Field("m_textFadeTime", &GameClearControl::m_textFadeTime)
        .Field("m_celebrationTime", &GameClearControl::m_celebrationTime)
        .Field("m_goalImage", &GameClearControl::m_goalImage)
        .Field("m_effectTemplate", &GameClearControl::m_effectTemplate)
        .Field("m_effectTf", &GameClearControl::m_effectTf)
        .Field("m_continue", &GameClearControl::m_continue);
}

// Red, green and blue are kept, and a null graphic is ignored, so callers can pass unset scene
// references directly.
void GameClearControl::SetAlpha(engine::Graphic* graphic, float alpha) {
    if (!graphic) return;
    engine::Color c = graphic->color();
    c.a = alpha;
    graphic->SetColor(c);
}

void GameClearControl::OnCreate() {
    SetAlpha(m_goalImage.get(), 0.0f);
    // The results' buttons take the player on; the tap-anywhere prompt is not shown.
    if (BlinkImage* prompt = m_continue.get()) SetAlpha(prompt->sceneObject()->GetComponent<engine::Graphic>(), 0.0f);
}

void GameClearControl::GameClear() {
    if (m_isPlaying) return;
    JudgeClear();
    StartTask(Co_GameClear());
}

// The stars are judged at the goal, from the play as it ended.
void GameClearControl::JudgeClear() {
    GameData* data = GameData::instance();
    m_stage = data ? data->stageNo : 0;
    GameManager* gm = GameManager::instance();
    PlayerManager* pm = PlayerManager::instance();
    Ball* ball = gm ? gm->ball() : nullptr;
    const int attackers = pm ? static_cast<int>(pm->m_playerList.size()) : 1;
    const int reached = PlayShell::instance() ? PlayShell::instance()->teamMatesReached() : 0;
    const int level = ball ? ball->shootLevel() : 0;
    const int maxLevel = ball ? ball->m_maxLevel : 0;
    const StarRule::Verdict verdict = StarRule::Judge(attackers, reached, level, maxLevel);
    m_stars = verdict.stars;
    m_everyoneTouched = verdict.everyoneTouched;
    m_teamMatesReached = reached;
    m_teamMates = attackers - 1;
    m_fullyCharged = verdict.fullyCharged;
}

// The clear is kept in the save store (and written) when the results show: that moment builds the
// results screen anyway, while the goal's own frames stay free of save-file work.
void GameClearControl::RecordClear() {
    const GameProgress::ClearResult result = GameProgress::RecordClear(m_stage, m_stars, ShellNav::StageCount());
    // A first clear has no earlier result to beat, so it doesn't get the "New best!" heading.
    m_newBest = result.newBest && !result.firstClear;
    if (engine::EventLog::enabled())
        engine::EventLog::Emit("stage_cleared", {{"stage", m_stage}, {"stars", m_stars}, {"firstClear", result.firstClear}});
    // The request is tied to the first clear of one stage and to a stored mark. The mark is set
    // before the component is created, so a failed request is not repeated on a later clear.
    if (result.firstClear && m_stage == REVIEW_STAGE && !GameProgress::ReviewAsked()) {
        GameProgress::MarkReviewAsked();
        // The object goes into this component's own scene, and ReviewManager starts the flow by
        // itself on its first frame.
        engine::SceneObject* review = sceneObject()->engine().CreateObject("ReviewManager", sceneObject()->scene());
        review->AddComponent<ProjectName::ReviewManager>();
        if (engine::EventLog::enabled()) engine::EventLog::Emit("review_requested", {{"stage", m_stage}});
    }
}

engine::FrameTask GameClearControl::Co_GameClear() {
    m_isPlaying = true;
    co_await engine::WaitSeconds{0.25f};
    if (CameraControl* cam = CameraControl::instance()) cam->Goal();
    for (float elapsed = 0.0f; elapsed < m_textFadeTime; elapsed += engine::Time::FrameTime()) {
        SetAlpha(m_goalImage.get(), elapsed / m_textFadeTime);
        co_await engine::NextFrame{};
    }
    SetAlpha(m_goalImage.get(), 1.0f);
    co_await engine::WaitSeconds{m_celebrationTime};
    ShowResults();
}

void GameClearControl::ShowResults() {
    if (m_results) return;
    RecordClear();
    engine::SceneObject* root = sceneObject();
    if (engine::Graphic* goal = m_goalImage.get())
        if (engine::RectTransform* rect = goal->rectTransform()) rect->SetAnchoredPosition({0, 470});
    // The results' heading names the stage: the HUD's stage line leaves the screen meanwhile.
    if (engine::Transform* canvas = root->transform()->parent())
        for (int i = 0; i < canvas->childCount(); ++i)
            if (engine::SceneObject* o = canvas->GetChild(i)->sceneObject(); o->GetComponent<StageLabel>()) o->SetActive(false);
    m_results = ShellUi::AddFill(root, "Results")->sceneObject();
    engine::SceneObject* panel = ShellUi::AddPanel(m_results, "Panel", {620, 620}, {0, 30}, ShellUi::PANEL, true)->sceneObject();
    // Panel-local positions: the panel's centre is 30 units above the screen's.
    std::string heading = ShellUi::TrFormat("STAGE_NUMBER", {std::to_string(m_stage + 1)});
    if (m_newBest) heading = ShellUi::TrFormat("NEW_BEST_HEADING", {heading, Tr("NEW_BEST")});
    ShellUi::AddLabel(panel, "Stage", heading, 46, {580, 60}, {0, 278}, m_newBest ? ShellUi::GOLD : ShellUi::TEXT);
    // Every star starts empty; the won ones light up one after another.
    for (int i = 0; i < GameProgress::MAX_STARS; ++i) {
        m_starLabels[static_cast<size_t>(i)] = ShellUi::AddLabel(panel, "Star" + std::to_string(i), Tr("STAR_EMPTY"), i == 1 ? 140 : 124, {190, 150},
                                                                 {static_cast<float>(i - 1) * 170.0f, i == 1 ? 180.0f : 166.0f}, ShellUi::STAR_OFF);
    }
    m_starsShown = 0;
    m_revealClock = 0.0f;
    // The three star rules, met or not; a missed one says why.
    auto criterion = [&](const char* name, const std::string& rule, bool met, float y) {
        ShellUi::AddLabel(panel, name, Tr(met ? "RULE_MET" : "RULE_UNMET") + " " + rule, 24, {580, 32}, {0, y}, met ? ShellUi::TEXT : ShellUi::TEXT_DIM);
    };
    criterion("Goal", Tr("STAR_GOAL"), true, 86);
    criterion("EveryoneTouched",
              m_everyoneTouched ? Tr("STAR_EVERYONE") : ShellUi::TrFormat("STAR_EVERYONE_MISSED", {std::to_string(m_teamMatesReached), std::to_string(m_teamMates)}),
              m_everyoneTouched, 58);
    // Every receive adds a level and only a knock-away takes one, so after a pass to everyone a
    // shot short of the full charge spent it on defenders.
    const bool fullCharge = m_everyoneTouched && m_fullyCharged;
    criterion("FullCharge", fullCharge ? Tr("STAR_CHARGE") : Tr(m_everyoneTouched ? "STAR_CHARGE_SPENT" : "STAR_CHARGE_NEEDS_EVERYONE"), fullCharge, 30);

    // "Next" covers the middle of the screen, where a quick tap lands.
    m_next = ShellButton::Add(panel, "Next", Tr("NEXT"), {480, 130}, {0, -50}, ShellUi::BUTTON, 54);
    m_next->SetAction([this] {
        // After the last stage the game ends on its final screen instead of going round again.
        if (m_stage + 1 >= ShellNav::StageCount()) {
            ShowEnding();
            return;
        }
        GameManager* gm = GameManager::instance();
        if (gm && !m_move.IsRunning()) m_move = gm->StartTask(gm->Co_Next());
        m_isPlaying = false;
    });
    m_retry = ShellButton::Add(panel, "Retry", Tr("RETRY"), {230, 104}, {-125, -200}, ShellUi::BUTTON_QUIET, 40);
    m_retry->SetAction([this] {
        GameManager* gm = GameManager::instance();
        if (gm && !m_move.IsRunning()) m_move = gm->StartTask(gm->Co_Retry());
        m_isPlaying = false;
    });
    m_stages = ShellButton::Add(panel, "Stages", Tr("STAGES"), {230, 104}, {125, -200}, ShellUi::BUTTON_QUIET, 40);
    m_stages->SetAction([this] {
        m_isPlaying = false;
        ShellNav::Go(this, m_move, ShellNav::STAGE_SELECT);
    });
}

// The reveal runs from OnUpdate on the results' own clock, so it adds no task to the clear screen.
void GameClearControl::OnUpdate() {
    if (!m_results || m_starsShown >= std::min(m_stars, GameProgress::MAX_STARS)) return;
    m_revealClock += engine::Time::FrameTime();
    engine::Text* star = m_starLabels[static_cast<size_t>(m_starsShown)];
    if (!star) return;
    const float since = m_revealClock - STAR_INTERVAL;
    if (since < 0.0f) return;
    if (m_starPopSize == 0) {
        // The star lands a little large and settles.
        m_starPopSize = star->fontSize();
        star->SetText(Tr("STAR_WON"));
        star->SetColor(ShellUi::GOLD);
        ShellFeedback::StarShown(m_starsShown);
    }
    if (since < STAR_POP_TIME) {
        star->SetFontSize(static_cast<int>(static_cast<float>(m_starPopSize) * (1.0f + 0.35f * (1.0f - since / STAR_POP_TIME))));
        return;
    }
    star->SetFontSize(m_starPopSize);
    m_starPopSize = 0;
    m_revealClock = 0.0f;
    ++m_starsShown;
}

void GameClearControl::ShowEnding() {
    if (m_ending) return;
    if (m_results) m_results->SetActive(false);
    if (engine::Graphic* goal = m_goalImage.get()) SetAlpha(goal, 0.0f);
    m_ending = ShellUi::AddFill(sceneObject(), "Ending")->sceneObject();
    engine::SceneObject* panel = ShellUi::AddPanel(m_ending, "Panel", {620, 620}, {0, 30}, ShellUi::PANEL, true)->sceneObject();
    ShellUi::AddLabel(panel, "Heading", Tr("ALL_CLEAR"), 52, {580, 90}, {0, 220}, ShellUi::GOLD);
    const int count = ShellNav::StageCount();
    ShellUi::AddLabel(panel, "StarsLabel", Tr("ALL_CLEAR_STARS"), 36, {580, 60}, {0, 120});
    ShellUi::AddLabel(panel, "Stars", ShellUi::TrFormat("STAR_TOTAL", {std::to_string(GameProgress::TotalStars(count)),
                                                                  std::to_string(count * GameProgress::MAX_STARS)}),
                      72, {580, 110}, {0, 30}, ShellUi::GOLD);
    m_endingStages = ShellButton::Add(panel, "Stages", Tr("STAGES"), {480, 130}, {0, -180}, ShellUi::BUTTON, 54);
    m_endingStages->SetAction([this] {
        m_isPlaying = false;
        ShellNav::Go(this, m_move, ShellNav::STAGE_SELECT);
    });
    ShellFeedback::Fanfare();
    if (engine::EventLog::enabled()) engine::EventLog::Emit("game_completed", {{"stars", GameProgress::TotalStars(count)}});
}
