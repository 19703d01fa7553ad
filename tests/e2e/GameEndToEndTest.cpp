// End-to-end runs of the game executable, headless: scripted input and the autoplayer, checked
// through the app's event log and screenshots (by pixel regions, not exact images).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "tests/support/TempPath.h"

namespace {

struct GameRun {
    // The value -1 means that the game did not exit normally, and it matches none of the codes the
    // tests expect.
    int exitCode = -1;
    std::vector<nlohmann::json> events;
    // Lookups go through value() with an empty default, so an event without the field is passed
    // over instead of throwing.
    int Count(const std::string& kind) const {
        int n = 0;
        for (auto& e : events) n += e.value("event", "") == kind ? 1 : 0;
        return n;
    }
    // The pointer leads into the events list, so it is valid only while the run exists and its
    // list is unchanged. Null means that no such event was logged.
    const nlohmann::json* First(const std::string& kind) const {
        for (auto& e : events)
            if (e.value("event", "") == kind) return &e;
        return nullptr;
    }
};

using strike::test::TempPath;

// The name decides where the events, the save data and the log go, so each run needs its own. The
// extra arguments come after the standard ones, which lets a test pass a second --content to play
// a changed copy.
GameRun RunGame(const std::string& name, const std::string& args) {
    GameRun run;
    std::string events = TempPath(name + ".jsonl");
    std::string data = TempPath(name + "_data");
    std::string cmd = std::string("\"") + STRIKELINE_BINARY + "\" --headless --content \"" + STRIKE_CONTENT_DIR + "\" --data-dir \"" + data +
                      "\" --events \"" + events + "\" " + args + " > \"" + TempPath(name + ".log") + "\" 2>&1";
    int status = std::system(cmd.c_str());
    // system() returns a wait status, not the exit code itself. A game killed by a signal has no
    // exit code and gives -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(events);
    std::string line;
    // One event stands on each line. A line that is not valid JSON throws and fails the test,
    // while a file that cannot be opened leaves the list empty.
    while (std::getline(in, line))
        if (!line.empty()) run.events.push_back(nlohmann::json::parse(line));
    return run;
}

std::string Script(const std::string& name) { return std::string(STRIKE_SOURCE_DIR) + "/tests/e2e/scripts/" + name; }

/// Mean colour of a screenshot region given in pixels from the top left.
struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    bool Load(const std::string& path) {
        int n = 0;
        // The 4 asks for RGBA whatever the file holds, so the pixel arithmetic below can count on
        // four bytes. The file's own channel count lands in n and is not needed.
        unsigned char* p = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!p) return false;
        // The pixels are copied into the vector so that the decoder's buffer can be freed at once.
        rgba.assign(p, p + static_cast<size_t>(w) * h * 4);
        stbi_image_free(p);
        return true;
    }
    // The right and bottom edges are excluded. The region must lie inside the image and hold at
    // least one pixel, since the sums are divided by the pixel count.
    void Mean(int x0, int y0, int x1, int y1, float out[3]) const {
        double s[3] = {0, 0, 0};
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n)
                for (int c = 0; c < 3; ++c) s[c] += rgba[(static_cast<size_t>(y) * w + x) * 4 + c];
        // Dividing by 255 brings the result to the range 0 to 1, so a difference of 0.2 is 51
        // steps of a byte.
        for (int c = 0; c < 3; ++c) out[c] = static_cast<float>(s[c] / n / 255.0);
    }
    /// Fraction of pixels in the region close to a colour.
    float Share(int x0, int y0, int x1, int y1, float r, float g, float b, float tol) const {
        int hit = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) {
                // Rows follow each other without padding. In an image 720 wide, the pixel at x 10,
                // y 2 is number 1450 and starts at byte 5800.
                const unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                // Each of the three channels must be within the tolerance on its own. A green of
                // 0.4 with tolerance 0.2 accepts values between 0.2 and 0.6. Alpha is not looked
                // at.
                hit += std::abs(p[0] / 255.0f - r) < tol && std::abs(p[1] / 255.0f - g) < tol && std::abs(p[2] / 255.0f - b) < tol;
            }
        return static_cast<float>(hit) / static_cast<float>(n);
    }
};

