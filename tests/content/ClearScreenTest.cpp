// The clear screen on the shipped stage 0 (two attackers: one team-mate to reach, one level of
// charge for a full shot): the stars of the clear, each of the three star rules shown as met or not
// (a missed one saying why), "New best" only when the clear beats an earlier one, and the best
// stars kept.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "game/GameCues.h"
#include "game/ball/Ball.h"
#include "game/characters/PlayerManager.h"
#include "game/shell/GameProgress.h"
#include "tests/support/ShellSteps.h"

namespace strike::test {
namespace {

struct Clear {
    const char* name;
    int before;         ///< best stars before this clear (0: never cleared)
    bool reached;       ///< the team-mate had the ball
    int level;          ///< the ball's charge at the goal
    int stars;          ///< stars of this clear
    bool everyoneRule;  ///< "every team-mate touched the ball" shown as met
    bool chargeRule;    ///< "fully charged" shown as met
    bool newBest;       ///< "New best" shown
};
void PrintTo(const Clear& c, std::ostream* os) { *os << c.name; }

// The line each rule shows: its own text when met; when missed, why (the charge rule tells a shot
// that spent its charge on defenders from one that could not be fully charged without every pass).
std::string EveryoneLine(const Clear& c) {
    return c.everyoneRule ? ShellUi::Tr("STAR_EVERYONE") : ShellUi::TrFormat("STAR_EVERYONE_MISSED", {c.reached ? "1" : "0", "1"});
}
std::string ChargeLine(const Clear& c) {
    return ShellUi::Tr(c.chargeRule ? "STAR_CHARGE" : c.everyoneRule ? "STAR_CHARGE_SPENT" : "STAR_CHARGE_NEEDS_EVERYONE");
}

/// Whether the results show the line of a star rule, and whether it is marked met (a tick).
struct RuleLine {
    bool shown = false;
    bool met = false;
};
RuleLine FindRule(const std::vector<std::string>& texts, const std::string& rule) {
    RuleLine line;
    for (const std::string& t : texts)
        if (t.find(rule) != std::string::npos) {
            line.shown = true;
            line.met = t.rfind("\u2713", 0) == 0;
        }
    return line;
}

class ClearScreen : public ::testing::TestWithParam<Clear> {};

TEST_P(ClearScreen, ShowsTheStarsTheRulesMetAndNewBestOnlyWhenBeaten) {
    const Clear c = GetParam();
    ShippedGame game({.stage = 0});
    ASSERT_TRUE(game.ok()) << game.error();
    const int count = static_cast<int>(ShippedGame::ShippedStages().size());
    if (c.before > 0) GameProgress::RecordClear(0, c.before, count);
    ASSERT_TRUE(game.StartPlay()) << game.error();
    PlayerManager* players = game.players();
    ASSERT_EQ(players->m_playerList.size(), 2u) << "the table is written for stage 0's two attackers";
    // The attempt as it ended: who had the ball, the charge at the goal line.
    if (c.reached) GameCues::Emit(GameCues::GameCue::PassReceived, players->m_playerList[1].get());
    game.ball()->SetShootLevel(c.level);
    game.game()->Goal();

    GameClearControl* clear = nullptr;
    ASSERT_TRUE(game.StepUntil([&] {
        clear = FindComponent<GameClearControl>(game, "Canvas/GameClear");
        return clear && clear->isShowingResults();
    }, 600)) << "the results did not show";
    game.Step(180);  // whatever the results reveal over time is on screen now
    EXPECT_EQ(clear->stars(), c.stars);

    const std::vector<std::string> texts = TextsUnder(game.Find("Canvas/GameClear"));
    const auto shown = [&](const std::string& s) { return std::count(texts.begin(), texts.end(), s); };
    EXPECT_EQ(shown("\u2605"), c.stars) << "gold stars";
    EXPECT_EQ(shown("\u2606"), GameProgress::MAX_STARS - c.stars) << "empty stars";
    const RuleLine goal = FindRule(texts, ShellUi::Tr("STAR_GOAL"));
    const RuleLine everyone = FindRule(texts, EveryoneLine(c));
    const RuleLine charge = FindRule(texts, ChargeLine(c));
    ASSERT_TRUE(goal.shown && everyone.shown && charge.shown) << "the three star rules are listed, a missed one with its reason";
    EXPECT_TRUE(goal.met);
    EXPECT_EQ(everyone.met, c.everyoneRule);
    EXPECT_EQ(charge.met, c.chargeRule);
    const std::string newBest = ShellUi::Tr("NEW_BEST");
    ASSERT_FALSE(newBest.empty());
    const bool saysNewBest = std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(newBest) != std::string::npos; });
    EXPECT_EQ(saysNewBest, c.newBest);

    EXPECT_EQ(GameProgress::BestStars(0), std::max(c.before, c.stars)) << "the best stars are kept";
    EXPECT_GE(GameProgress::UnlockedCount(count), 2) << "a clear opens the next stage";
    const nlohmann::json* cleared = game.FindEvent("stage_cleared");
    ASSERT_NE(cleared, nullptr);
    EXPECT_EQ((*cleared)["firstClear"].get<bool>(), c.before == 0);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ClearScreen,
                         ::testing::Values(Clear{"FirstClearThreeStars", 0, true, 1, 3, true, true, false},
                                           Clear{"FirstClearTwoStars", 0, true, 0, 2, true, false, false},
                                           Clear{"FirstClearOneStar", 0, false, 0, 1, false, false, false},
                                           Clear{"ChargedWithoutThePass", 0, false, 1, 1, false, false, false},
                                           Clear{"EqualReplay", 3, true, 1, 3, true, true, false},
                                           Clear{"BetterReplayByOne", 2, true, 1, 3, true, true, true},
                                           Clear{"BetterReplayByTwo", 1, true, 1, 3, true, true, true},
                                           Clear{"WorseReplay", 3, false, 0, 1, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace strike::test
