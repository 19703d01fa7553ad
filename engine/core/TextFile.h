// Reading and writing whole files, for every loader (scenes, templates, shaders, scripts, solutions,
// text resources, fonts, textures, sounds) and every file a run writes (screenshots, events,
// recorded scripts).
//
// A read opens the path once and checks that very file: it must be a regular file (a FIFO, a
// device such as /dev/zero or a folder is refused, never waited on or read without end) no larger
// than the limit, and is read to its end with the limit checked again, so a file that grows while
// it is read is refused too. A write refuses a path that is not a regular file (a FIFO would block
// until a reader came, /dev/full swallows nothing), and checks every write and the close, so a full
// disk shows as a failure, never as a short file reported written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// The largest file a loader reads unless it names its own limit.
inline constexpr size_t MAX_CONTENT_FILE_SIZE = 64 * 1024 * 1024;

/// Reads the file at `path` into `out`; false with `error` (naming the path) and `out` untouched
/// when it is missing, not a regular file, larger than `maxBytes` or cannot be read.
bool ReadFile(const std::string& path, std::string& out, std::string& error, size_t maxBytes = MAX_CONTENT_FILE_SIZE);
/// ReadFile without the message.
bool ReadTextFile(const std::string& path, std::string& out);

/// Creates or replaces the file at `path` with `bytes`; false with `error` when the path is not
/// a regular file, or a write or the close fails.
bool WriteFile(const std::string& path, std::string_view bytes, std::string& error);

/// A file written piece by piece (a log of lines), with the same checks as WriteFile: the first
/// failure is kept and every later write is skipped.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool Open(const std::string& path, std::string& error);
    bool Write(std::string_view bytes);
    /// Closes the file; false when it or an earlier write failed (`error()` says why).
    bool Close();
    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }

private:
    int m_fd = -1;
    std::string m_path;
    std::string m_error;
};

}  // namespace engine
