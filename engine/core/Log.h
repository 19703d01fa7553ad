// The engine log: information, warning and error lines to standard error and to any sinks.
//
// Sinks let tests and the app read what was logged (the app's event log, a test's capture).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel : int { Info = 0, Warning = 1, Error = 2 };

namespace Log {
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Write(LogLevel level, std::string_view message);

using Sink = std::function<void(LogLevel, std::string_view)>;
/// Adds a sink; returns its id for RemoveSink.
int AddSink(Sink sink);
void RemoveSink(int id);
/// Lowest level written to standard error (sinks receive every line). Default: Info.
void SetConsoleLevel(LogLevel level);
}  // namespace Log

/// Collects log lines while alive; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& lines() const { return m_lines; }
    /// True when some line of at least `level` contains `fragment`.
    bool Contains(std::string_view fragment, LogLevel level = LogLevel::Info) const;
    int Count(LogLevel level) const;
    void Clear() { m_lines.clear(); }

private:
    int m_id;
    std::vector<Line> m_lines;
};

}  // namespace engine