TEST(GameEndToEnd, ScriptedPassReachesTheNextAttackerAtShootLevelOne) {
    // The script supplies the touches, and the fixed number of frames ends the run.
    GameRun run = RunGame("pass", "--input-mode 1 --frames 560 --script \"" + Script("pass_stage0.json") + "\"");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Count("stage_set_up"), 1);
    ASSERT_NE(run.First("play_started"), nullptr);
    // The level is logged as text here, while the stage number in stage_set_up is a number.
    EXPECT_EQ((*run.First("play_started"))["level"], "0");
    const nlohmann::json* pass = run.First("pass_received");
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ((*pass)["receiver"], "A2");
    EXPECT_EQ((*pass)["shootLevel"], 1);
    EXPECT_EQ(run.Count("game_over"), 0);
}

TEST(GameEndToEnd, ScriptedShotScoresAndATapLoadsTheNextStage) {
    std::string shots = "--screenshot 45:" + TempPath("aim.png") + " --screenshot 80:" + TempPath("pass.png") + " --screenshot 600:" + TempPath("goal.png");
    GameRun run = RunGame("shot", "--input-mode 1 --frames 700 --script \"" + Script("shot_stage0.json") + "\" " + shots);
    ASSERT_EQ(run.exitCode, 0);
    const nlohmann::json* goal = run.First("goal");
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ((*goal)["score"], 1.0);
    int reports = 0;
    for (auto& e : run.events)
        if (e.value("event", "") == "analytics" && e.value("kind", "") == "level_finished") {
            ++reports;
            EXPECT_TRUE(e["levelComplete"].get<bool>());
            EXPECT_EQ(e["level"], "0");
        }
    EXPECT_EQ(reports, 1);
    ASSERT_EQ(run.Count("stage_set_up"), 2);
    int lastStage = -1;
    for (auto& e : run.events)
        if (e.value("event", "") == "stage_set_up") lastStage = e["stage"].get<int>();
    EXPECT_EQ(lastStage, 1);

    // The aim: sky above, pitch below, the dashed line over the pitch, the gauge at the top.
    Image aim;
    ASSERT_TRUE(aim.Load(TempPath("aim.png")));
    ASSERT_EQ(aim.w, 720);
    float sky[3], pitch[3];
    aim.Mean(0, 240, 720, 290, sky);  // under the gauge
    aim.Mean(0, 1000, 300, 1100, pitch);
    EXPECT_GT(sky[2], sky[0] + 0.2f);      // blue
    EXPECT_GT(pitch[1], pitch[0] + 0.2f);  // green
    EXPECT_GT(aim.Share(300, 600, 420, 1050, 1, 1, 1, 0.15f), 0.004f);  // white dashes and the attacker's shorts
    // The pass in flight: the camera follows the ball over the pitch; the gauge is still empty
    // (level 0) until the pass is received.
    Image pass;
    ASSERT_TRUE(pass.Load(TempPath("pass.png")));
    float ground[3];
    pass.Mean(0, 900, 720, 1100, ground);
    EXPECT_GT(ground[1], ground[0] + 0.2f);
    EXPECT_LT(pass.Share(160, 152, 560, 188, 1.0f, 0.4f, 0.15f, 0.2f), 0.01f);
    float bar[3];
    pass.Mean(160, 152, 560, 188, bar);
    EXPECT_LT(bar[0] + bar[1] + bar[2], 1.2f) << "the empty bar does not read dark over the sky";
    // The goal: the gauge shows level 1 (its orange fill), the big yellow text is up.
    Image goalShot;
    ASSERT_TRUE(goalShot.Load(TempPath("goal.png")));
    EXPECT_GT(goalShot.Share(160, 152, 560, 188, 1.0f, 0.4f, 0.15f, 0.2f), 0.1f);
    EXPECT_GT(goalShot.Share(100, 430, 620, 600, 1.0f, 0.86f, 0.2f, 0.15f), 0.1f);
}

