// The stage solver on two tiny stages written for the test: one with a known answer (a pass to a
// team-mate ahead on the right, then a shot at an empty goal to his left), and one that cannot be cleared
// (a row of standing defenders across the whole goal mouth in front of the only attacker).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>
#include "tests/support/TempPath.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const char* MANAGER =
    R"({"name": "PlayerManager", "components": [{"type": "PlayerManager", "m_playerList": [%LIST%], "m_lastPlayer": "%LAST%",)"
    R"( "m_offsetPos": [0, 4.2, -11], "m_rotateAngle": 14, "m_distMax": 0.6, "m_forceMin": 2, "m_forceMax": 9,)"
    R"( "m_kickAngle": 45, "m_lastPlayerForceRatio": 2, "m_lastPlayerKickAngle": 4}]})";

std::string Replace(std::string s, const std::string& what, const std::string& with) {
    s.replace(s.find(what), what.size(), with);
    return s;
}

/// A content folder that is the shipped content with Stage_00 replaced by `stage`.
std::string ContentWithStage(const std::string& name, const std::string& stage) {
    fs::path dir = fs::path(strike::test::TempPath("stagesolve_" + name));
    fs::remove_all(dir);
    fs::copy(STRIKE_CONTENT_DIR, dir, fs::copy_options::recursive);
    std::ofstream(dir / "scenes" / "Stage_00.json", std::ios::trunc) << stage;
    return dir.string();
}

struct Solve {
    int exitCode = -1;
    std::string output;
    json solution;
};

Solve RunSolver(const std::string& name, const std::string& content) {
    Solve s;
    std::string out = strike::test::TempPath("stagesolve_" + name + ".json");
    std::string log = strike::test::TempPath("stagesolve_" + name + ".log");
    fs::remove(out);
    std::string cmd = std::string("\"") + STAGESOLVE_BINARY + "\" --stage 0 --jobs 4 --angle-step 5 --power-step 0.1 --delays 6 --content \"" +
                      content + "\" --out \"" + out + "\" > \"" + log + "\" 2>&1";
    int status = std::system(cmd.c_str());
    s.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream logIn(log);
    s.output.assign(std::istreambuf_iterator<char>(logIn), {});
    std::ifstream in(out);
    if (in) in >> s.solution;
    return s;
}

TEST(StageSolve, FindsThePassAndTheShotOfAnOpenStageAndTheScriptReplaysToAGoal) {
    std::string stage = std::string(R"({"objects": [)") +
                        Replace(Replace(MANAGER, "%LIST%", R"("Attackers/A1", "Attackers/A2")"), "%LAST%", "Attackers/A2") +
                        R"(, {"name": "Attackers", "children": [
        {"template": "Attacker", "name": "A1", "position": [0, 0, 8], "components": [{"type": "Player", "m_direction": 2}]},
        {"template": "Attacker", "name": "A2", "position": [5, 0, 16.66], "components": [{"type": "Player", "m_direction": 2}]}]},
      {"name": "EnemyManager", "components": [{"type": "EnemyManager"}]}]})";
    std::string content = ContentWithStage("open", stage);
    Solve s = RunSolver("open", content);
    ASSERT_EQ(s.exitCode, 0) << s.output;
    ASSERT_TRUE(s.solution.value("solved", false)) << s.output;
    const json& turns = s.solution["turns"];
    ASSERT_EQ(turns.size(), 2u) << s.output;
    // The team-mate stands 10 ahead, 30° to the right; from him the goal mouth (posts at x ±3.73 on
    // the line z = 30) lies between 33° and 5° to the left (a shot a little wider goes in off the post).
    EXPECT_FALSE(turns[0]["shot"].get<bool>());
    EXPECT_EQ(turns[0]["receiver"], "A2");
    EXPECT_GE(turns[0]["heading"].get<float>(), 15.0f) << s.output;
    EXPECT_LE(turns[0]["heading"].get<float>(), 45.0f) << s.output;
    EXPECT_TRUE(turns[1]["shot"].get<bool>());
    EXPECT_GE(turns[1]["heading"].get<float>(), -33.0f) << s.output;
    EXPECT_LE(turns[1]["heading"].get<float>(), -2.0f) << s.output;
    // Only headings that point between the posts score: well under half of the ±60° tried.
    float shotTolerance = turns[1]["tolerance"].get<float>();
    EXPECT_GT(shotTolerance, 0.05f);
    EXPECT_LT(shotTolerance, 0.4f);

    // The written script is what the game itself reads: replayed through the app it scores.
    std::string script = strike::test::TempPath("stagesolve_open.json");
    std::string events = strike::test::TempPath("stagesolve_open_events.jsonl");
    std::string cmd = std::string("\"") + STRIKELINE_BINARY + "\" --headless --content \"" + content + "\" --data-dir \"" +
                      strike::test::TempPath("stagesolve_data") + "\" --input-mode 1 --stage 0 --frames " +
                      std::to_string(s.solution["goalFrame"].get<int>() + 5) + " --script \"" + script + "\" --events \"" + events +
                      "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(events);
    std::string line, all;
    while (std::getline(in, line)) all += line + "\n";
    EXPECT_NE(all.find("\"receiver\":\"A2\""), std::string::npos) << all;
    EXPECT_NE(all.find("\"event\":\"goal\""), std::string::npos) << all;
}

TEST(StageSolve, ReportsNoSolutionWhenDefendersStandAcrossTheWholeGoalMouth) {
    std::string wall;
    for (int i = 0; i < 17; ++i) {
        char d[200];
        std::snprintf(d, sizeof d, R"(%s{"template": "Defender", "name": "W%d", "position": [%.2f, 0, 27.5], "rotation": [0, 180, 0]})",
                      i ? ", " : "", i, -5.6 + 0.7 * i);
        wall += d;
    }
    std::string stage = std::string(R"({"objects": [)") + Replace(Replace(MANAGER, "%LIST%", R"("Attackers/A1")"), "%LAST%", "Attackers/A1") +
                        R"(, {"name": "Attackers", "children": [
        {"template": "Attacker", "name": "A1", "position": [0, 0, 18], "components": [{"type": "Player", "m_direction": 2}]}]},
      {"name": "EnemyManager", "components": [{"type": "EnemyManager"}], "children": [)" +
                        wall + "]}]}";
    Solve s = RunSolver("walled", ContentWithStage("walled", stage));
    EXPECT_EQ(s.exitCode, 1) << s.output;
    EXPECT_NE(s.output.find("no solution found"), std::string::npos) << s.output;
    EXPECT_NE(s.output.find("best attempt:"), std::string::npos) << s.output;
    ASSERT_TRUE(s.solution.is_object()) << s.output;
    EXPECT_FALSE(s.solution.value("solved", true));
    ASSERT_EQ(s.solution["turns"].size(), 1u);
    EXPECT_EQ(s.solution["turns"][0]["cleared"], 0);
    EXPECT_GT(s.solution["turns"][0]["tried"].get<int>(), 0);
}

}  // namespace
