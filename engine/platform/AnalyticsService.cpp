#include "engine/platform/AnalyticsService.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/EngineServices.h"
#include "engine/core/EventLog.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
DesktopAnalytics& DefaultService() {
    static DesktopAnalytics service;
    return service;
}
}  // namespace

AnalyticsService& AnalyticsService::Current() {
    AnalyticsService* installed = EngineServices::Current().analytics;
    return installed ? *installed : DefaultService();
}
void AnalyticsService::SetCurrent(AnalyticsService* service) { EngineServices::Current().analytics = service; }

void DesktopAnalytics::LevelStart(const std::string& levelNumber) { Record({"level_start", levelNumber, false, 0.0}); }

void DesktopAnalytics::LevelFinished(bool levelComplete, double score, const std::string& levelNumber) {
    Record({"level_finished", levelNumber, levelComplete, score});
}

void DesktopAnalytics::Record(AnalyticsReport report) {
    nlohmann::json line = {{"kind", report.kind}, {"level", report.levelNumber}};
    if (report.kind == "level_finished") {
        line["levelComplete"] = report.levelComplete;
        line["score"] = report.score;
    }
    if (!m_folder.empty()) {
        std::ofstream out(m_folder + "/analytics.jsonl", std::ios::app);
        if (out) out << line.dump() << '\n';
        else Log::Warning("Analytics: cannot append to " + m_folder + "/analytics.jsonl");
    }
    EventLog::Emit("analytics", line);
    m_reports.push_back(std::move(report));
}

}  // namespace engine