TEST(GameEndToEnd, PassIntoAStandingDefenderLosesAndATapRetriesTheSameStage) {
    GameRun run = RunGame("defender", "--input-mode 1 --frames 470 --script \"" + Script("defender_stage0.json") + "\"");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_NE(run.First("game_over"), nullptr);
    EXPECT_EQ(run.Count("goal"), 0);
    // One set-up for the first try and one for the retry. The loop then checks that both are stage
    // 0, so the tap did not move on.
    ASSERT_EQ(run.Count("stage_set_up"), 2);
    for (auto& e : run.events) {
        if (e.value("event", "") == "stage_set_up") {
            EXPECT_EQ(e["stage"], 0);
        }
    }
}

TEST(GameEndToEnd, ABallThatATeamMateHoldsIsNotTakenByAnother) {
    // One kick on stage 5 whose pass rolls on to where two team-mates both reach it: the first
    // to get there keeps it.
    GameRun run = RunGame("kick5", "--input-mode 1 --stage 5 --frames 600 --script \"" + Script("kick_stage5.json") + "\"");
    ASSERT_EQ(run.exitCode, 0);
    // If the second team-mate took the ball from the first, there would be another pass_received
    // event.
    EXPECT_EQ(run.Count("pass_received"), 1);
    const nlohmann::json* pass = run.First("pass_received");
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ((*pass)["shootLevel"], 1);
}

TEST(GameEndToEnd, BlowTestModeKnocksTheDefenderAwayInsteadOfLosing) {
    // The game scene with the blow test switch on, in a copy of the content.
    std::string content = TempPath("blow_content");
    // The switch is changed in a copy, so the shipped content stays as it is for the other tests.
    // An old copy is deleted first, because cp would otherwise put the new one inside it.
    std::system(("rm -rf \"" + content + "\" && cp -r \"" STRIKE_CONTENT_DIR "\" \"" + content + "\"").c_str());
    std::string gamePath = content + "/scenes/Game.json";
    nlohmann::json game = nlohmann::json::parse(std::ifstream(gamePath));
    for (auto& o : game["objects"])
        if (o.contains("components"))
            for (auto& c : o["components"])
                if (c["type"] == "GameManager") c["m_isBlowTestMode"] = true;
    // The stream is a temporary and closes at the end of this statement, so the scene is complete
    // on disk before the game starts.
    std::ofstream(gamePath) << game.dump(1);
    std::string shots = "--screenshot 160:" + TempPath("knock_before.png") + " --screenshot 200:" + TempPath("knock_after.png");
    // This is the same script that loses the stage in the defender test. Only the switch in the
    // scene differs.
    GameRun run = RunGame("blow", "--content \"" + content + "\" --input-mode 1 --frames 260 --script \"" + Script("defender_stage0.json") + "\" " + shots);
    ASSERT_EQ(run.exitCode, 0);
    const nlohmann::json* knock = run.First("defender_knocked");
    ASSERT_NE(knock, nullptr);
    EXPECT_EQ((*knock)["defender"], "D1");
    EXPECT_EQ(run.Count("game_over"), 0);
    // The red shirt holds the ball in front of the camera, then is blown out of that spot.
    Image before, after;
    ASSERT_TRUE(before.Load(TempPath("knock_before.png")));
    ASSERT_TRUE(after.Load(TempPath("knock_after.png")));
    // The region has 140 x 100 = 14000 pixels, and the first check wants more than 280 of them
    // red, so the shirt is really there before the knock.
    float redBefore = before.Share(330, 960, 470, 1060, 0.9f, 0.17f, 0.14f, 0.2f);
    float redAfter = after.Share(330, 960, 470, 1060, 0.9f, 0.17f, 0.14f, 0.2f);
    EXPECT_GT(redBefore, 0.02f);
    // The limit is relative to the first picture. If 10 percent was red before, less than 5
    // percent may be red after.
    EXPECT_LT(redAfter, redBefore * 0.5f);
}

