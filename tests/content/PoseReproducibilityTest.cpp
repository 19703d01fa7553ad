// The shipped game poses its characters the same way in every run given the same input: after a
// defender wins the ball (every defender dances, the tackled side reacts) two games of the same
// stage, one after the other in this process, put every bone of every character at the same local
// position and rotation, frame by frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/characters/Enemy.h"
#include "game/characters/EnemyManager.h"
#include "game/flow/GameManager.h"
#include "tests/support/ShippedGame.h"

namespace strike::test {
namespace {

using engine::Transform;

constexpr int FRAMES_AFTER_THE_WIN = 150;  // the dances' blends and a good part of their clips

// Every local position and rotation below t, depth first, as raw floats.
void AppendPoses(const Transform* t, std::vector<float>& out) {
    const engine::Vector3 p = t->localPosition();
    const engine::Quaternion q = t->localRotation();
    out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    for (const Transform* c : t->children()) AppendPoses(c, out);
}

struct PoseRecord {
    std::vector<std::vector<float>> frames;  // the characters' poses, one list per frame
    std::string winner;
};

// Plays `stage` until a press would start aiming, lets its first outfield defender win the ball
// and records the poses of the attackers and the defenders for the frames that follow.
PoseRecord PlayToADefenderWin(int stage) {
    PoseRecord run;
    ShippedGame game({.stage = stage});
    EXPECT_TRUE(game.StartPlay()) << "stage " << stage << ": " << game.error();
    EnemyManager* enemies = EnemyManager::instance();
    engine::SceneObject* attackers = game.Find("Attackers");
    if (!enemies || !attackers) {
        ADD_FAILURE() << "stage " << stage << ": no defenders or attackers";
        return run;
    }
    Enemy* winner = nullptr;
    for (const auto& e : enemies->enemyList())
        if (e && !e->isGoalKeeper() && !winner) winner = e.get();
    if (!winner) {
        ADD_FAILURE() << "stage " << stage << ": no outfield defender";
        return run;
    }
    run.winner = winner->sceneObject()->name();
    game.game()->GameStart();
    EXPECT_TRUE(game.game()->ReceiveBall(winner, true)) << "stage " << stage;
    for (int i = 0; i < FRAMES_AFTER_THE_WIN; ++i) {
        game.Step();
        std::vector<float>& poses = run.frames.emplace_back();
        AppendPoses(attackers->transform(), poses);
        AppendPoses(enemies->transform(), poses);
    }
    return run;
}

// Bitwise: the same run must give the same numbers, not merely close ones.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

class ShippedPoseReproducibility : public ::testing::TestWithParam<int> {};

TEST_P(ShippedPoseReproducibility, TwoRunsPoseEveryCharacterAlikeAfterADefenderWins) {
    const int stage = GetParam();
    const PoseRecord first = PlayToADefenderWin(stage);
    const PoseRecord second = PlayToADefenderWin(stage);
    ASSERT_EQ(first.frames.size(), static_cast<size_t>(FRAMES_AFTER_THE_WIN));
    ASSERT_EQ(second.frames.size(), first.frames.size());
    // The recorded span is not a still life: the dances move the bones.
    EXPECT_FALSE(SameBits(first.frames.front(), first.frames.back())) << "stage " << stage << ": nothing moved";
    for (size_t f = 0; f < first.frames.size(); ++f)
        ASSERT_TRUE(SameBits(first.frames[f], second.frames[f]))
            << "stage " << stage << ", frame " << f + 1 << " after " << first.winner << " won the ball";
}

// Every shipped stage: each pair of runs must match, so a dance drawn differently in each run is
// caught whichever dances come up.
INSTANTIATE_TEST_SUITE_P(Stages, ShippedPoseReproducibility, ::testing::ValuesIn(ShippedGame::ShippedStages()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Stage" + std::to_string(info.param); });

}  // namespace
}  // namespace strike::test
