// The stage select and the progress behind it, for every state of progress a player can be in:
// which stages are open, which one is ringed as the next to play, the stars on each tile, where
// the grid opens, and that a tap on the ringed tile plays that stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/ScrollRect.h"
#include "game/flow/GameData.h"
#include "game/shell/GameProgress.h"
#include "game/shell/StageSelect.h"
#include "tests/support/ShellSteps.h"
#include "util/LocalSaveData.h"

namespace strike::test {
namespace {

struct Progress {
    const char* name;
    int cleared;   ///< stages 0 .. cleared - 1 were cleared in order
    int replayed;  ///< a cleared stage played again for three stars afterwards (-1: none)
    int opened;    ///< the unlocked count the save holds on top of that (0: as play left it)
    int unlocked;  ///< stages open
    int next;      ///< the ringed stage
};

// Counts that depend on how many stages ship.
constexpr int ALL = -1;          // the stage count
constexpr int ALL_BUT_ONE = -2;  // one less: the last stage's number
int FromCount(int value, int count) { return value < 0 ? count + 1 + value : value; }
void PrintTo(const Progress& p, std::ostream* os) { *os << p.name; }
int StarsOfClear(int stage) { return stage % GameProgress::MAX_STARS + 1; }  // 1, 2, 3, 1, ...

class StageSelectRules : public ::testing::TestWithParam<Progress> {};

TEST_P(StageSelectRules, OpensOnTheNextStageWithItsLocksAndStars) {
    const Progress p = GetParam();
    ShippedGame game({.scene = "Title"});
    ASSERT_TRUE(game.ok()) << game.error();
    const int count = static_cast<int>(ShippedGame::ShippedStages().size());
    const int cleared = FromCount(p.cleared, count), unlocked = FromCount(p.unlocked, count), next = FromCount(p.next, count);
    std::vector<int> best(static_cast<size_t>(count), 0);
    for (int i = 0; i < cleared; ++i) {
        const GameProgress::ClearResult r = GameProgress::RecordClear(i, StarsOfClear(i), count);
        EXPECT_TRUE(r.firstClear) << "stage " << i;
        EXPECT_EQ(r.unlockedNext, i + 1 < count) << "stage " << i;
        best[static_cast<size_t>(i)] = StarsOfClear(i);
    }
    if (p.replayed >= 0) {
        const GameProgress::ClearResult r = GameProgress::RecordClear(p.replayed, 3, count);
        EXPECT_FALSE(r.firstClear);
        EXPECT_FALSE(r.unlockedNext) << "a replay unlocks nothing new";
        best[static_cast<size_t>(p.replayed)] = 3;
    }
    // A save whose unlocked count runs ahead of its clears (kept from another device, or edited).
    if (p.opened > 0) KestrelLib::LocalSaveData::instance()->SetInt(GameProgress::KEY_UNLOCKED, p.opened);
    EXPECT_EQ(GameProgress::UnlockedCount(count), unlocked);
    EXPECT_EQ(GameProgress::NextStageToPlay(count), next);

    ASSERT_TRUE(game.scenes().LoadSceneNow("StageSelect", false));
    game.Step(20);  // the screen fades in
    auto* select = FindComponent<StageSelect>(game, "StageSelect");
    ASSERT_NE(select, nullptr);
    ASSERT_EQ(select->stageCount(), count);
    EXPECT_EQ(select->highlightedStage(), next);
    int total = 0;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("stage " + std::to_string(i));
        ShellButton* tile = select->tile(i);
        ASSERT_NE(tile, nullptr);
        const std::string path = "Canvas/StageSelect/Column/View/Content/Stage" + std::to_string(i);
        EXPECT_EQ(game.Find(path + "Ring") != nullptr, i == next) << "the gold ring marks the next stage only";
        const bool open = i < unlocked;
        EXPECT_EQ(tile->interactable(), open);
        EXPECT_EQ(game.Find(path + "/Locked") != nullptr, !open);
        if (open) {
            auto* stars = FindComponent<engine::Text>(game, (path + "/Stars").c_str());
            ASSERT_NE(stars, nullptr);
            EXPECT_EQ(stars->text(), ShellUi::StarText(best[static_cast<size_t>(i)]));
        }
        total += best[static_cast<size_t>(i)];
    }
    auto* totalLabel = FindComponent<engine::Text>(game, "Canvas/StageSelect/Column/Total");
    ASSERT_NE(totalLabel, nullptr);
    EXPECT_NE(totalLabel->text().find(std::to_string(total) + " / " + std::to_string(count * GameProgress::MAX_STARS)), std::string::npos)
        << totalLabel->text();

    // The grid opens with the ringed tile whole in view, and scrolled no further than needed to
    // show it with the row above (none for the first rows).
    ShellButton* ringed = select->tile(next);
    auto* view = ringed->sceneObject()->GetComponentInParent<engine::ScrollRect>();
    ASSERT_NE(view, nullptr);
    const engine::Rect v = view->sceneObject()->GetComponent<engine::RectTransform>()->worldRect();
    const engine::Rect t = ringed->background()->rectTransform()->worldRect();
    EXPECT_GE(t.y, v.y - 0.5f);
    EXPECT_LE(t.y + t.height, v.y + v.height + 0.5f);
    const int row = next / StageSelect::COLUMNS;
    EXPECT_FLOAT_EQ(select->scroll(), std::min(static_cast<float>(std::max(row - 1, 0)) * StageSelect::ROW_HEIGHT, select->maxScroll()));

    // A tap on the ringed tile plays that stage.
    TapButton(game, ringed);
    ASSERT_TRUE(game.StepUntil([&] { return game.game() && game.game()->isPlayingGame(); }, 300)) << "the ringed tile did not start play";
    EXPECT_EQ(GameData::instance()->stageNo, next);
}

INSTANTIATE_TEST_SUITE_P(Progress, StageSelectRules,
                         ::testing::Values(Progress{"Fresh", 0, -1, 0, 1, 0},
                                           Progress{"FirstCleared", 1, -1, 0, 2, 1},
                                           Progress{"Middle", 14, -1, 0, 15, 14},
                                           Progress{"MiddleWithAReplay", 14, 4, 0, 15, 14},
                                           Progress{"UnlockedAheadOfTheClears", 2, -1, 9, 9, 2},
                                           Progress{"AllButTheLast", ALL_BUT_ONE, -1, 0, ALL, ALL_BUT_ONE},
                                           Progress{"AllCleared", ALL, -1, 0, ALL, ALL_BUT_ONE}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace strike::test