TEST(GameEndToEnd, AutoplayClearsTheFirstStage) {
    GameRun run = RunGame("autoplay", "--autoplay --frames 700");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_GE(run.Count("pass_received"), 1);
    ASSERT_NE(run.First("goal"), nullptr);
    EXPECT_EQ(run.Count("game_over"), 0);
}

TEST(GameEndToEnd, AutoplaySoakSmokePlaysSeveralStagesWithoutErrors) {
    GameRun run = RunGame("soak", "--autoplay --frames 4000");
    ASSERT_EQ(run.exitCode, 0);
    // The highest stage is kept rather than the last one, so a stage played again does not lower
    // the result.
    int highestStage = 0;
    for (auto& e : run.events)
        if (e.value("event", "") == "stage_set_up") highestStage = std::max(highestStage, e["stage"].get<int>());
    EXPECT_GE(highestStage, 2);
    std::ifstream log(TempPath("soak.log"));
    std::string line;
    while (std::getline(log, line)) EXPECT_NE(line.rfind("[error]", 0), 0u) << line;
}

/// The moments of one stage, from its set-up to its clear, each with its frame counted from the set-up.
std::vector<nlohmann::json> StageMoments(const GameRun& run, int stage, int& setUpFrame) {
    std::vector<nlohmann::json> moments;
    setUpFrame = -1;
    for (const nlohmann::json& e : run.events) {
        const std::string kind = e.value("event", "");
        if (setUpFrame < 0) {
            if (kind == "stage_set_up" && e["stage"] == stage) setUpFrame = e["frame"].get<int>();
            continue;
        }
        nlohmann::json moment = e;
        moment["frame"] = e["frame"].get<int>() - setUpFrame;
        moments.push_back(moment);
        if (kind == "stage_cleared") break;
    }
    return moments;
}

