/*
 * Builds the whole screen once from the stage count and saved progress, then leaves it to input
 * callbacks and coroutines. The grid's scroll is held only in the content's anchored y, which
 * SetScroll clamps for drags, snapping and the opening position. A tile's click leads to PlayStage
 * or to LockedTapped, and tiles and back button share m_move, so one departure blocks another
 * while it runs. At most one tile shakes at a time; m_shaking and m_shakingHome hold what must be
 * put back when a new tap interrupts it.
 */
#include "game/shell/StageSelect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/shell/GameProgress.h"
#include "game/shell/ShellFeedback.h"
#include "game/shell/ShellNav.h"
#include "game/shell/ShellUi.h"
#include "engine/scene/TypeRegistry.h"

using engine::Vector2;
using ShellUi::Tr;

namespace {
constexpr float GRID_TOP = 1280.0f - 250.0f;  // canvas units from the bottom edge to the grid's top
}  // namespace

// Gives nullptr for a negative or too large index, and for any index before OnCreate has filled
// the list.
ShellButton* StageSelect::tile(int stage) const {
    return stage >= 0 && stage < static_cast<int>(m_tiles.size()) ? m_tiles[static_cast<size_t>(stage)] : nullptr;
}

void StageSelect::OnCreate() {
    engine::RectTransform* root = m_root.get();
    // Without a root nothing is built: the tile list stays empty and the content null, which the
    // scroll methods and OnUpdate check for.
    if (!root) return;
    m_stageCount = ShellNav::StageCount();
    m_highlighted = GameProgress::NextStageToPlay(m_stageCount);
    const int unlocked = GameProgress::UnlockedCount(m_stageCount);

    engine::SceneObject* page = ShellUi::AddFill(root->sceneObject(), "StageSelect")->sceneObject();
    ShellUi::AddBackground(page, "Background", ShellUi::BACKGROUND);
    engine::SceneObject* screen = ShellUi::AddColumn(page, "Column")->sceneObject();

    // Header: back, title, stars won.
    m_back = ShellButton::Add(screen, "Back", Tr("BACK"), {110, 110}, {30, -50}, ShellUi::BUTTON_QUIET, 64);
    // AddPanel centres its anchors; moving them and the pivot to the top left makes {30, -50} mean
    // 30 units in and 50 down from the column's corner.
    m_back->background()->rectTransform()->SetAnchorMin({0, 1});
    m_back->background()->rectTransform()->SetAnchorMax({0, 1});
    m_back->background()->rectTransform()->SetPivot({0, 1});
    m_back->SetAction([this] { ShellNav::Go(this, m_move, ShellNav::TITLE); });
    ShellUi::AddLabel(screen, "Heading", Tr("STAGES"), 64, {420, 110}, {0, 535});
    const std::string total = ShellUi::TrFormat("STAR_TOTAL", {std::to_string(GameProgress::TotalStars(m_stageCount)),
                                                               std::to_string(m_stageCount * GameProgress::MAX_STARS)});
    ShellUi::AddLabel(screen, "Total", total, 36, {200, 110}, {240, 535}, ShellUi::GOLD);

    // The scrolling grid: a masked viewport that catches drags, and the content that moves.
    engine::RectTransform* view = ShellUi::AddRect(screen, "View", {720, VIEW_HEIGHT}, {0, GRID_TOP - 640.0f - VIEW_HEIGHT * 0.5f});
    engine::SceneObject* viewObject = view->sceneObject();
    auto* catcher = viewObject->AddComponent<engine::Image>();
    catcher->SetColor({0, 0, 0, 0});
    viewObject->AddComponent<engine::RectMask2D>();
    // Rounds up so a part-filled row still counts: 10 stages give 12 / 3 = 4 rows.
    const int rows = (m_stageCount + COLUMNS - 1) / COLUMNS;
    // Pivoted at its top edge, the content moves up as y grows. Four rows need 4 * 252 + 24 = 1032
    // units, 32 more than the view; three need 780 and are raised to 1000, which leaves nothing to
    // scroll.
    m_content = ShellUi::AddRect(viewObject, "Content", {720, std::max(rows * ROW_HEIGHT + GAP, VIEW_HEIGHT)}, {0, 0}, {0.5f, 1.0f});
    m_scrollView = viewObject->AddComponent<engine::ScrollRect>();
    m_scrollView->m_content = m_content;
    m_scrollView->m_horizontal = false;
    // The scroll rect has moved the content by itself; writing the value back through SetScroll
    // keeps it within range and x at 0.
    m_scrollView->AddDragListener([this](const engine::PointerEvent&) { SetScroll(scroll()); });
    m_scrollView->AddEndDragListener([this](const engine::PointerEvent&) { SnapToNearestRow(); });

    engine::SceneObject* content = m_content->sceneObject();
    m_tiles.reserve(static_cast<size_t>(m_stageCount));
    for (int i = 0; i < m_stageCount; ++i) {
        const int row = i / COLUMNS, col = i % COLUMNS;
        // The centre of the tile, measured from the content's top centre. Stage index 4 is row 1,
        // column 1: x = 0 and y = -(24 + 252 + 114) = -390.
        const Vector2 pos{(static_cast<float>(col) - 1.0f) * (TILE_WIDTH + GAP),
                          -(GAP + static_cast<float>(row) * ROW_HEIGHT + TILE_HEIGHT * 0.5f)};
        const bool open = i < unlocked;
        const int stars = GameProgress::BestStars(i);
        const std::string name = "Stage" + std::to_string(i);
        if (i == m_highlighted) {
            // The ring is made before its tile and is 16 units larger each way, so 8 units of gold
            // stand out on each side.
            engine::Image* ring = ShellUi::AddPanel(content, name + "Ring", {TILE_WIDTH + 16, TILE_HEIGHT + 16}, pos, ShellUi::GOLD);
            ring->rectTransform()->SetAnchorMin({0.5f, 1});
            ring->rectTransform()->SetAnchorMax({0.5f, 1});
        }
        ShellButton* t = ShellButton::Add(content, name, "", {TILE_WIDTH, TILE_HEIGHT}, pos,
                                          open ? (i == m_highlighted ? ShellUi::BUTTON : ShellUi::BUTTON_QUIET) : ShellUi::LOCKED);
        // Only the anchors move to the top edge; the pivot stays in the middle, as `pos` expects.
        t->background()->rectTransform()->SetAnchorMin({0.5f, 1});
        t->background()->rectTransform()->SetAnchorMax({0.5f, 1});
        engine::SceneObject* to = t->sceneObject();
        ShellUi::AddLabel(to, "Number", std::to_string(i + 1), 88, {TILE_WIDTH, 110}, {0, 30}, open ? ShellUi::TEXT : ShellUi::TEXT_DIM);
        if (open) {
            ShellUi::AddLabel(to, "Stars", ShellUi::StarText(stars), 48, {TILE_WIDTH, 60}, {0, -66}, stars > 0 ? ShellUi::GOLD : engine::Color{1, 1, 1, 0.7f});
        } else {
            ShellUi::AddLabel(to, "Locked", Tr("LOCKED"), 30, {TILE_WIDTH, 60}, {0, -66}, ShellUi::TEXT_DIM);
        }
        // Each tile gets both actions, and this flag decides which one a click runs.
        t->SetInteractable(open);
        t->SetAction([this, i] { ShellNav::PlayStage(this, m_move, i); });
        t->SetLockedAction([this, i] { LockedTapped(i); });
        // Tiles are added in stage order, so a tile's index in the list is its stage number.
        m_tiles.push_back(t);
    }

    // The answer to a tap on a locked stage: a line on a shade over the grid's bottom edge,
    // hidden until the first such tap.
    m_lockedHintPanel = ShellUi::AddPanel(screen, "LockedHintPanel", {680, 72}, {0, GRID_TOP - 640.0f - VIEW_HEIGHT + 50.0f}, ShellUi::SHADE)->sceneObject();
    m_lockedHint = ShellUi::AddLabel(m_lockedHintPanel, "LockedHint", "", 36, {660, 70}, {0, 0}, ShellUi::GOLD);
    m_lockedHintPanel->SetActive(false);

    // Open at the row of the next stage, that row second from the top when there is room.
    SetScroll(static_cast<float>(std::max(m_highlighted / COLUMNS - 1, 0)) * ROW_HEIGHT);
}

