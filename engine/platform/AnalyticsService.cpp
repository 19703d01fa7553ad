/*
 * Turns level reports into JSON lines in a file, an in-memory list and event log entries. Record
 * copies each report into a ring buffer under the mutex, and the writer thread takes it out,
 * writes it and then counts it as written. The two running counts, queued and written, carry the
 * whole protocol: their difference is the backlog, and Flush waits until they are equal. One
 * condition variable serves both directions, so every wait rechecks its own predicate. In a build
 * without the writer thread, Record does the writing itself and raises both counts together.
 */
#include "engine/platform/AnalyticsService.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/EngineServices.h"
#include "engine/core/EventLog.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
DesktopAnalytics& DefaultService() {
    // Built on first use with an empty folder, so it keeps reports in memory only until SetFolder
    // is called.
    static DesktopAnalytics service;
    return service;
}
nlohmann::json Line(const AnalyticsReport& r) {
    nlohmann::json line = {{"kind", r.kind}, {"level", r.levelNumber}};
    if (r.kind == "level_finished") {
        line["levelComplete"] = r.levelComplete;
        line["score"] = r.score;
    }
    return line;
}
}  // namespace

// A browser build without threads writes each report at once, on the game thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool WRITER_THREAD = false;
#else
constexpr bool WRITER_THREAD = true;
#endif

AnalyticsService& AnalyticsService::Current() {
    AnalyticsService* installed = EngineServices::Current().analytics;
    return installed ? *installed : DefaultService();
}
void AnalyticsService::SetCurrent(AnalyticsService* service) { EngineServices::Current().analytics = service; }

DesktopAnalytics::DesktopAnalytics(std::string folder) : m_folder(std::move(folder)) {
    m_reports.reserve(QUEUE_SIZE);
    // Started last, once the list has its storage, because the loop may touch the members straight
    // away.
    if (WRITER_THREAD) m_writer = std::thread([this] { WriterLoop(); });
}

DesktopAnalytics::~DesktopAnalytics() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;  // the writer drains the queue before it ends
    }
    m_changed.notify_all();
    if (m_writer.joinable()) m_writer.join();
}

void DesktopAnalytics::SetFolder(std::string folder) {
    // Flushing first keeps reports already queued out of the new folder, since the writer reads
    // the folder when it writes a report, not when the report was made.
    Flush();
    std::lock_guard lock(m_mutex);
    m_folder = std::move(folder);
}

void AnalyticsService::ScreenEvent(std::string_view name, const Properties& properties) {
    if (!EventLog::enabled()) return;
    nlohmann::json props = nlohmann::json::object();
    for (const auto& [key, value] : properties) props[key] = value;
    EventLog::Emit("analytics", {{"kind", std::string(name)}, {"properties", std::move(props)}});
}

void DesktopAnalytics::LevelStart(std::string_view levelNumber) { Record(false, false, 0.0, levelNumber); }

void DesktopAnalytics::LevelFinished(bool levelComplete, double score, std::string_view levelNumber) {
    Record(true, levelComplete, score, levelNumber);
}

void DesktopAnalytics::Record(bool finished, bool levelComplete, double score, std::string_view levelNumber) {
    Pending p;
    p.finished = finished;
    p.levelComplete = finished && levelComplete;
    p.score = finished ? score : 0.0;
    // Cut to the 23 bytes of the fixed buffer, so a 30-character level keeps its first 23 in the
    // file and the list. The event log entry below is built from the full text.
    p.levelLength = static_cast<uint8_t>(std::min(levelNumber.size(), p.level.size()));
    std::copy_n(levelNumber.data(), p.levelLength, p.level.data());
    if (EventLog::enabled()) {
        AnalyticsReport r{finished ? "level_finished" : "level_start", std::string(levelNumber), p.levelComplete, p.score};
        EventLog::Emit("analytics", Line(r));
    }
    if (!WRITER_THREAD) {
        // Called before the lock is taken, because Write locks the same mutex itself and would
        // otherwise deadlock.
        Write(p);
        std::unique_lock lock(m_mutex);
        ++m_queued;
        ++m_written;
        WarnOnce(lock);
        return;
    }
    {
        std::unique_lock lock(m_mutex);
        // A full queue waits for the writer rather than dropping a report.
        m_changed.wait(lock, [&] { return m_queued - m_written < QUEUE_SIZE; });
        // The counts never wrap back to zero; only the slot does. Report number 70 (counting from
        // 0) goes into slot 70 % 64 = 6, which is free because the wait above guarantees that
        // report 6 has been written.
        m_queue[m_queued % QUEUE_SIZE] = p;
        ++m_queued;
        WarnOnce(lock);
    }
    m_changed.notify_all();
}

void DesktopAnalytics::Flush() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_written == m_queued; });
    WarnOnce(lock);
}

void DesktopAnalytics::WarnOnce(std::unique_lock<std::mutex>& lock) {
    // The log belongs to the game thread: a failed append is told here, not by the writer.
    if (m_unwritable.empty() || m_warned) return;
    // Set before unlocking, so the warning is given once even though the mutex is released while
    // logging. The path is copied for the same reason, and the lock is held again on return, as
    // the callers expect.
    m_warned = true;
    std::string path = m_unwritable;
    lock.unlock();
    Log::Warning("Analytics: cannot append to " + path);
    lock.lock();
}

const std::vector<AnalyticsReport>& DesktopAnalytics::reports() {
    Flush();
    // The reference is to the live list: the writer appends to it again after the next report, so
    // finish reading before recording more.
    return m_reports;
}

void DesktopAnalytics::Clear() {
    Flush();
    m_reports.clear();
}

void DesktopAnalytics::WriterLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stop || m_written < m_queued; });
        // An empty queue is checked before the stop flag, so a stop with three reports pending
        // still writes all three before the thread ends.
        if (m_written == m_queued) {
            if (m_stop) return;
            continue;
        }
        Pending p = m_queue[m_written % QUEUE_SIZE];
        // The file work runs unlocked so that the game thread can go on queuing. The slot is not
        // reused meanwhile, as m_written moves on only afterwards.
        lock.unlock();
        Write(p);
        lock.lock();
        // Raised only after Write has appended to the file and the list, so whoever sees the
        // counts equal under the mutex also sees both results.
        ++m_written;
        m_changed.notify_all();
    }
}

void DesktopAnalytics::Write(const Pending& p) {
    AnalyticsReport r{p.finished ? "level_finished" : "level_start", std::string(p.level.data(), p.levelLength), p.levelComplete,
                      p.score};
    std::string folder;
    {
        std::lock_guard lock(m_mutex);
        folder = m_folder;
    }
    if (!folder.empty()) {
        // The file stays open between reports and is reopened when the folder changes. After a
        // failed open it is still closed, so the next report tries again.
        if (folder != m_openFolder || !m_file.is_open()) {
            m_file.close();
            // Closing a stream that is not open sets its fail bit, which is cleared here before
            // opening.
            m_file.clear();
            m_file.open(folder + "/analytics.jsonl", std::ios::app);
            m_openFolder = folder;
        }
        if (m_file) {
            m_file << Line(r).dump() << '\n';
            m_file.flush();  // in the file once written: another process may read it at any time
        } else {
            std::lock_guard lock(m_mutex);
            if (m_unwritable.empty()) m_unwritable = folder + "/analytics.jsonl";
        }
    }
    m_reports.push_back(std::move(r));
}

}  // namespace engine