// The same stage and input give the same frames whatever the process played before: stage 2 set
// up fresh and after the autoplayer has cleared stages 0 and 1 in the same process (their tasks,
// bodies, clock and stored progress left behind) shows every moment at the same frame after its
// set-up, and the same picture just after the second pass is received.
TEST(GameEndToEnd, AStagePlayedAfterOthersPlaysAsWhenItIsTheFirst) {
    constexpr int STAGE = 2, PICTURE_AFTER_SET_UP = 212;
    int freshSetUp = -1, laterSetUp = -1;
    StageMoments(RunGame("history_fresh_probe", "--autoplay --stage 2 --frames 20"), STAGE, freshSetUp);
    StageMoments(RunGame("history_later_probe", "--autoplay --stage 0 --frames 1500"), STAGE, laterSetUp);
    ASSERT_GT(freshSetUp, 0);
    ASSERT_GT(laterSetUp, freshSetUp) << "stages 0 and 1 are cleared first";

    const auto play = [&](const std::string& name, const std::string& start, int setUp, std::vector<nlohmann::json>& moments) {
        const std::string picture = TempPath(name + ".png");
        const GameRun run = RunGame(name, "--autoplay " + start + " --frames " + std::to_string(setUp + 700) + " --screenshot " +
                                              std::to_string(setUp + PICTURE_AFTER_SET_UP) + ":" + picture);
        EXPECT_EQ(run.exitCode, 0) << name;
        int again = -1;
        moments = StageMoments(run, STAGE, again);
        EXPECT_EQ(again, setUp) << name << ": the run is not the one probed";
        Image image;
        EXPECT_TRUE(image.Load(picture)) << picture;
        return image;
    };
    std::vector<nlohmann::json> fresh, later;
    const Image freshPicture = play("history_fresh", "--stage 2", freshSetUp, fresh);
    const Image laterPicture = play("history_later", "--stage 0", laterSetUp, later);
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(fresh.back().value("event", ""), "stage_cleared");
    ASSERT_EQ(fresh.size(), later.size());
    for (size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(later[i], fresh[i]) << "moment " << i;

    ASSERT_EQ(laterPicture.rgba.size(), freshPicture.rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < freshPicture.rgba.size(); ++i) differing += std::abs(freshPicture.rgba[i] - laterPicture.rgba[i]) > 8;
    EXPECT_EQ(differing, 0u) << "channel values of the two pictures more than 8 apart";
}

/// A copy of the shipped content in a folder of its own, to be damaged by a test.
std::string ContentCopy(const std::string& name) {
    const std::filesystem::path copy = TempPath(name + "_content");
    // The recursive copy reports an error for files that already exist, so a copy from an earlier
    // run has to go first.
    std::filesystem::remove_all(copy);
    std::filesystem::copy(STRIKE_CONTENT_DIR, copy, std::filesystem::copy_options::recursive);
    return copy.string();
}

// Only useful after RunGame with the same name, which writes both standard output and standard
// error to this file.
std::string ReadLog(const std::string& name) {
    std::ifstream log(TempPath(name + ".log"));
    return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
}

TEST(GameEndToEnd, EveryExitCodeComesWithOneClearMessage) {
    const std::string badScript = TempPath("bad_script.json");
    std::ofstream(badScript) << R"({"events": [{"frame": 0, "action": "down", "x": 1, "y": 2}]})";
    // Numbers too large for their type, and a value of the wrong type: refused, never wrapped.
    const std::string hugeFrame = TempPath("huge_frame_script.json");
    std::ofstream(hugeFrame) << R"({"events": [{"frame": 4294967297, "action": "down", "x": 1, "y": 2}]})";
    const std::string hugeX = TempPath("huge_x_script.json");
    std::ofstream(hugeX) << R"({"events": [{"frame": 5, "action": "down", "x": 1e400, "y": 2}]})";
    const std::string numberAction = TempPath("number_action_script.json");
    std::ofstream(numberAction) << R"({"events": [{"frame": 5, "action": 3, "x": 1, "y": 2}]})";
    const std::string folder = TempPath("a_folder");
    std::filesystem::create_directories(folder);

    // The first scene's file is gone.
    const std::string noFirstScene = ContentCopy("nofirst");
    nlohmann::json project;
    std::ifstream(noFirstScene + "/project.json") >> project;
    const std::string first = project.at("firstScene").get<std::string>();
    std::filesystem::remove(noFirstScene + "/scenes/" + first + ".json");
    // The first stage names a component type that does not exist: it fails when the game loads it.
    const std::string brokenStage = ContentCopy("brokenstage");
    {
        nlohmann::json stage;
        std::ifstream(brokenStage + "/scenes/Stage_00.json") >> stage;
        stage["objects"].push_back({{"name", "Broken"}, {"components", {{{"type", "NoSuchComponent"}}}}});
        std::ofstream(brokenStage + "/scenes/Stage_00.json") << stage.dump(1);
    }

    // A texture the game loads in play that is no image: the run goes on without it, but fails.
    const std::string brokenTexture = ContentCopy("brokentexture");
    std::ofstream(brokenTexture + "/textures/ball_icon.png", std::ios::trunc) << "not an image";
    // Files that are no regular files: each is refused at once, never waited on.
    const std::string fifo = TempPath("a_fifo");
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        const char* name;
        std::string args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"frames_word", "--frames lots", 2, "--frames: expected a whole number"},
        {"frames_empty", "--frames \"\"", 2, "--frames: expected a whole number"},
        {"stage_past_last", "--stage 999 --frames 5", 2, "--stage 999 (STAGE 1000 on screen): the content has stages 0 to 29, STAGE 1 to 30"},
        {"shot_frame_huge", "--screenshot 99999999999:" + TempPath("x.png"), 2, "--screenshot: expected FRAME:PATH"},
        {"shot_not_reached", "--frames 10 --screenshot 500:" + TempPath("late.png"), 3, "the run ended at frame 10"},
        {"script_bad", "--script \"" + badScript + "\"", 4,
         "bad_script.json: event 0.frame: expected a whole number from 1 to 2147483647, found 0"},
        {"script_frame_huge", "--script \"" + hugeFrame + "\"", 4,
         "huge_frame_script.json: event 0.frame: expected a whole number from 1 to 2147483647, found 4294967297"},
        {"script_x_huge", "--script \"" + hugeX + "\"", 4, "huge_x_script.json: JSON number overflow parsing '1e400'"},
        {"script_action_number", "--script \"" + numberAction + "\"", 4,
         "number_action_script.json: event 0.action: expected a string, found an integer"},
        {"script_folder", "--script \"" + folder + "\"", 4, "a folder, not a file"},
        {"first_scene_gone", "--content \"" + noFirstScene + "\" --frames 5", 1, "has no file scenes/" + first + ".json"},
        {"stage_breaks", "--content \"" + brokenStage + "\" --stage 0 --frames 60", 5, "content failed to load during play"},
        {"texture_not_an_image", "--content \"" + brokenTexture + "\" --stage 0 --frames 30 --screenshot 30:" + TempPath("drawn.png"), 5, "2 errors were logged during the run"},
        {"size_past_int", "--size 4294967312x100", 2, "--size: expected WIDTHxHEIGHT (16..8192), found \"4294967312x100\""},
        {"script_empty", "--script \"\"", 2, "--script needs a value that is not empty"},
        {"events_empty", "--events \"\"", 2, "--events needs a value that is not empty"},
        {"record_empty", "--record-script \"\"", 2, "--record-script needs a value that is not empty"},
        {"data_dir_empty", "--data-dir \"\"", 2, "--data-dir needs a value that is not empty"},
        {"script_fifo", "--script \"" + fifo + "\"", 4, "a FIFO"},
        {"script_dev_zero", "--script /dev/zero", 4, "/dev/zero: a device"},
        {"events_fifo", "--events \"" + fifo + "\" --frames 5", 2, "a FIFO, not a regular file"},
        {"events_dev_full", "--events /dev/full --frames 5", 2, "/dev/full: a device; only a regular file is written"},
        {"record_fifo", "--record-script \"" + fifo + "\" --frames 5", 2, "--record-script: cannot write"},
        {"shot_dev_full", "--frames 2 --screenshot 1:/dev/full", 3, "screenshot /dev/full: cannot write the file"},
    };
    for (const Case& c : cases) {
        const GameRun run = RunGame(c.name, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << ReadLog(c.name);
        EXPECT_NE(ReadLog(c.name).find(c.message), std::string::npos) << c.name << "\n" << ReadLog(c.name);
    }
    EXPECT_FALSE(std::filesystem::exists(TempPath("late.png")));
}

