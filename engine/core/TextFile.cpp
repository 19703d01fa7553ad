/*
 * Moves whole files between disk and memory through raw POSIX descriptors, and reports failures as
 * text that begins with the path. Reading fills a local buffer that reaches the caller only on
 * success. One-shot and piecewise writing share two helpers, one that opens and checks the
 * descriptor and one that loops until the bytes are out; the piecewise class also stores the first
 * error, which blocks further writes until the next open.
 */
#include "engine/core/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

std::string Why(const std::string& path, int error) { return path + ": " + std::strerror(error); }

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Every byte written, or false with `error`.
bool WriteAll(int fd, const std::string& path, std::string_view bytes, std::string& error) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so a full disk is reported in its place and
            // the loop cannot spin.
            error = Why(path, n < 0 ? errno : ENOSPC);
            return false;
        }
        // A write may take only part: of 10 bytes with n = 4, the next turn sends the remaining 6.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Opens `path` for writing from its start; a FIFO without a reader fails at once (O_NONBLOCK),
// and whatever opened must be a regular file.
int OpenForWriting(const std::string& path, std::string& error) {
    // Without O_TRUNC, existing contents survive until the descriptor has been checked; ftruncate
    // below then empties the file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno == ENXIO ? path + ": a FIFO, not a regular file" : Why(path, errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + ": " + KindOf(st.st_mode) + "; only a regular file is written";
        ::close(fd);
        return -1;
    }
    if (::ftruncate(fd, 0) != 0) {
        error = Why(path, errno);
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The caller now owns the descriptor and must close it.
    return fd;
}

}  // namespace

bool ReadFile(const std::string& path, std::string& out, std::string& error, size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO does not wait for a writer (it is refused below).
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENOENT ? path + ": no such file" : Why(path, errno);
        return false;
    }
    // Closes the descriptor on every return below; the error text is built from errno before this
    // runs.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = Why(path, errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + ": " + KindOf(st.st_mode) + ", not a file that can be read";
        return false;
    }
    const auto tooLarge = [&](std::uintmax_t size) {
        error = path + ": " + std::to_string(size) + " bytes or more, larger than the " + std::to_string(maxBytes) + " bytes allowed";
        return false;
    };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge(static_cast<std::uintmax_t>(st.st_size));
    // The reported size is only a first guess, since the file can shrink or grow during the read.
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    for (;;) {
        // A full buffer does not prove the end of the file. For a 100-byte file under the default
        // limit, it grows to 4196 bytes, the next read returns 0, and the final resize trims it
        // back to 100.
        if (got == bytes.size()) {
            if (bytes.size() >= maxBytes) {
                // At the limit: one byte more means the file grew past it.
                char extra = 0;
                const ssize_t n = ::read(fd, &extra, 1);
                if (n > 0) return tooLarge(bytes.size() + 1);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    error = Why(path, errno);
                    return false;
                }
                break;
            }
            bytes.resize(std::min(maxBytes, bytes.size() + 4096));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = Why(path, errno);
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    out = std::move(bytes);
    return true;
}

bool ReadTextFile(const std::string& path, std::string& out) {
    std::string error;
    return ReadFile(path, out, error);
}

bool WriteFile(const std::string& path, std::string_view bytes, std::string& error) {
    const int fd = OpenForWriting(path, error);
    if (fd < 0) return false;
    if (!WriteAll(fd, path, bytes, error)) {
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = Why(path, errno);
        return false;
    }
    return true;
}

OutputFile::~OutputFile() { Close(); }

bool OutputFile::Open(const std::string& path, std::string& error) {
    Close();
    m_path = path;
    m_error.clear();
    m_fd = OpenForWriting(path, m_error);
    error = m_error;
    return m_fd >= 0;
}

bool OutputFile::Write(std::string_view bytes) {
    if (m_fd < 0 || !m_error.empty()) return false;
    return WriteAll(m_fd, m_path, bytes, m_error);
}

bool OutputFile::Close() {
    // Repeated calls, the destructor's included, find no descriptor and return the stored outcome
    // again.
    if (m_fd < 0) return m_error.empty();
    if (::close(m_fd) != 0 && m_error.empty()) m_error = Why(m_path, errno);
    m_fd = -1;
    return m_error.empty();
}

}  // namespace engine
