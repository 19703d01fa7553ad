#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/EventLog.h"
#include "engine/platform/AnalyticsService.h"

namespace {

TEST(DesktopAnalytics, AppendsOneJsonLinePerReportAndTellsTheEventLog) {
    std::string folder = ::testing::TempDir();
    std::remove((folder + "/analytics.jsonl").c_str());
    std::vector<nlohmann::json> events;
    int sink = engine::EventLog::AddSink([&](const nlohmann::json& e) { events.push_back(e); });
    engine::DesktopAnalytics analytics(folder);
    analytics.LevelStart("3");
    analytics.LevelFinished(false, 2.0, "3");
    analytics.LevelFinished(true, 4.0, "12");
    engine::EventLog::RemoveSink(sink);

    std::ifstream in(folder + "/analytics.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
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

TEST(DesktopAnalytics, AnUnwritableFolderKeepsTheReportsInMemory) {
    engine::DesktopAnalytics analytics("/nonexistent-folder-for-analytics");
    analytics.LevelStart("0");
    EXPECT_EQ(analytics.reports().size(), 1u);
}

}  // namespace
