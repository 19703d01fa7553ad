// LocalSaveData: the persistent key/value store, kept in one encrypted file in the persistent data
// folder (format: SaveFile). Values are texts; ints and floats are converted at the edges.
//
// The store loads its file when created, marks itself changed on every edit and writes the whole
// map back at the save points: focus loss, quit, its own destruction, Reset() and Save(). A file
// that is missing, unreadable or of another data version leaves the store holding only the
// data-version entry; the next save point replaces it. An unreadable file (damaged, truncated,
// written with another key, a symbolic link) is first moved to "where.bytes.bad", a readable file
// of another data version to "where.bytes.old" (the newest one replaces an older one), and the log
// says so once; while it cannot be moved the store does not save over it.
//
// Two processes may share one data folder: a save takes the file's lock, reads the file again and
// merges before it writes. Keys this store changed since it last read or wrote the file take its
// values, every other key the file's (another process wrote them since); keys under a prefix given
// to SetMergeRule(prefix, MergeRule::Larger) keep the larger integer of the two, so such progress
// never goes back. After DeleteAll() (and Reset()) the next save writes the map as it is.
// The lock is waited on for at most SaveFile::LOCK_TIMEOUT; a save that did not get it stays
// marked and is tried again every RETRY_FRAMES frames. Main thread only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "util/SaveCrypto.h"
#include "util/SaveFile.h"

namespace KestrelLib {

class LocalSaveData : public engine::Component {
public:
    static constexpr const char* SAVEDATA_FILE_NAME = "/where.bytes";
    static constexpr const char* DATA_VERSION_KEY = "DVK";
    static constexpr const char* DATA_VERSION_VALUE = "2020/09/07";
    static constexpr int EncryptPasswordCount = 16;
    static constexpr std::string_view PasswordChars = SaveCrypto::PASSWORD_CHARS;
    static constexpr int PasswordCharsLength = 62;
    /// Frames between two tries of a save that failed (a held lock, a full disk).
    static constexpr int RETRY_FRAMES = 60;

    enum class MergeRule { Newer, Larger };
    /// How keys beginning with `prefix` merge with another process's file (see above); for the
    /// whole library, from then on.
    static void SetMergeRule(const std::string& prefix, MergeRule rule);

    /// The single store: made on the first call (a scene object "LocalSaveData" in the active
    /// scene, loaded at once), returned by every later call. Needs a running engine.
    static LocalSaveData* Create();
    /// The store, or nullptr before Create() and after its object is destroyed.
    static LocalSaveData* instance() { return sm_instance.get(); }

    void Alive() {}

    /// Adds or replaces an entry and marks the store changed. A key containing "=", NUL or a line feed,
    /// a value containing a line feed, or text that is not UTF-8 could not be read back: it is
    /// refused with a warning and nothing changes.
    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int value);
    /// Stored as general decimal text with up to 7 significant digits.
    void SetFloat(const std::string& key, float value);
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    /// The value read by Utils::ParseInt / ParseFloat; `defaultValue` when absent or not a number.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    bool HasKey(const std::string& key) const;
    /// Removes the entry; an absent key changes nothing (the store stays unmarked).
    void DeleteKey(const std::string& key);
    void DeleteAll();
    /// Empties the store, sets the data-version entry and saves at once.
    void Reset();
    /// Writes the file when the store is marked changed; a failed write keeps the mark.
    void Save();
    /// Deletes the save file; the map and the mark stay, so a later save point writes it again.
    /// A failure is logged as an error beginning "LocalSaveData.DeleteFile : ".
    static void DeleteFile();

    /// True when no save file existed when the store was created.
    bool IsFirstOpen() const { return m_isFirstOpen; }
    void SetIsFirstOpen(bool value) { m_isFirstOpen = value; }
    /// Whether the map differs from the file.
    bool isChanged() const { return m_update; }
    const SaveEntries& entries() const { return m_dataBox; }
    /// The file this store reads and writes, fixed when it was created.
    const std::string& filePath() const { return m_path; }

    /// The folder of the save file: the folder set here when not empty, else the device's
    /// persistent data folder, else the working folder. Tools and tests set it.
    static void SetDataFolder(std::string folder) { sm_dataFolder = std::move(folder); }
    static std::string SaveFilePath();

    // The ciphers with the configured key (SaveFile::ConfiguredKey); false on any failure.
    static bool EncryptAesBase64(std::string_view text, std::string& iv, std::string& base64);
    static bool DecryptAesBase64(std::string_view base64, std::string_view iv, std::string& text);
    static bool EncryptAes(const Bytes& src, std::string& iv, Bytes& dst);
    static bool DecryptAes(const Bytes& src, std::string_view iv, Bytes& dst);
    static std::string CreatePassword(int count) { return SaveCrypto::CreatePassword(count); }

    void OnCreate() override;
    void OnFocus(bool hasFocus) override;
    void OnQuit() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void Load();
    bool KeepFileAside(const std::string& to, const std::string& why);
    /// Under the file's lock: what is to be written, the file's current entries merged with this
    /// store's changes. False when the file is unreadable and cannot be moved aside.
    bool MergeWithFile(SaveEntries& merged);
    void MarkChanged(const std::string& key);

    static engine::Ref<LocalSaveData> sm_instance;
    static std::string sm_dataFolder;

    SaveEntries m_dataBox;
    std::string m_path;
    bool m_update = false;
    std::set<std::string> m_changedKeys;  // set or deleted since the file was last read or written
    bool m_replaceFile = false;           // DeleteAll since then: the file's entries are not merged in
    bool m_retryPending = false;          // the last save failed; OnUpdate tries again
    int m_framesSinceTry = 0;
    bool m_isFirstOpen = false;
    std::string m_pendingAside;  // where the file that could not be loaded goes once it can be moved
    bool m_inert = false;  // a second store, refused at creation: it never touches the file
};

/// Registers the library's component types with the type registry.
void RegisterUtilTypes();

}  // namespace KestrelLib