void StageSelect::OnFirstFrame() {
    ShellNav::Reveal();
    engine::AnalyticsService::Current().ScreenEvent(
        "stage_select_opened", {{"stages", std::to_string(m_stageCount)},
                                {"unlocked", std::to_string(GameProgress::UnlockedCount(m_stageCount))},
                                {"stars", std::to_string(GameProgress::TotalStars(m_stageCount))}});
}

void StageSelect::LockedTapped(int stage) {
    ShellButton* t = tile(stage);
    if (!t) return;
    ShellFeedback::LockedTap();
    // Stages open one after another: the last open one is the stage to clear.
    const int toClear = GameProgress::UnlockedCount(m_stageCount);
    std::string hint = Tr("CLEAR_FIRST");
    // Tiles are labelled from one, so the count of open stages is also the label of the last open
    // one: with 3 open, index 2 shows "3".
    if (const size_t at = hint.find("{0}"); at != std::string::npos) hint.replace(at, 3, std::to_string(toClear));
    if (m_lockedHint) m_lockedHint->SetText(hint);
    if (m_lockedHintPanel) m_lockedHintPanel->SetActive(true);
    // A tile still shaking goes home before the next one starts.
    StopTask(m_shake);
    // This must come before the home position is read below; a second tap on the same tile would
    // otherwise store a point in mid-shake as its home.
    if (m_shaking) m_shaking->SetAnchoredPosition(m_shakingHome);
    m_shaking = t->background()->rectTransform();
    m_shakingHome = m_shaking->anchoredPosition();
    m_shake = StartTask(Co_Shake(m_shaking, m_shakingHome));
}

