// The publisher analytics service: a stage-started and a stage-finished report.
//
// The program relies on no result from either call. The desktop service appends one JSON line
// per report (kind, level number text, level-complete flag, score) to "analytics.jsonl" in the
// persistent data folder and sends the same object to the event log; it also keeps the reports
// in memory so tests can read them. A phone build plugs the publisher's SDK in behind the same
// interface.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct AnalyticsReport {
    std::string kind;         ///< "level_start" or "level_finished"
    std::string levelNumber;  ///< decimal text
    bool levelComplete = false;
    double score = 0.0;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void LevelStart(const std::string& levelNumber) = 0;
    virtual void LevelFinished(bool levelComplete, double score, const std::string& levelNumber) = 0;

    /// The current engine's service (see EngineServices); an in-memory desktop recorder until
    /// one is set.
    static AnalyticsService& Current();
    /// Installs a service (not owned) in the current engine; nullptr restores the default recorder.
    static void SetCurrent(AnalyticsService* service);
};

class DesktopAnalytics : public AnalyticsService {
public:
    /// Reports go to `folder`/analytics.jsonl; an empty folder keeps them in memory only.
    explicit DesktopAnalytics(std::string folder = {}) : m_folder(std::move(folder)) {}
    void SetFolder(std::string folder) { m_folder = std::move(folder); }

    void LevelStart(const std::string& levelNumber) override;
    void LevelFinished(bool levelComplete, double score, const std::string& levelNumber) override;

    const std::vector<AnalyticsReport>& reports() const { return m_reports; }
    void Clear() { m_reports.clear(); }

private:
    void Record(AnalyticsReport report);
    std::string m_folder;
    std::vector<AnalyticsReport> m_reports;
};

}  // namespace engine