TEST(GameEndToEnd, TheLastStageAndALateScreenshotFrameAreAccepted) {
    // The last stage of the content is a valid start; a screenshot of the last frame is taken.
    int stages = 0;
    // Stage files are counted until the first missing number. Numbers below ten get a leading
    // zero, so 9 is looked up as Stage_09 and 10 as Stage_10.
    while (std::filesystem::exists(std::string(STRIKE_CONTENT_DIR) + "/scenes/Stage_" + (stages < 10 ? "0" : "") +
                                   std::to_string(stages) + ".json"))
        ++stages;
    ASSERT_GT(stages, 0);
    const std::string shot = TempPath("last_frame.png");
    // A picture from an earlier run is removed, so finding the file at the end shows that this run
    // took it.
    std::filesystem::remove(shot);
    // Stages count from zero, so with 12 of them the last is 11. Frame 20 of 20 is the latest a
    // screenshot can ask for.
    const GameRun run = RunGame("last_stage", "--stage " + std::to_string(stages - 1) + " --frames 20 --screenshot 20:" + shot);
    EXPECT_EQ(run.exitCode, 0) << ReadLog("last_stage");
    ASSERT_NE(run.First("stage_set_up"), nullptr);
    EXPECT_EQ(run.First("stage_set_up")->value("stage", -1), stages - 1);
    EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
