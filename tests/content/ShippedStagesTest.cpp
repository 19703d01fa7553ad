// Every shipped stage, loaded as the game loads it (the scene "Game", the pitch and the stage):
// it sets up without an error and hands the ball to its first attacker, ready for a press.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "frame/FadeManager.h"
#include "game/ball/Ball.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/StageLoader.h"
#include "tests/support/ShippedGame.h"

namespace strike::test {
namespace {

TEST(ShippedStages, TheContentShipsStagesFromZeroWithoutGaps) {
    const std::vector<int> stages = ShippedGame::ShippedStages();
    ASSERT_FALSE(stages.empty());
    // Each number must equal its index. A list of 0, 1, 3 fails at index 2, where 3 is found.
    for (size_t i = 0; i < stages.size(); ++i) EXPECT_EQ(stages[i], static_cast<int>(i));
}

TEST(ShippedStages, EveryStageSetsUpWithTheBallAtTheFirstAttackersFeet) {
    for (int stage : ShippedGame::ShippedStages()) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        // The capture starts before the game is created, so errors logged while loading are
        // counted too. Each stage gets a new one, and an error is reported under its own stage.
        engine::LogCapture log;
        ShippedGame game({.stage = stage});
        ASSERT_TRUE(game.StartPlay()) << game.error();
        char name[16];
        std::snprintf(name, sizeof name, "Stage_%02d", stage);
        EXPECT_NE(game.scenes().FindScene(name), nullptr);
        // The pitch is a scene of its own, chosen by the stage number, and has to be loaded next
        // to the stage.
        EXPECT_NE(game.scenes().FindScene(StageLoader::GetFieldSceneName(StageLoader::FieldOfStage(stage))), nullptr);
        Player* first = game.players()->GetPlayer(0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(game.players()->activePlayer(), first);
        const engine::Vector3 ball = game.ball()->transform()->position();
        const engine::Vector3 feet = first->m_ballPosition->position();
        // A gap of up to 0.05 units is allowed, since positions are floats.
        EXPECT_LT(engine::Vector3::Distance(ball, feet), 0.05f);
        EXPECT_EQ(game.ball()->receiveChara(), first) << "he is its holder, so no team-mate can take it from him";
        EXPECT_EQ(game.ball()->shootLevel(), 0);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.lines().empty() ? "" : log.lines().front().text);
    }
}

TEST(ShippedStages, TheFirstTurnStartsOnlyOnceTheStageHasFadedIn) {
    ShippedGame game;
    ASSERT_TRUE(game.ok()) << game.error();
    ASSERT_TRUE(game.StepUntil([] {
        const GameManager* gm = GameManager::instance();
        return gm && gm->isPlayingGame();
    }));
    BaseSystem::FadeManager* fade = BaseSystem::FadeManager::instance();
    ASSERT_NE(fade, nullptr);
    ASSERT_TRUE(fade->IsDisp()) << "the stage is set up behind the fade";
    int covered = 0;
    // The limit of 120 frames ends the loop if the fade never goes away.
    while (fade->IsDisp() && covered < 120) {
        // The check comes before the step, so the very first frame under the fade is covered as
        // well.
        EXPECT_FALSE(game.players()->turn().isRunning()) << "the turn started under the fade, frame " << covered;
        game.Step();
        ++covered;
    }
    // If the fade had vanished after one frame, the loop would have shown next to nothing.
    EXPECT_GT(covered, 1);
    // Two steps are all the turn gets to become idle once the fade is gone.
    EXPECT_TRUE(game.StepUntil([&] { return game.players()->turn().isIdle(); }, 2)) << "and then at once";
}

}  // namespace
}  // namespace strike::test
