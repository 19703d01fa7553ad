/*
 * Turns a map of entries into one encrypted file with an integrity code, and back. A write builds
 * the text, encrypts and frames it in memory, and only then takes the lock and swaps the finished
 * file into place. A read takes no lock: it relies on that swap to see one whole file, then checks
 * the layers from the outside in and fills the entries as its last step. Writing and moving aside
 * share SaveFileLock, which counts nesting per thread so that a caller already holding the lock
 * can call either.
 */
#include "util/SaveFile.h"

#include "engine/platform/PersistentStorage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <thread>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/scene/ProjectSettings.h"
#include "util/SaveCrypto.h"

namespace KestrelLib {
namespace {

namespace fs = std::filesystem;

// Starts at the highest byte, so the result does not depend on the machine's byte order: 10 00 00
// 00 (hex) gives 16, and FF FF FF FF gives -1, which Read rejects as a length. There is no bounds
// check; the caller must know that four bytes exist at `at`.
std::int32_t ReadInt32(const std::vector<char>& data, size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[at + static_cast<size_t>(i)]);
    return static_cast<std::int32_t>(v);
}

// Lowest byte first, the inverse of ReadInt32: 300 is 0x12C and becomes 2C 01 00 00.
void AppendInt32(std::string& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

// Overlong forms and surrogates are not rejected: only the shape of the sequences matters here.
bool SaveFile::IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // Counts the continuation bytes the lead byte calls for: C3 A9 has lead C3, so one must
        // follow. Leads from 80 to C1 and from F5 up match no branch and fail.
        size_t extra = 0;
        if (b < 0x80) extra = 0;
        else if (b >= 0xC2 && b < 0xE0) extra = 1;
        else if ((b & 0xF0) == 0xE0) extra = 2;
        else if (b >= 0xF0 && b < 0xF5) extra = 3;
        else return false;
        // A sequence cut off by the end of the text fails here, before the loop below could read
        // past it.
        if (i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

bool SaveFile::IsStorableKey(std::string_view key) {
    // The length 3 is given because a view built from the bare literal would end at its NUL. "="
    // is barred since the first one splits a line: key "a=b" with value "c" would read back as key
    // "a" with value "b=c".
    return key.find_first_of(std::string_view("=\n\0", 3)) == std::string_view::npos && IsValidUtf8(key);
}

bool SaveFile::IsStorableValue(std::string_view value) {
    // "=" is fine in a value, because parsing splits at the first one only. NUL is fine too: each
    // value is followed by a line feed, so the trimming of NULs after decryption never reaches it.
    return value.find('\n') == std::string_view::npos && IsValidUtf8(value);
}

namespace {

SaveLoadResult Fail(SaveLoadStatus status, std::string detail) { return {status, std::move(detail)}; }

std::string ErrnoText(int error) { return std::strerror(error); }

bool IsSymlink(const std::string& path) {
    std::error_code ec;
    // symlink_status looks at the link itself, not its target. A missing path gives false, so
    // callers carry on and meet that case themselves.
    return fs::is_symlink(fs::symlink_status(path, ec));
}

std::string LinkRefusal(const std::string& path) {
    return path + " is a symbolic link; the save store neither replaces links nor writes through them";
}

// Writes all bytes to the open file, syncs them to the disk and closes it.
bool WriteAndClose(int fd, const std::string& path, const std::string& bytes, std::string& error) {
    // Takes over `fd` and closes it on success and failure alike, so the caller must not. The loop
    // is needed because write may accept only part of the bytes.
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so it is reported as a full disk.
            error = "cannot write " + path + ": " + ErrnoText(n < 0 ? errno : ENOSPC);
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // Must succeed before the caller renames: otherwise a power cut could leave the new name on a
    // file whose contents never reached the disk.
    if (::fsync(fd) != 0) {
        error = "cannot sync " + path + " to the disk: " + ErrnoText(errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = "cannot close " + path + ": " + ErrnoText(errno);
        return false;
    }
    return true;
}

// Makes a rename in the folder of `path` durable. A failure is not reported: the new file is in
// place by then, only its survival of a power cut right after is less certain.
void SyncFolderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    // A bare name such as "save.dat" has no parent path and lives in the current folder.
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Removes the temporaries of writers that died mid-save ("<file>.tmp.*", and "<file>.tmp" of
// older versions). Only called under the save file's lock, when no live writer has one open.
// Links among them are removed themselves, never their targets.
void RemoveLeftoverTemporaries(const std::string& path) {
    const fs::path savePath(path);
    const std::string name = savePath.filename().string();
    // The final dot belongs to the prefix: for "save.dat" this matches "save.dat.tmp.a1B2c3" but
    // not "save.dat.lock" or "save.dat.bad".
    const std::string prefix = name + ".tmp.";
    std::error_code ec;
    const fs::path folder = savePath.has_parent_path() ? savePath.parent_path() : fs::path(".");
    // If the folder cannot be opened, `ec` is set and the loop has nothing to visit; cleaning up
    // is never a reason to fail a save.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string other = entry.path().filename().string();
        if (other == name + ".tmp" || other.starts_with(prefix)) {
            std::error_code ignored;
            fs::remove(entry.path(), ignored);
        }
    }
}

// Locks held by this thread, by lock-file path, with their nesting depth.
std::map<std::string, int>& HeldLocks() {
    // Per thread on purpose: a second thread finds no entry, opens its own descriptor and has to
    // wait, since flock also conflicts between separately opened descriptors of one process.
    thread_local std::map<std::string, int> held;
    return held;
}

}  // namespace

std::string SaveFile::ConfiguredKey() {
    // A variable that is set but empty counts as not set, so the project setting applies.
    if (const char* env = std::getenv(KEY_ENVIRONMENT_VARIABLE); env && *env) return env;
    return engine::ProjectSettings::Current().GetString(KEY_SETTING);
}

std::string SaveFile::CheckKey(std::string_view key) {
    if (key.empty())
        return std::string("no save key is configured (project setting \"") + KEY_SETTING + "\" or environment variable " +
               KEY_ENVIRONMENT_VARIABLE + ")";
    // The length is in bytes, not characters: eight two-byte characters make a valid key.
    if (key.size() != SaveCrypto::KEY_SIZE)
        return "the configured save key is " + std::to_string(key.size()) + " bytes long; it must be " +
               std::to_string(SaveCrypto::KEY_SIZE);
    return {};
}

SaveLoadResult SaveFile::Read(const std::string& path, std::string_view key, SaveEntries& out) {
    out.clear();
    // Gives links a clear answer early; O_NOFOLLOW below catches one put in place between this
    // check and the open.
    if (IsSymlink(path)) return Fail(SaveLoadStatus::Unreadable, LinkRefusal(path));
    // The size is taken from the opened file and the bytes read from that same file: a writer may
    // rename a new save over the path at any moment, and measuring one file and reading another
    // would make a sound save look damaged (and be put aside).
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);  // a FIFO is refused, not waited on
    if (fd < 0) {
        // Saved at once, because building the messages may change errno.
        const int why = errno;
        if (why == ENOENT) return Fail(SaveLoadStatus::Missing, path + ": no such file");
        if (why == ELOOP) return Fail(SaveLoadStatus::Unreadable, LinkRefusal(path));
        return Fail(SaveLoadStatus::Unreadable, path + ": " + std::strerror(why));
    }
    // Closes the descriptor on each of the many returns below.
    struct FileCloser {
        int fd;
        ~FileCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Fail(SaveLoadStatus::Unreadable, path + ": " + std::strerror(errno));
    // A folder or FIFO can be opened, but its st_size does not say how many bytes can be read.
    if (!S_ISREG(st.st_mode)) return Fail(SaveLoadStatus::Unreadable, path + ": not a regular file");
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > static_cast<std::uintmax_t>(MAX_FILE_SIZE))
        return Fail(SaveLoadStatus::Damaged, path + ": " + std::to_string(size) + " bytes, far larger than a save file");
    if (size < 8) return Fail(SaveLoadStatus::Damaged, path + ": " + std::to_string(size) + " bytes, shorter than the two length fields");

    std::vector<char> data(static_cast<size_t>(size));
    size_t got = 0;
    while (got < data.size()) {
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        // Reaching the end early means the file shrank after fstat; the count check below then
        // reports it as unreadable, not damaged.
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    if (got != data.size()) return Fail(SaveLoadStatus::Unreadable, path + ": read " + std::to_string(got) + " of " + std::to_string(size) + " bytes");

    const auto total = static_cast<std::int64_t>(size);
    const std::int32_t ivLength = ReadInt32(data, 0);
    // The 8 stands for both length fields, so passing this also guarantees that the second field,
    // read below at `ivEnd`, lies inside the data. A file of 84 bytes allows an IV length of at
    // most 76.
    if (ivLength < 0 || ivLength > total - 8)
        return Fail(SaveLoadStatus::Damaged, path + ": IV length " + std::to_string(ivLength) + " does not fit a file of " + std::to_string(total) + " bytes");
    const auto ivEnd = static_cast<size_t>(4 + ivLength);
    const std::int32_t payloadLength = ReadInt32(data, ivEnd);
    if (payloadLength < 0 || payloadLength > total - 8 - ivLength)
        return Fail(SaveLoadStatus::Damaged, path + ": payload length " + std::to_string(payloadLength) + " does not fit a file of " + std::to_string(total) + " bytes");

    // These views point into `data`, which must stay unchanged while they are in use. In an
    // 84-byte file with a 16-byte IV and a 24-byte payload, `ivEnd` is 20, the payload starts at
    // 24, `bodyEnd` is 48 and 36 bytes are left as the trailer.
    const std::string_view iv(data.data() + 4, static_cast<size_t>(ivLength));
    const std::string_view payload(data.data() + ivEnd + 4, static_cast<size_t>(payloadLength));
    const size_t bodyEnd = ivEnd + 4 + static_cast<size_t>(payloadLength);
    const std::string_view trailer(data.data() + bodyEnd, data.size() - bodyEnd);
    const bool sealed = !trailer.empty();
    if (sealed && (trailer.size() != INTEGRITY_TRAILER_SIZE || !trailer.starts_with(INTEGRITY_TAG)))
        return Fail(SaveLoadStatus::Damaged, path + ": " + std::to_string(trailer.size()) + " bytes after the payload that are not an integrity code");
    if (iv.size() != SaveCrypto::IV_SIZE || !IsValidUtf8(iv))
        return Fail(SaveLoadStatus::Damaged, path + ": the IV text is " + std::to_string(iv.size()) + " bytes, expected " + std::to_string(SaveCrypto::IV_SIZE));
    // Decoded here only to tell bad Base64 and broken blocks from a failed decryption;
    // DecryptAesBase64 decodes the payload again for itself.
    Bytes cipher;
    if (!SaveCrypto::Base64Decode(payload, cipher)) return Fail(SaveLoadStatus::Damaged, path + ": the payload is not Base64 text");
    if (cipher.empty() || cipher.size() % 16 != 0)
        return Fail(SaveLoadStatus::Damaged, path + ": the ciphertext is " + std::to_string(cipher.size()) + " bytes, not whole cipher blocks");
    // Checked after the layout, so a file with a broken layout is reported as damaged even when no
    // key is configured.
    if (std::string why = CheckKey(key); !why.empty()) return Fail(SaveLoadStatus::NoKey, why);
    std::string text;
    const bool decrypted = SaveCrypto::DecryptAesBase64(key, payload, iv, text) && IsValidUtf8(text);
    // A code that does not match is damage when the file still decrypts, and most likely another
    // key when it does not (the code's key is derived from the save key).
    if (sealed && !SaveCrypto::CheckIntegrityCode(key, std::string_view(data.data(), bodyEnd), trailer.substr(INTEGRITY_TAG.size())) &&
        decrypted)
        return Fail(SaveLoadStatus::Damaged, path + ": the integrity code does not match the contents (the file was changed after it was written)");
    // Past this point a sealed file has a matching code: a mismatch has returned either just above
    // or here.
    if (!decrypted)
        return Fail(SaveLoadStatus::Undecryptable, path + ": cannot be decrypted with the configured key (written with another key, or damaged)");
    if (std::string why = CheckPlaintext(text); !why.empty()) return Fail(SaveLoadStatus::Damaged, path + ": " + why);
    ParsePlaintext(text, out);
    SaveLoadResult result;
    result.sealed = sealed;
    return result;
}

// All the encryption happens before the lock is taken, so other writers wait only for the file
// work, and a failure up to there touches nothing on disk.
bool SaveFile::Write(const std::string& path, std::string_view key, const SaveEntries& entries, std::string& error) {
    if (std::string why = CheckKey(key); !why.empty()) {
        error = why;
        return false;
    }
    std::string iv, payload;
    if (!SaveCrypto::EncryptAesBase64(key, BuildPlaintext(entries), iv, payload)) {
        error = "encryption failed";
        return false;
    }
    if (payload.size() > static_cast<size_t>(MAX_FILE_SIZE)) {
        error = "the data is too large for a save file";
        return false;
    }
    std::string bytes;
    bytes.reserve(8 + iv.size() + payload.size() + INTEGRITY_TRAILER_SIZE);
    AppendInt32(bytes, static_cast<std::int32_t>(iv.size()));
    bytes += iv;
    // The size limit above, 64 MiB, keeps this cast within the int32 range.
    AppendInt32(bytes, static_cast<std::int32_t>(payload.size()));
    bytes += payload;
    // Covers both length fields, the IV and the payload. It must be computed before the tag is
    // added, because Read checks the code over the bytes up to `bodyEnd`.
    const Bytes code = SaveCrypto::IntegrityCode(key, bytes);
    if (code.size() != SaveCrypto::MAC_SIZE) {
        error = "the integrity code could not be computed";
        return false;
    }
    bytes += INTEGRITY_TAG;
    bytes.append(code.begin(), code.end());

    SaveFileLock lock(path);
    if (!lock.ok()) {
        error = lock.error();
        return false;
    }
    // A rename would replace the link itself and leave its target with the old contents.
    if (IsSymlink(path)) {
        error = LinkRefusal(path);
        return false;
    }
    // Must come before mkstemp, or it would delete this write's own temporary.
    RemoveLeftoverTemporaries(path);
    // mkstemp creates the file with O_CREAT | O_EXCL: it never opens an existing file or a link.
    std::string temp = TempPrefix(path) + "XXXXXX";
    // Fills in the X's inside `temp`, which from here on names the real file. It sits beside the
    // save so that the rename stays within one file system, where it is atomic.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot create a temporary file beside " + path + ": " + ErrnoText(errno);
        return false;
    }
    std::error_code ec;
    if (!WriteAndClose(fd, temp, bytes, error)) {
        // The result of the removal goes to `ec` and is ignored, so `error` keeps the original
        // cause.
        fs::remove(temp, ec);
        return false;
    }
    // The temporary is left in place here, unlike in the other failures, to match what a crash
    // leaves; the next write removes it.
    if (auto& hook = BeforeCommitHook(); hook && !hook(temp)) {
        error = "the save was interrupted before " + temp + " replaced " + path;
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + temp + " to " + path + ": " + ErrnoText(errno);
        fs::remove(temp, ec);
        return false;
    }
    SyncFolderOf(path);
    engine::PersistentStorage::Flush();  // the browser keeps files in memory until flushed
    return true;
}

bool SaveFile::MoveAside(const std::string& path, const std::string& to, std::string& error) {
    // Only the lock of `path` is taken, none for `to`. A caller that already holds it on this
    // thread just nests.
    SaveFileLock lock(path);
    if (!lock.ok()) {
        error = lock.error();
        return false;
    }
    if (::rename(path.c_str(), to.c_str()) != 0) {
        error = "cannot move " + path + " to " + to + ": " + ErrnoText(errno);
        return false;
    }
    SyncFolderOf(path);
    return true;
}

// Nothing is escaped, so callers must have passed keys and values through IsStorableKey and
// IsStorableValue. The map's order makes the smallest key begin the text.
std::string SaveFile::BuildPlaintext(const SaveEntries& entries) {
    std::string text;
    for (const auto& [k, v] : entries) {
        text += k;
        text += '=';
        text += v;
        text += '\n';
    }
    return text;
}

std::string SaveFile::CheckPlaintext(std::string_view text) {
    // Guarantees that each search for a line feed in the loop succeeds, so `lineEnd + 1` is a
    // valid position. Empty text passes and stands for a save without entries.
    if (!text.empty() && text.back() != '\n') return "the decrypted text does not end with a line feed";
    std::set<std::string_view> keys;
    size_t lineNumber = 0;
    while (!text.empty()) {
        const size_t lineEnd = text.find('\n');
        const std::string_view line = text.substr(0, lineEnd);
        text = text.substr(lineEnd + 1);
        ++lineNumber;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) return "line " + std::to_string(lineNumber) + " of the decrypted text is not an entry";
        if (!keys.insert(line.substr(0, eq)).second)
            return "line " + std::to_string(lineNumber) + " of the decrypted text repeats an earlier key";
    }
    return {};
}

// More lenient than CheckPlaintext: lines without "=" are skipped, a last line may lack its line
// feed, and a repeated key keeps its last value. Read runs the strict check first.
void SaveFile::ParsePlaintext(std::string_view text, SaveEntries& out) {
    out.clear();
    while (!text.empty()) {
        const size_t lineEnd = text.find('\n');
        const std::string_view line = text.substr(0, lineEnd);
        // Without the npos case, `lineEnd + 1` would wrap to 0 and the loop would never end on a
        // last line without a line feed.
        text = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        // A key with NUL in it could not be written back (see IsStorableKey): it is not loaded.
        if (line.substr(0, eq).find('\0') != std::string_view::npos) continue;
        out.insert_or_assign(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
    }
}

std::function<bool(const std::string&)>& SaveFile::BeforeCommitHook() {
    // One hook for the whole process, empty until assigned through the returned reference. Access
    // is not synchronised, so set it while no other thread is saving.
    static std::function<bool(const std::string&)> hook;
    return hook;
}

SaveFileLock::SaveFileLock(const std::string& savePath, std::chrono::milliseconds timeout)
    : m_lockPath(SaveFile::LockPath(savePath)) {
    auto& held = HeldLocks();
    // Paths are compared as text, so nested users must spell the path the same way: "./save.dat"
    // inside "save.dat" would wait for its own thread until the timeout.
    if (auto it = held.find(m_lockPath); it != held.end()) {
        ++it->second;
        m_nested = true;
        m_ok = true;
        return;
    }
    m_fd = ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_error = "cannot open the lock file " + m_lockPath + ": " + ErrnoText(errno);
        return;
    }
    // Polled rather than waited on, so a lock another process never lets go of costs at most
    // `timeout` and the caller goes on.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The lock is tried before the clock is checked, so even a zero timeout makes one attempt.
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        if (why == EINTR) continue;
        if (why == EWOULDBLOCK && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        // Only a lock still held at the deadline counts as a timeout; any other errno is a real
        // failure and ends the wait at once.
        m_timedOut = why == EWOULDBLOCK;
        m_error = m_timedOut ? m_lockPath + " is held by another writer (waited " + std::to_string(timeout.count()) + " ms)"
                             : "cannot lock " + m_lockPath + ": " + ErrnoText(why);
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    held.emplace(m_lockPath, 1);
    m_ok = true;
}

// Must run on the thread that took the lock, since the count is per thread. Nested locks bring it
// from 2 to 1 and the outer one to 0; the outer one owns the descriptor, so it has to outlive
// them. The lock file itself stays on disk for the next writer.
SaveFileLock::~SaveFileLock() {
    if (!m_ok) return;
    auto& held = HeldLocks();
    auto it = held.find(m_lockPath);
    if (it != held.end() && --it->second == 0) held.erase(it);
    if (!m_nested && m_fd >= 0) ::close(m_fd);  // closing the descriptor releases the lock
}

}  // namespace KestrelLib
