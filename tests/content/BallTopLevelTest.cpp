// The ball's top level on the shipped stages: a stage with the most attackers, played by its
// stored solution, charges the ball one level per pass up to the top and scores three stars.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/ball/Ball.h"
#include "game/characters/PlayerManager.h"
#include "tests/support/ShellSteps.h"

namespace strike::test {
namespace {

nlohmann::json ReadContent(const std::string& file) {
    std::ifstream in(std::string(STRIKE_CONTENT_DIR) + "/" + file);
    return nlohmann::json::parse(in);
}

std::string StageFile(const char* folder, int stage) {
    char name[48];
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
    std::vector<Stage> stages;
    size_t most = 0;
    for (int stage : ShippedGame::ShippedStages()) {
        Stage s{stage, 0, 0};
        const nlohmann::json scene = ReadContent(StageFile("scenes", stage));
        const nlohmann::json solution = ReadContent(StageFile("solutions", stage));
        for (const auto& object : scene["objects"])
            for (const auto& c : object.value("components", nlohmann::json::array()))
                if (c.value("type", "") == "PlayerManager") s.attackers = c["m_playerList"].size();
        for (const auto& turn : solution["turns"]) s.passes += !turn["shot"].get<bool>();
        most = std::max(most, s.attackers);
        stages.push_back(s);
    }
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
    ASSERT_GT(attackers - 1, top) << "stage " << stage << " has more passes than levels";
    // Each pass charges the ball one level, never past the top.
    int level = 0;
    for (const nlohmann::json& e : game.events()) {
        const std::string kind = e.value("event", "");
        if (kind == "pass_received") {
            const int now = e["shootLevel"].get<int>();
            EXPECT_LE(now, top);
            EXPECT_EQ(now, std::min(level + 1, top)) << "a received pass charges one level";
            level = now;
        }
        if (kind == "defender_knocked") level = e["shootLevel"].get<int>();
    }
    const nlohmann::json* goal = game.FindEvent("goal");
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ((*goal)["score"].get<double>(), top) << "the shot went in at the top level";
    EXPECT_EQ(clear->stars(), 3);
}

}  // namespace
}  // namespace strike::test
