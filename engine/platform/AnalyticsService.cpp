#include "engine/platform/AnalyticsService.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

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
nlohmann::json Line(const AnalyticsReport& r) {
    nlohmann::json line = {{"kind", r.kind}, {"level", r.levelNumber}};
    if (r.kind == "level_finished") {
        line["levelComplete"] = r.levelComplete;
        line["score"] = r.score;
    }
    return line;
}

/// Appends `text` to `out` (at `n`, within `cap`) as the body of a JSON string.
void AppendEscaped(std::string_view text, char* out, size_t cap, size_t& n) {
    for (char ch : text) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            if (n + 2 > cap) return;
            out[n++] = '\\';
            out[n++] = ch;
        } else if (u < 0x20) {
            if (n + 6 > cap) return;
            n += static_cast<size_t>(std::snprintf(out + n, cap - n, "\\u%04x", u));
        } else {
            if (n + 1 > cap) return;
            out[n++] = ch;
        }
    }
}

void Append(std::string_view text, char* out, size_t cap, size_t& n) {
    const size_t k = std::min(text.size(), cap - n);
    std::copy_n(text.data(), k, out + n);
    n += k;
}

}  // namespace

size_t DesktopAnalytics::FormatLine(bool finished, bool levelComplete, double score, std::string_view level, char* out,
                                    size_t cap) {
    // The same text as the event log's object dumped: keys in name order, a whole score with ".0".
    size_t n = 0;
    Append(finished ? R"({"kind":"level_finished","level":")" : R"({"kind":"level_start","level":")", out, cap, n);
    AppendEscaped(level, out, cap, n);
    if (!finished) {
        Append("\"}\n", out, cap, n);
        return n;
    }
    Append(levelComplete ? R"(","levelComplete":true,"score":)" : R"(","levelComplete":false,"score":)", out, cap, n);
    if (!std::isfinite(score)) {
        Append("null", out, cap, n);
    } else {
        const size_t start = n;
#if defined(__EMSCRIPTEN__)
        // The browser's standard library has no floating-point to_chars: the JSON library's own
        // shortest round-trip form (what dump writes) instead. It needs room for its longest form.
        if (cap - n > 32) n = static_cast<size_t>(nlohmann::detail::to_chars(out + n, out + cap, score) - out);
#else
        const std::to_chars_result r = std::to_chars(out + n, out + cap, score);
        if (r.ec == std::errc()) n = static_cast<size_t>(r.ptr - out);
#endif
        if (std::string_view(out + start, n - start).find_first_of(".e") == std::string_view::npos) Append(".0", out, cap, n);
    }
    Append("}\n", out, cap, n);
    return n;
}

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

DesktopAnalytics::DesktopAnalytics(std::string folder) {
    SetPath(folder);
    m_reports.reserve(REPORTS_ROOM);
    if (WRITER_THREAD) m_writer = std::thread([this] { WriterLoop(); });
}

DesktopAnalytics::~DesktopAnalytics() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;  // the writer drains the queue before it ends
    }
    m_changed.notify_all();
    if (m_writer.joinable()) m_writer.join();
    if (m_fd >= 0) ::close(m_fd);
}

void DesktopAnalytics::SetPath(const std::string& folder) {
    m_path = folder.empty() ? std::string() : folder + "/analytics.jsonl";
    ++m_folderVersion;
}

void DesktopAnalytics::SetFolder(std::string folder) {
    Flush();
    std::lock_guard lock(m_mutex);
    SetPath(folder);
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
    // A save point, between attempts: the in-memory list gets room for the reports to come, so
    // the writer never grows it during play.
    if (m_reports.capacity() - m_reports.size() < REPORTS_ROOM / 2) m_reports.reserve(m_reports.size() + REPORTS_ROOM);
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
    // Nothing here allocates (reports are made during play): the line is formatted into a buffer
    // and appended with the system's own calls; the list below has room made for it in advance.
    const std::string_view level(p.level.data(), p.levelLength);
    {
        std::lock_guard lock(m_mutex);
        if (m_folderVersion != m_openVersion) {
            m_openVersion = m_folderVersion;
            if (m_fd >= 0) ::close(m_fd);
            m_fd = -1;
        }
        if (m_fd < 0 && !m_path.empty()) {
            m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            if (m_fd < 0 && m_unwritable.empty()) m_unwritable = m_path;
        }
    }
    if (m_fd >= 0) {
        char line[256];
        const size_t n = FormatLine(p.finished, p.levelComplete, p.score, level, line, sizeof line);
        // One write of the whole line: in the file once written, another process may read it at any time.
        if (::write(m_fd, line, n) != static_cast<ssize_t>(n)) {
            std::lock_guard lock(m_mutex);
            if (m_unwritable.empty()) m_unwritable = m_path;
        }
    }
    m_reports.push_back({p.finished ? "level_finished" : "level_start", std::string(level), p.levelComplete, p.score});
}

}  // namespace engine
