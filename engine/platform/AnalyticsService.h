// The publisher analytics service: a stage-started and a stage-finished report.
//
// The program relies on no result from either call. The desktop service appends one JSON line
// per report (kind, level number text, level-complete flag, score) to "analytics.jsonl" in the
// persistent data folder and sends the same object to the event log; it also keeps the reports
// in memory so tests can read them. A phone build plugs the publisher's SDK in behind the same
// interface.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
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
    virtual void LevelStart(std::string_view levelNumber) = 0;
    virtual void LevelFinished(bool levelComplete, double score, std::string_view levelNumber) = 0;
    using Properties = std::vector<std::pair<std::string, std::string>>;
    /// A screen event ("stage_select_opened", "settings_changed") with text properties; the desktop
    /// sends it to the event log as {"event": "analytics", "kind": name, "properties": {...}}.
    virtual void ScreenEvent(std::string_view name, const Properties& properties);

    /// The current engine's service (see EngineServices); an in-memory desktop recorder until
    /// one is set.
    static AnalyticsService& Current();
    /// Installs a service (not owned) in the current engine; nullptr restores the default recorder.
    static void SetCurrent(AnalyticsService* service);
};

/// Records on the calling (game) thread without allocating or touching a file: a report is copied
/// into a fixed queue and a writer thread of its own formats and appends it. Flush() (a save point)
/// and the destructor wait until every report made so far is written, so none is lost at exit.
/// Record and read from one thread (the game's).
class DesktopAnalytics : public AnalyticsService {
public:
    /// Reports go to `folder`/analytics.jsonl; an empty folder keeps them in memory only.
    explicit DesktopAnalytics(std::string folder = {});
    ~DesktopAnalytics() override;
    DesktopAnalytics(const DesktopAnalytics&) = delete;
    DesktopAnalytics& operator=(const DesktopAnalytics&) = delete;
    /// Waits for the reports made so far, then writes later ones to the new folder.
    void SetFolder(std::string folder);

    void LevelStart(std::string_view levelNumber) override;
    void LevelFinished(bool levelComplete, double score, std::string_view levelNumber) override;

    /// Returns once every report made so far is in the file (and the in-memory list).
    void Flush();
    /// Every report so far, oldest first (waits for the writer first).
    const std::vector<AnalyticsReport>& reports();
    void Clear();

    /// Reports the queue holds before the game thread waits for the writer.
    static constexpr size_t QUEUE_SIZE = 64;
    /// Reports the in-memory list has room for ahead (made at start and at each Flush()).
    static constexpr size_t REPORTS_ROOM = 256;

    /// One report as a line of the file (a JSON object and a newline) in `out`; returns its
    /// length. A level text that does not fit is cut.
    static size_t FormatLine(bool finished, bool levelComplete, double score, std::string_view level, char* out, size_t cap);

private:
    struct Pending {
        bool finished = false;
        bool levelComplete = false;
        double score = 0.0;
        uint8_t levelLength = 0;
        std::array<char, 23> level{};  // level numbers are a few digits; longer text is cut here
    };
    void Record(bool finished, bool levelComplete, double score, std::string_view levelNumber);
    void WriterLoop();
    void Write(const Pending& p);
    void WarnOnce(std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::array<Pending, QUEUE_SIZE> m_queue;
    uint64_t m_queued = 0;   // reports put in the queue so far
    uint64_t m_written = 0;  // reports the writer has finished
    bool m_stop = false;
    void SetPath(const std::string& folder);  // under the mutex once the writer runs

    std::string m_path;              // the file reports go to ("": memory only); under the mutex
    uint64_t m_folderVersion = 0;    // counts changes of m_path
    uint64_t m_openVersion = 0;      // the writer's: the version its file was opened for
    int m_fd = -1;                   // the writer's: the open file, or -1
    std::string m_unwritable;  // a file the writer could not append to, told once by the game thread
    bool m_warned = false;
    std::vector<AnalyticsReport> m_reports;  // the writer's until Flush() returns
    std::thread m_writer;
};

}  // namespace engine