engine::FrameTask StageSelect::Co_Shake(engine::RectTransform* tile, Vector2 home) {
    constexpr float SHAKE_TIME = 0.35f, SHAKE_WIDTH = 18.0f, SHAKES_PER_SECOND = 14.0f;
    for (float elapsed = 0.0f; elapsed < SHAKE_TIME; elapsed += engine::Time::FrameTime()) {
        const float fade = 1.0f - elapsed / SHAKE_TIME;
        // A sideways sine whose width falls evenly to nothing: up to 18 units at the start, 9 at
        // 0.175 s.
        tile->SetAnchoredPosition({home.x + SHAKE_WIDTH * fade * std::sin(elapsed * SHAKES_PER_SECOND * 2.0f * 3.14159265f), home.y});
        co_await engine::NextFrame{};
    }
    // The last frame drawn can still be off centre, so the tile is put exactly home; clearing
    // m_shaking then tells LockedTapped there is nothing to restore.
    tile->SetAnchoredPosition(home);
    m_shaking = nullptr;
}

void StageSelect::OnUpdate() {
    // Going through Click gives the key the same tap sound and action as a press on the button.
    if (ShellNav::BackPressed(this) && m_back) m_back->Click();
}

float StageSelect::scroll() const { return m_content ? m_content->anchoredPosition().y : 0.0f; }

float StageSelect::maxScroll() const {
    if (!m_content) return 0.0f;
    return std::max(m_content->sizeDelta().y - VIEW_HEIGHT, 0.0f);
}

void StageSelect::SetScroll(float y) {
    if (!m_content) return;
    // Callers may pass more than the range allows: opening at index 10 of 12 stages asks for 2 *
    // 252 = 504, and four rows cut that to 32.
    m_content->SetAnchoredPosition({0, std::clamp(y, 0.0f, maxScroll())});
}

void StageSelect::SnapToNearestRow() {
    // With five rows the range ends at 284: a scroll of 200 is 0.79 rows, rounds to 1 and goes to
    // 252. The clamp follows the rounding because the end of the range need not be a whole row.
    const float target = std::clamp(std::round(scroll() / ROW_HEIGHT) * ROW_HEIGHT, 0.0f, maxScroll());
    // Two snaps running together would both write the scroll, so the earlier one is stopped.
    StopTask(m_snap);
    m_snap = StartTask(Co_Snap(target));
}

engine::FrameTask StageSelect::Co_Snap(float target) {
    const float start = scroll();
    for (float elapsed = 0.0f;;) {
        // Time is added before the first move, so the grid moves at once. From 200 to 252, a first
        // frame of 0.05 s gives 200 + 52 * 0.25 = 213.
        elapsed += engine::Time::FrameTime();
        if (elapsed >= SNAP_TIME) break;
        SetScroll(start + (target - start) * (elapsed / SNAP_TIME));
        co_await engine::NextFrame{};
    }
    // The loop ends before writing the last step, so the exact target is set here whatever the
    // frame times were.
    SetScroll(target);
}

// Only the root is a registered field; the other members are filled at run time.
void StageSelect::Reflect(engine::TypeBuilder<StageSelect>& t) { t.Field("m_root", &StageSelect::m_root); }
