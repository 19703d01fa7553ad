// The pause menu on the shipped stage 0: offered while the stage is in play and not once the
// attempt is decided, and each of its choices leaves the game's clock running where it leads.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "game/PlayGate.h"
#include "game/ball/Ball.h"
#include "game/ball/LossCause.h"
#include "game/characters/PlayerManager.h"
#include "game/shell/PlayShell.h"
#include "game/shell/StageSelect.h"
#include "tests/support/ShellSteps.h"

namespace strike::test {
namespace {

bool Shown(ShellButton* b) { return b && b->sceneObject()->activeInHierarchy(); }

/// Whether the pause button shows, and whether pausing works, at this moment.
void ExpectPauseOffered(ShippedGame& game, bool offered, const char* moment) {
    SCOPED_TRACE(moment);
    PlayShell* shell = PlayShell::instance();
    ASSERT_NE(shell, nullptr);
    game.Step();  // the button follows the state of play from one frame to the next
    EXPECT_EQ(Shown(shell->pauseButton()), offered);
    EXPECT_EQ(shell->Pause(), offered);
    EXPECT_EQ(shell->isPaused(), offered);
    EXPECT_EQ(Shown(shell->resumeButton()), offered) << "the menu";
    if (shell->isPaused()) {
        shell->Resume();
        game.Step();
    }
}

/// Game time moves on at normal speed over the next frames.
void ExpectClockRuns(ShippedGame& game) {
    EXPECT_EQ(game.engine().clock().timeScale(), 1.0f);
    const double before = game.engine().clock().gameTime();
    game.Step(30);
    EXPECT_NEAR(game.engine().clock().gameTime() - before, 0.5, 0.02) << "30 frames of 1/60 s";
}

/// Starts stage 0 and taps the pause button.
void PauseInPlay(ShippedGame& game) {
    ASSERT_TRUE(game.ok()) << game.error();
    ASSERT_TRUE(game.StartPlay()) << game.error();
    TapButton(game, PlayShell::instance()->pauseButton());
    ASSERT_TRUE(PlayShell::instance()->isPaused());
}

TEST(PauseMenu, IsOfferedInPlayAndNotOnceTheAttemptIsWon) {
    ShippedGame game({.stage = 0});
    ASSERT_TRUE(game.ok()) << game.error();
    ASSERT_TRUE(game.StartPlay()) << game.error();
    ExpectPauseOffered(game, true, "the turn waits for a press");
    game.HoldAim(game.center(), {0, 60});
    ExpectPauseOffered(game, true, "aiming");
    game.Release(game.center());
    ASSERT_TRUE(game.StepUntil([&] { return game.ball()->isMoving(); }, 120)) << "no kick";
    ExpectPauseOffered(game, true, "the ball in flight");
    game.game()->Goal();
    ExpectPauseOffered(game, false, "the goal");
    GameClearControl* clear = nullptr;
    ASSERT_TRUE(game.StepUntil([&] {
        clear = FindComponent<GameClearControl>(game, "Canvas/GameClear");
        return clear && clear->isShowingResults();
    }, 600));
    ExpectPauseOffered(game, false, "the clear screen");
}

TEST(PauseMenu, IsNotOfferedOnceTheAttemptIsLost) {
    ShippedGame game({.stage = 0});
    ASSERT_TRUE(game.ok()) << game.error();
    ASSERT_TRUE(game.StartPlay()) << game.error();
    game.game()->GameOver(LossCause::OutOfPlay);
    ExpectPauseOffered(game, false, "the loss");
    game.Step(120);
    ExpectPauseOffered(game, false, "the loss screen");
}

// A press on a menu button that slides off before the release chooses nothing, and the open menu
// still keeps presses off the pitch: lifting the held button's hold lifts only that.
TEST(PauseMenu, APressSlidOffAChoiceLeavesTheMenuHoldingThePitch) {
    ShippedGame game({.stage = 0});
    ASSERT_NO_FATAL_FAILURE(PauseInPlay(game));
    PlayShell* shell = PlayShell::instance();
    const engine::Vector2 on = ButtonCentre(game, shell->retryButton());
    game.Press(on);
    game.Step();
    EXPECT_TRUE(PlayGate::IsSuspended());
    const engine::Vector2 off{on.x, game.screen().y * 0.9f};
    game.MoveTo(off);
    game.Step();
    game.Release(off);
    game.Step(2);
    EXPECT_TRUE(shell->isPaused()) << "the slid-off press chose Retry";
    EXPECT_TRUE(PlayGate::IsSuspended()) << "presses reach the pitch behind the open menu";
    TapButton(game, shell->resumeButton());
    EXPECT_FALSE(PlayGate::IsSuspended()) << "the pitch stayed closed after Resume";
}

enum class Choice { Resume, Retry, Stages };
struct ChoiceCase {
    const char* name;
    Choice choice;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class PauseChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PauseChoice, LeavesTheClockRunningWhereItLeads) {
    ShippedGame game({.stage = 0});
    ASSERT_NO_FATAL_FAILURE(PauseInPlay(game));
    PlayShell* shell = PlayShell::instance();
    EXPECT_EQ(game.engine().clock().timeScale(), 0.0f);
    EXPECT_TRUE(Shown(shell->resumeButton()) && Shown(shell->retryButton()) && Shown(shell->stagesButton()));

    switch (GetParam().choice) {
        case Choice::Resume:
            TapButton(game, shell->resumeButton());
            EXPECT_FALSE(shell->isPaused());
            EXPECT_FALSE(Shown(shell->resumeButton())) << "the menu stayed open";
            break;
        case Choice::Retry:
            TapButton(game, shell->retryButton());
            ASSERT_TRUE(game.StepUntil([&] { return PlayShell::instance() && PlayShell::instance() != shell; }, 300))
                << "no new attempt";
            shell = PlayShell::instance();
            ASSERT_TRUE(game.StepUntilTurnReady()) << "the new attempt never became ready for a kick";
            EXPECT_FALSE(shell->isPaused());
            break;
        case Choice::Stages:
            TapButton(game, shell->stagesButton());
            ASSERT_TRUE(game.StepUntil([&] { return SceneIs(game, "StageSelect"); }, 300));
            game.Step(2);
            ExpectClockRuns(game);
            EXPECT_NE(FindComponent<StageSelect>(game, "StageSelect"), nullptr);
            return;
    }
    ExpectClockRuns(game);
    // The stage plays on: a kick leaves the attacker's foot.
    ASSERT_TRUE(game.StepUntilTurnReady());
    game.Kick({0, 60});
    EXPECT_TRUE(game.StepUntil([&] { return game.ball()->isMoving(); }, 120)) << "the kick did not go";
}

INSTANTIATE_TEST_SUITE_P(Shipped, PauseChoice,
                         ::testing::Values(ChoiceCase{"Resume", Choice::Resume}, ChoiceCase{"Retry", Choice::Retry},
                                           ChoiceCase{"Stages", Choice::Stages}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace strike::test
