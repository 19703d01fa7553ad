// The ball's charge on the shipped stages: every level from one to the top knocks a defender away
// and pays one level (an uncharged ball is taken), and a stage with the most attackers, played by
// its stored solution, takes the ball to the top level and three stars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"
#include "game/ball/Ball.h"
#include "game/characters/Enemy.h"
#include "game/characters/EnemyManager.h"
#include "game/characters/GoalKeeper.h"
#include "game/characters/PlayerManager.h"
#include "game/hud/PowerGauge.h"
#include "game/hud/UIManager.h"
#include "tests/support/ShellSteps.h"

using engine::Vector3;

namespace strike::test {
namespace {

// The outfield defender nearest to the active attacker.
Enemy* NearestOutfieldDefender(ShippedGame& game) {
    const Vector3 from = game.players()->activePlayer()->transform()->position();
    Enemy* best = nullptr;
    for (const auto& e : EnemyManager::instance()->enemyList()) {
        // The keeper is told apart by its GoalKeeper component, since it sits in the same enemy
        // list. The null check has to come first because the entry is dereferenced right after it.
        if (!e || e->GetComponent<GoalKeeper>()) continue;
        // The strict comparison keeps the earlier entry when two are equally near. With no
        // outfield defender, best stays null and the caller has to check for it.
        if (!best || Vector3::Distance(e->transform()->position(), from) < Vector3::Distance(best->transform()->position(), from)) best = e.get();
    }
    return best;
}

// The parameter is the ball's charge at the moment of the kick.
class KnockAwayAtLevel : public ::testing::TestWithParam<int> {};

TEST_P(KnockAwayAtLevel, PaysOneLevelOrLosesTheBallUncharged) {
    const int level = GetParam();
    ShippedGame game({.stage = 0});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    Ball* ball = game.ball();
    // The levels are a fixed list, so this stops a case whose level is above the ball's own
    // maximum.
    ASSERT_LE(level, ball->m_maxLevel);
    Enemy* defender = NearestOutfieldDefender(game);
    ASSERT_NE(defender, nullptr);
    // This must come before the kick, because the kick event is later expected to carry this
    // level.
    ball->SetShootLevel(level);  // charged by earlier passes
    game.Kick(game.AimDragToward(defender->transform()->position(), 0.97f));
    // Either outcome ends the wait, so the charged and uncharged cases share it. If a charged ball
    // is lost instead, the null check on the event below fails.
    ASSERT_TRUE(game.StepUntil([&] { return game.FindEvent("defender_knocked") || game.game()->isGameOver(); }, 400))
        << "the pass met no defender";
    const nlohmann::json* knocked = game.FindEvent("defender_knocked");
    if (level == 0) {
        EXPECT_EQ(knocked, nullptr) << "an uncharged ball knocked a defender away";
        EXPECT_TRUE(game.game()->isGameOver()) << "the defender did not take the ball";
        EXPECT_EQ(ball->receiveChara(), static_cast<BallHolder*>(defender));
        return;
    }
    ASSERT_NE(knocked, nullptr);
    EXPECT_EQ((*knocked)["defender"].get<std::string>(), defender->sceneObject()->name());
    // The event reports the charge after payment: a ball kicked at 3 gives 2 here, on the ball and
    // on the gauge, while the kick event still says 3.
    EXPECT_EQ((*knocked)["shootLevel"].get<int>(), level - 1);
    EXPECT_EQ(ball->shootLevel(), level - 1);
    EXPECT_TRUE(defender->isDeath()) << "the defender was not knocked away";
    EXPECT_FALSE(game.game()->isGameOver());
    const nlohmann::json* kick = game.FindEvent("kick");
    ASSERT_NE(kick, nullptr);
    EXPECT_EQ((*kick)["shootLevel"].get<int>(), level);
    EXPECT_FALSE((*kick)["shot"].get<bool>());
    // The gauge shows what is left.
    UIManager* ui = UIManager::instance();
    ASSERT_TRUE(ui && ui->powerGauge());
    EXPECT_EQ(ui->powerGauge()->level(), level - 1);
}

INSTANTIATE_TEST_SUITE_P(Shipped, KnockAwayAtLevel, ::testing::Values(0, 1, 2, 3, 4, 5));

nlohmann::json ReadContent(const std::string& file) {
    // If the file can't be opened the stream yields no input and parse throws, so a missing file
    // fails the test instead of passing as empty content.
    std::ifstream in(std::string(STRIKE_CONTENT_DIR) + "/" + file);
    return nlohmann::json::parse(in);
}

std::string StageFile(const char* folder, int stage) {
    char name[48];
    // The number is padded to two digits: folder "scenes" and stage 7 give "scenes/Stage_07.json".
    std::snprintf(name, sizeof name, "%s/Stage_%02d.json", folder, stage);
    return name;
}

/// The first shipped stage with the most attackers whose stored solution passes to every
/// team-mate (a three-star plan), or -1.
int FullPlanStageWithMostAttackers() {
    struct Stage {
        int number;
        size_t attackers, passes;
    };
    // Stages are collected first and chosen in a second loop, because the highest attacker count
    // is known only once every scene has been read.
    std::vector<Stage> stages;
    size_t most = 0;
    for (int stage : ShippedGame::ShippedStages()) {
        Stage s{stage, 0, 0};
        const nlohmann::json scene = ReadContent(StageFile("scenes", stage));
        const nlohmann::json solution = ReadContent(StageFile("solutions", stage));
        // Objects without a "components" entry fall back to an empty array and are passed over.
        for (const auto& object : scene["objects"])
            for (const auto& c : object.value("components", nlohmann::json::array()))
                if (c.value("type", "") == "PlayerManager") s.attackers = c["m_playerList"].size();
        // The negated flag adds 1 for a pass and 0 for a shot.
        for (const auto& turn : solution["turns"]) s.passes += !turn["shot"].get<bool>();
        most = std::max(most, s.attackers);
        stages.push_back(s);
    }
    // The last attacker shoots, so a full plan has one pass fewer than attackers: with 8 attackers
    // it needs 7 passes. Ties go to the stage listed first.
    for (const Stage& s : stages)
        if (s.attackers == most && s.passes + 1 == most) return s.number;
    return -1;
}

TEST(BallTopLevel, TheStageWithTheMostAttackersReachesItAndThreeStarsByItsSolution) {
    const int stage = FullPlanStageWithMostAttackers();
    ASSERT_GE(stage, 0);
    ShippedGame game({.stage = stage});
    ASSERT_TRUE(game.ok()) << game.error();
    GameClearControl* clear = PlayToResults(game);
    ASSERT_NE(clear, nullptr) << "stage " << stage << " was not cleared by its stored solution";
    const int top = game.ball()->m_maxLevel;
    const int attackers = static_cast<int>(game.players()->m_playerList.size());
    // Strictly more passes than levels are needed so that the cap gets exercised: with a top of 5
    // there must be at least 7 attackers, hence 6 passes.
    ASSERT_GT(attackers - 1, top) << "stage " << stage << " has more passes than levels";
    // Each pass charges the ball one level, never past the top.
    int level = 0;
    // The events are replayed in order, with level holding the charge after the last one that
    // changed it.
    for (const nlohmann::json& e : game.events()) {
        const std::string kind = e.value("event", "");
        if (kind == "pass_received") {
            const int now = e["shootLevel"].get<int>();
            EXPECT_LE(now, top);
            // With a top of 5, a pass at level 3 must give 4, and a pass at level 5 must stay at
            // 5.
            EXPECT_EQ(now, std::min(level + 1, top)) << "a received pass charges one level";
            level = now;
        }
        // A knocked defender costs charge, so the next pass is measured from what was left, for
        // example 5 down to 4 and back to 5.
        if (kind == "defender_knocked") level = e["shootLevel"].get<int>();
    }
    const nlohmann::json* goal = game.FindEvent("goal");
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ((*goal)["score"].get<double>(), top) << "the shot went in at the top level";
    EXPECT_EQ(clear->stars(), 3);
}

}  // namespace
}  // namespace strike::test
