#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/EventLog.h"
#include "engine/platform/AnalyticsService.h"
#include "tests/support/TempPath.h"

namespace {

TEST(DesktopAnalytics, AppendsOneJsonLinePerReportAndTellsTheEventLog) {
    std::string folder = strike::test::TempPath("analytics");
    std::filesystem::create_directories(folder);
    std::remove((folder + "/analytics.jsonl").c_str());
    std::vector<nlohmann::json> events;
    int sink = engine::EventLog::AddSink([&](const nlohmann::json& e) { events.push_back(e); });
    engine::DesktopAnalytics analytics(folder);
    analytics.LevelStart("3");
    analytics.LevelFinished(false, 2.0, "3");
    analytics.LevelFinished(true, 4.0, "12");
    // Removed before Flush, yet all three events are expected below: the log hears of a report
    // during the call, not when the writer gets to it. Removal also ends the sink's reference to
    // the local vector.
    engine::EventLog::RemoveSink(sink);
    analytics.Flush();  // a save point: everything reported so far is in the file

    std::ifstream in(folder + "/analytics.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    // Compares whole objects, so an extra or missing field fails too. The level is a string, not a
    // number.
    EXPECT_EQ(lines[0], (nlohmann::json{{"kind", "level_start"}, {"level", "3"}}));
    EXPECT_EQ(lines[1], (nlohmann::json{{"kind", "level_finished"}, {"level", "3"}, {"levelComplete", false}, {"score", 2.0}}));
    EXPECT_EQ(lines[2]["level"], "12");
    EXPECT_TRUE(lines[2]["levelComplete"].get<bool>());
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1]["event"], "analytics");
    EXPECT_EQ(events[1]["kind"], "level_finished");
    ASSERT_EQ(analytics.reports().size(), 3u);
    EXPECT_DOUBLE_EQ(analytics.reports()[2].score, 4.0);
}

// A missing file gives an empty list. A line that is not complete JSON makes parse throw, which
// fails the test.
std::vector<nlohmann::json> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// The writer runs on its own thread: more reports than its queue holds, made as fast as the
// caller can, all arrive in order, and those still queued when the service goes are written.
TEST(DesktopAnalytics, NoReportIsLostWhenTheQueueFillsOrAtExit) {
    std::string folder = strike::test::TempPath("analytics_burst");
    std::filesystem::create_directories(folder);
    std::remove((folder + "/analytics.jsonl").c_str());
    const int count = static_cast<int>(engine::DesktopAnalytics::QUEUE_SIZE) * 3 + 5;
    {
        engine::DesktopAnalytics analytics(folder);
        for (int i = 0; i < count; ++i) {
            if (i % 2 == 0) analytics.LevelStart(std::to_string(i));
            else analytics.LevelFinished(i % 3 == 0, i, std::to_string(i));
        }
    }  // no Flush: the destructor waits for the writer
    std::vector<nlohmann::json> lines = ReadLines(folder + "/analytics.jsonl");
    ASSERT_EQ(static_cast<int>(lines.size()), count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(lines[static_cast<size_t>(i)]["level"], std::to_string(i));
        EXPECT_EQ(lines[static_cast<size_t>(i)]["kind"], i % 2 == 0 ? "level_start" : "level_finished");
    }
    // Odd numbers are finishes, complete when divisible by 3: report 3 is complete and report 5 is
    // not.
    EXPECT_EQ(lines[3]["levelComplete"], true);
    EXPECT_EQ(lines[5]["levelComplete"], false);
}

// Neither construction nor reporting may throw when the file cannot be opened.
TEST(DesktopAnalytics, AnUnwritableFolderKeepsTheReportsInMemory) {
    engine::DesktopAnalytics analytics("/nonexistent-folder-for-analytics");
    analytics.LevelStart("0");
    EXPECT_EQ(analytics.reports().size(), 1u);
}

// The file's lines are formatted by hand (the writer allocates nothing): each is the JSON object
// the event log gets, parsed back to the same values, whatever the level text and score.
TEST(DesktopAnalytics, FormattedLinesAreTheReportsAsJson) {
    struct Case {
        bool finished, complete;
        double score;
        std::string level;
        std::string text;  // the exact line, when it matters
    };
    const Case cases[] = {
        {false, false, 0.0, "3", "{\"kind\":\"level_start\",\"level\":\"3\"}\n"},
        {true, false, 2.0, "3", "{\"kind\":\"level_finished\",\"level\":\"3\",\"levelComplete\":false,\"score\":2.0}\n"},
        {true, true, 0.1, "12", ""},
        {true, true, 1e300, "12", ""},
        {true, false, -3.25, "say \"hi\" \\ \t", ""},
    };
    for (const Case& c : cases) {
        char line[256];
        const size_t n = engine::DesktopAnalytics::FormatLine(c.finished, c.complete, c.score, c.level, line, sizeof line);
        const std::string text(line, n);
        if (!c.text.empty()) {
            EXPECT_EQ(text, c.text);
        }
        ASSERT_EQ(text.back(), '\n') << text;
        const nlohmann::json parsed = nlohmann::json::parse(text);
        EXPECT_EQ(parsed["level"], c.level) << text;
        EXPECT_EQ(parsed["kind"], c.finished ? "level_finished" : "level_start") << text;
        if (!c.finished) continue;
        EXPECT_EQ(parsed["levelComplete"], c.complete) << text;
        EXPECT_DOUBLE_EQ(parsed["score"].get<double>(), c.score) << text;
    }
}

}  // namespace
