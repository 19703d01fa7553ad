// SaveFile: the on-disk form of the key/value save store, shared by the store and the save file tool.
//
// Layout, integers little-endian: int32 IV length, the IV text, int32 payload length, the payload:
// Base64 of the AES-128-CBC ciphertext (see SaveCrypto) of one "key=value\n" line per entry, then
// the integrity trailer (below).
// A loaded line splits at its first "="; a line whose key holds NUL is skipped.
// A decrypted text that is not UTF-8 counts as undecryptable: with a wrong key the padding check
// passes about once in 256 files, and the UTF-8 check catches nearly all of those.
//
// The key text comes from the environment variable STRIKELINE_SAVE_KEY when set, else from the
// project setting "saveKey". It is never logged, printed or put into an error text.
//
// Rationale: a write holds the lock file "<file>.lock" (an advisory whole-file lock shared by every
// process that writes through this code), writes a temporary file created exclusively under a
// unique name "<file>.tmp.XXXXXX" beside the save (never an existing file, never through a link),
// flushes and syncs it, renames it over the old file and syncs the folder: a crash or a full disk
// mid-save leaves the previous save whole, and two writers at once each replace the whole file in
// turn. Temporaries left by a crashed writer are removed by the next writer, under the lock.
// A save file that is a symbolic link is refused, by reads and writes alike: the store never
// replaces a link or writes through one to a file elsewhere.
// A read checks every length against the file's real size before it allocates anything.
//
// Integrity: after the payload comes a trailer of 36 bytes, the tag "HMAC" and the HMAC-SHA256
// (SaveCrypto::IntegrityCode) of every byte before the trailer. Readers that stop after the payload
// never look at it; this reader refuses a file whose code does not match as damaged, so a changed
// bit anywhere (lengths, IV, payload, trailer) is found before the contents are believed. A file
// without a trailer (written before the trailer existed) still reads, with the plaintext checks
// below as its only guard, and every write adds the trailer.
// The decrypted text must be what a write produces: lines of "key=value" each ending in a line
// feed, no key twice; anything else is damage.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace KestrelLib {

using SaveEntries = std::map<std::string, std::string>;

enum class SaveLoadStatus : int {
    Ok = 0,
    Missing = 1,        ///< no file at the path
    Unreadable = 2,     ///< the file exists but could not be read (a link, not a file, I/O error)
    Damaged = 3,        ///< lengths that do not fit the file, an IV that is not 16 bytes, bad Base64
    Undecryptable = 4,  ///< decryption failed: written with another key, or damaged ciphertext
    NoKey = 5,          ///< no usable key setting (absent, or not 16 bytes)
};

struct SaveLoadResult {
    SaveLoadStatus status = SaveLoadStatus::Ok;
    std::string detail;  ///< what went wrong, for people; never contains the key
    bool sealed = false; ///< the file carried an integrity trailer (and it matched)
    bool ok() const { return status == SaveLoadStatus::Ok; }
};

class SaveFile {
public:
    SaveFile() = delete;

    static constexpr const char* KEY_ENVIRONMENT_VARIABLE = "STRIKELINE_SAVE_KEY";
    static constexpr const char* KEY_SETTING = "saveKey";
    /// Files larger than this are refused unread as damaged.
    static constexpr std::int64_t MAX_FILE_SIZE = 64 * 1024 * 1024;
    static constexpr std::string_view INTEGRITY_TAG = "HMAC";
    static constexpr size_t INTEGRITY_TRAILER_SIZE = 4 + 32;
    /// How long the game's store waits for another writer's lock before it gives up (and tries
    /// again later): the game thread must not stall.
    static constexpr std::chrono::milliseconds LOCK_TIMEOUT{500};
    /// How long everything else (tools, a write without a held lock) waits for it.
    static constexpr std::chrono::milliseconds LONG_LOCK_TIMEOUT{10000};

    /// The configured key text (environment first, then the project setting); empty if neither.
    static std::string ConfiguredKey();
    /// Empty when `key` is usable, else why not (without the key itself).
    static std::string CheckKey(std::string_view key);

    /// Reads and decrypts the file at `path` into `out` (emptied first; left empty on failure).
    static SaveLoadResult Read(const std::string& path, std::string_view key, SaveEntries& out);
    /// Encrypts `entries` with a new IV and replaces the file at `path` atomically, under the file's
    /// lock (see SaveFileLock); on failure the old file is untouched and `error` says why.
    static bool Write(const std::string& path, std::string_view key, const SaveEntries& entries, std::string& error);
    /// Moves the file at `path` to BadPath(path), replacing an older kept file, under the file's
    /// lock. False with `error` when there is nothing to move or the move fails.
    static bool KeepAside(const std::string& path, std::string& error) { return MoveAside(path, BadPath(path), error); }
    /// Moves the file at `path` to `to`, replacing an older file there, under the file's lock.
    static bool MoveAside(const std::string& path, const std::string& to, std::string& error);

    static std::string BuildPlaintext(const SaveEntries& entries);
    static void ParsePlaintext(std::string_view text, SaveEntries& out);
    /// Empty when `text` has the shape a write gives it, else what is wrong.
    static std::string CheckPlaintext(std::string_view text);
    /// Whether a key or value can be written so that it reads back the same: UTF-8 text, with no
    /// line feed, and for keys no "=" and no NUL (the decryption drops NULs at the text's ends, and
    /// the first key in order begins the text).
    static bool IsStorableKey(std::string_view key);
    static bool IsStorableValue(std::string_view value);
    /// Whether `text` is well-formed UTF-8 (by the shape of its byte sequences).
    static bool IsValidUtf8(std::string_view text);

    /// Where an unreadable save file is kept before the store starts fresh (the newest one only).
    static std::string BadPath(const std::string& path) { return path + ".bad"; }
    /// Where a readable save file of another data version is kept before the store starts fresh.
    static std::string OldVersionPath(const std::string& path) { return path + ".old"; }
    /// The lock file beside the save file.
    static std::string LockPath(const std::string& path) { return path + ".lock"; }
    /// The prefix of the unique temporary files a write creates beside the save file.
    static std::string TempPrefix(const std::string& path) { return path + ".tmp."; }
    /// Test seam: called once the temporary file is fully written and closed, before the rename;
    /// returning false abandons the save there, as a crash at that point would.
    static std::function<bool(const std::string& tempPath)>& BeforeCommitHook();
};

/// The exclusive lock of one save file, held from construction to destruction: a process that reads,
/// edits and writes a save file holds it across all three, so no other writer's save falls in
/// between. Another lock of the same path on the same thread while one is held is a no-op, so
/// SaveFile::Write inside a held lock does not wait for itself. Waits at most `timeout` for another
/// process to let go of it.
class SaveFileLock {
public:
    explicit SaveFileLock(const std::string& savePath, std::chrono::milliseconds timeout = SaveFile::LONG_LOCK_TIMEOUT);
    ~SaveFileLock();
    SaveFileLock(const SaveFileLock&) = delete;
    SaveFileLock& operator=(const SaveFileLock&) = delete;

    /// False when the lock file could not be opened or locked; `error` then says why.
    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }
    /// The lock was not had because another process held it all along.
    bool timedOut() const { return m_timedOut; }

private:
    std::string m_lockPath;
    int m_fd = -1;
    bool m_ok = false;
    bool m_nested = false;
    bool m_timedOut = false;
    std::string m_error;
};

}  // namespace KestrelLib
