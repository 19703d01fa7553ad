// Every shipped stage against its stored solution (content/solutions/Stage_NN.json, written by
// the stage solver): the script replayed through the game scores with every planned pass received
// by the planned team-mate within three seconds of its kick, and the solution's own figures meet the stage rules (each turn was
// cleared by some tried input; a receiver keeps the ball at least half a second of game time after
// the game takes input again). One row per stage in the project's scene list, so ctest runs them
// in parallel and a failure names its stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TempPath.h"

namespace {

using nlohmann::json;

constexpr int MAX_KICK_TO_RECEIVE_FRAMES = 180;  // 3 s of game time at 60 frames a second

std::vector<std::string> ShippedStages() {
    std::ifstream in(std::string(STRIKE_CONTENT_DIR) + "/project.json");
    json project = json::parse(in);
    std::vector<std::string> stages;
    for (;;) {
        char name[16];
        std::snprintf(name, sizeof name, "Stage_%02d", static_cast<int>(stages.size()));
        bool listed = false;
        for (const auto& s : project["scenes"]) listed |= s == name;
        if (!listed) break;
        stages.emplace_back(name);
    }
    return stages;
}

std::vector<json> RunStage(const std::string& stage, const std::string& args, const std::string& run = "replay") {
    const std::string base = strike::test::TempPath(run + "_" + stage);
    const std::string events = base + ".jsonl";
    std::string cmd = std::string("\"") + STRIKELINE_BINARY + "\" --headless --content \"" + STRIKE_CONTENT_DIR + "\" --data-dir \"" +
                      base + "_data\" --events \"" + events + "\" --stage " + std::to_string(std::stoi(stage.substr(6))) + " " + args +
                      " > \"" + base + ".log\" 2>&1";
    std::vector<json> out;
    if (std::system(cmd.c_str()) != 0) return out;
    std::ifstream in(events);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(json::parse(line));
    return out;
}

class StageSolution : public ::testing::TestWithParam<std::string> {};

TEST_P(StageSolution, ReplaysToAGoalThroughEveryPlannedPass) {
    const std::string stage = GetParam();
    const std::string file = std::string(STRIKE_CONTENT_DIR) + "/solutions/" + stage + ".json";
    std::ifstream in(file);
    ASSERT_TRUE(in.good()) << stage << ": no solution file " << file;
    json solution = json::parse(in);
    ASSERT_TRUE(solution.value("solved", false)) << stage << ": the stored solution is not a solution";
    const json& turns = solution["turns"];
    ASSERT_FALSE(turns.empty()) << stage;
    for (const json& t : turns) {
        EXPECT_GT(t["cleared"].get<int>(), 0) << stage << " turn " << t["turn"];
        const int act = t["actFrames"].get<int>();
        if (t["turn"].get<int>() > 0) {
            EXPECT_TRUE(act < 0 || act >= 30) << stage << " turn " << t["turn"] << ": " << act << " frames to act";
        }
    }

    const int frames = solution["goalFrame"].get<int>() + 30;
    std::vector<json> events = RunStage(stage, "--input-mode 1 --frames " + std::to_string(frames) + " --script \"" + file + "\"");
    std::vector<std::string> receivers;
    bool goal = false, lost = false;
    int kickFrame = -1;
    for (const json& e : events) {
        const std::string kind = e.value("event", "");
        if (kind == "kick") kickFrame = e.value("frame", 0);
        if (kind == "pass_received") {
            receivers.push_back(e.value("receiver", ""));
            // A pass is met near where it comes down, not fetched seconds later from the byline.
            EXPECT_LE(e.value("frame", 0) - kickFrame, MAX_KICK_TO_RECEIVE_FRAMES)
                << stage << ": " << e.value("receiver", "") << " received " << (e.value("frame", 0) - kickFrame) << " frames after the kick";
        }
        goal |= kind == "goal";
        lost |= kind == "game_over";
    }
    std::vector<std::string> planned;
    for (const json& t : turns)
        if (!t["shot"].get<bool>()) planned.push_back(t["receiver"].get<std::string>());
    EXPECT_EQ(receivers, planned) << stage << ": the passes went elsewhere";
    EXPECT_FALSE(lost) << stage << ": the replay lost the ball";
    EXPECT_TRUE(goal) << stage << ": the replay did not score";
}

// The autoplayer plays every stage by its stored solution, in order and each at its first attempt
// (a stage plays the same after the others as it does fresh), and after the last stage the final
// screen shows; its way back to the stages leads the autoplayer to the first stage again.
TEST(StageSolutions, AutoplayPlaysThroughEveryStageAndEndsOnTheFinalScreen) {
    const std::vector<std::string> stages = ShippedStages();
    ASSERT_FALSE(stages.empty());
    int frames = 0;
    for (const std::string& stage : stages) {
        std::ifstream in(std::string(STRIKE_CONTENT_DIR) + "/solutions/" + stage + ".json");
        ASSERT_TRUE(in.good()) << stage;
        json solution = json::parse(in);
        frames += solution["goalFrame"].get<int>() - solution["setUpFrame"].get<int>() + 150;  // and the clear screen
    }
    frames += 3000;  // room for a few retries
    std::vector<json> events = RunStage("Stage_00", "--autoplay --frames " + std::to_string(frames), "autoplay");
    std::vector<int> setUps;
    int goals = 0, lost = 0, completed = 0;
    size_t setUpsBeforeTheEnd = 0;
    for (const json& e : events) {
        const std::string kind = e.value("event", "");
        if (kind == "stage_set_up") setUps.push_back(e["stage"].get<int>());
        goals += kind == "goal";
        lost += kind == "game_over";
        if (kind == "game_completed" && ++completed == 1) setUpsBeforeTheEnd = setUps.size();
    }
    // Every stage in turn, once each, then the final screen, then the first stage again.
    std::vector<int> expected;
    for (size_t i = 0; i < stages.size(); ++i) expected.push_back(static_cast<int>(i));
    expected.push_back(0);
    setUps.resize(std::min(setUps.size(), expected.size()));
    EXPECT_EQ(setUps, expected);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(setUpsBeforeTheEnd, stages.size()) << "the final screen shows after the last stage";
    EXPECT_GE(goals, static_cast<int>(stages.size()));
    EXPECT_EQ(lost, 0);
}

INSTANTIATE_TEST_SUITE_P(Shipped, StageSolution, ::testing::ValuesIn(ShippedStages()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
