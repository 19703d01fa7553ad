/*
 * Holds saved values as a text map in memory and reconciles it with one encrypted file that other
 * processes may also write. Creation loads the file; edits change the map and record what changed;
 * Save then locks the file, merges those changes into its current entries, writes the result and
 * adopts it as the new map. m_update says whether there is anything to save, m_changedKeys and
 * m_replaceFile how to merge, and m_pendingAside where a file that could not be loaded must go
 * before a save may write. A failed save is repeated from OnUpdate.
 */
#include "util/LocalSaveData.h"

#include "engine/core/FloatChars.h"

#include <charconv>
#include <filesystem>
#include <limits>
#include <vector>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Device.h"
#include "engine/scene/TypeRegistry.h"
#include "util/Utils.h"

namespace KestrelLib {

engine::Ref<LocalSaveData> LocalSaveData::sm_instance;
std::string LocalSaveData::sm_dataFolder;

namespace {

// Keys go into warnings with their line feeds made visible.
std::string Printable(std::string_view text) {
    // A raw line feed in a refused key would split the warning over two log lines.
    std::string out;
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

}  // namespace

LocalSaveData* LocalSaveData::Create() {
    if (LocalSaveData* existing = instance()) return existing;
    engine::SceneObject* object = engine::SceneObject::Create("LocalSaveData");
    object->AddComponent<LocalSaveData>();  // its OnCreate loads the file and sets the instance
    return instance();
}

std::string LocalSaveData::SaveFilePath() {
    std::string folder = sm_dataFolder;
    if (folder.empty() && engine::Engine::HasCurrent())
        if (auto* device = engine::Engine::Current().FindSubsystem<engine::Device>()) folder = device->persistentDataPath();
    if (folder.empty()) folder.push_back('.');  // (an assignment of "." here trips g++ 12's -O3 string warnings)
    // The file name constant begins with the slash, so the folder is expected without one: with no
    // folder set and no engine running the path is "./where.bytes".
    return folder + SAVEDATA_FILE_NAME;
}

void LocalSaveData::OnCreate() {
    if (instance() && instance() != this) {
        engine::Log::Warning("LocalSaveData: a store already exists; this second one stays unused");
        m_inert = true;
        return;
    }
    sm_instance = this;
    m_path = SaveFilePath();
    // Must come before Load. It marks the store changed, without which the Save for a file that
    // does not exist yet would return at once, and it leaves the version entry in the map on the
    // paths that load nothing.
    SetString(DATA_VERSION_KEY, DATA_VERSION_VALUE);
    Load();
}

void LocalSaveData::Load() {
    SaveEntries loaded;
    const SaveLoadResult result = SaveFile::Read(m_path, SaveFile::ConfiguredKey(), loaded);
    if (result.status == SaveLoadStatus::Missing) {
        // Written at once, but merged like any save: another process starting at the same time may
        // have written the file in the meantime.
        Save();
        m_isFirstOpen = true;
        return;
    }
    if (result.status == SaveLoadStatus::NoKey) {
        // Without a key nothing can be read or written: the file stays as it is.
        engine::Log::Warning("LocalSaveData: cannot load the save file, starting empty: " + result.detail);
        return;
    }
    // The result of KeepFileAside can be ignored here: on failure it leaves the target in
    // m_pendingAside, and Save moves the file there before it writes.
    if (!result.ok()) {
        // The store keeps only the data-version entry and stays marked changed; the unreadable
        // file is moved aside first, so the next save point cannot destroy what it holds.
        KeepFileAside(SaveFile::BadPath(m_path), result.detail);
        return;
    }
    auto version = loaded.find(DATA_VERSION_KEY);
    if (version == loaded.end() || version->second != DATA_VERSION_VALUE) {
        // No layout but this one has existed: a file of another version is kept whole for a game
        // that knows it, never erased.
        const std::string found = version == loaded.end() ? "no data version" : "data version \"" + version->second + "\"";
        if (KeepFileAside(SaveFile::OldVersionPath(m_path), "it holds " + found + ", this game keeps " + DATA_VERSION_VALUE)) Save();
        return;
    }
    // Replacing the map loses nothing: during creation it held just the version entry, which the
    // loaded entries were checked to contain with the same value.
    m_dataBox = std::move(loaded);
    // Still marked changed from the data-version entry: the first save point rewrites the file
    // with a new IV (and an integrity trailer, should the file have had none).
    m_update = true;
}

bool LocalSaveData::KeepFileAside(const std::string& to, const std::string& why) {
    SaveFileLock lock(m_path, SaveFile::LOCK_TIMEOUT);
    std::string error = lock.error();
    // Without the lock the move is not tried, and error still holds the reason the lock gave.
    if (lock.ok() && SaveFile::MoveAside(m_path, to, error)) {
        m_pendingAside.clear();
        engine::Log::Warning("LocalSaveData: cannot load the save file (" + why + "); kept it as " + to + " and starting empty");
        return true;
    }
    m_pendingAside = to;
    engine::Log::Error("LocalSaveData: cannot load the save file (" + why + ") and cannot keep it aside (" + error +
                       "); the store will not overwrite it");
    return false;
}

void LocalSaveData::SetString(const std::string& key, const std::string& value) {
    if (!SaveFile::IsStorableKey(key)) {
        engine::Log::Warning("LocalSaveData.SetString: refused the key \"" + Printable(key) +
                             "\": keys must be UTF-8 text without \"=\" or a line feed");
        return;
    }
    if (!SaveFile::IsStorableValue(value)) {
        engine::Log::Warning("LocalSaveData.SetString: refused the value of \"" + key +
                             "\": values must be UTF-8 text without a line feed");
        return;
    }
    // Setting a value equal to the old one also marks the key, so under the Newer rule it wins
    // over what another process wrote in the meantime.
    m_dataBox.insert_or_assign(key, value);
    MarkChanged(key);
}

void LocalSaveData::MarkChanged(const std::string& key) {
    // Once m_replaceFile is set the next save skips the merge and writes the map whole, so single
    // keys need no record.
    if (!m_replaceFile) m_changedKeys.insert(key);
    m_update = true;
}

void LocalSaveData::SetInt(const std::string& key, int value) { SetString(key, std::to_string(value)); }

void LocalSaveData::SetFloat(const std::string& key, float value) {
    char buffer[32];
    auto [end, ec] = engine::FloatToChars(buffer, buffer + sizeof buffer, value, 7);
    // A failed conversion leaves the old entry and the changed mark as they were.
    if (ec != std::errc()) return;
    SetString(key, std::string(buffer, end));
}

std::string LocalSaveData::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = m_dataBox.find(key);
    return it == m_dataBox.end() ? defaultValue : it->second;
}

int LocalSaveData::GetInt(const std::string& key, int defaultValue) const {
    auto it = m_dataBox.find(key);
    return it == m_dataBox.end() ? defaultValue : Utils::ParseInt(it->second, defaultValue);
}

float LocalSaveData::GetFloat(const std::string& key, float defaultValue) const {
    auto it = m_dataBox.find(key);
    return it == m_dataBox.end() ? defaultValue : Utils::ParseFloat(it->second, defaultValue);
}

bool LocalSaveData::HasKey(const std::string& key) const { return m_dataBox.count(key) != 0; }

void LocalSaveData::DeleteKey(const std::string& key) {
    // The key must be recorded although it is gone from the map: otherwise the next merge would
    // bring its entry back from the file.
    if (m_dataBox.erase(key) != 0) MarkChanged(key);
}

void LocalSaveData::DeleteAll() {
    m_dataBox.clear();
    m_changedKeys.clear();
    m_replaceFile = true;
    m_update = true;
}

void LocalSaveData::Reset() {
    DeleteAll();
    // After DeleteAll, which removes the version entry too; Load would move a file without it
    // aside as another data version.
    SetString(DATA_VERSION_KEY, DATA_VERSION_VALUE);
    Save();
}

void LocalSaveData::Save() {
    if (m_inert || !m_update) return;
    // Reset before the attempt, so a failure at any step below waits the full RETRY_FRAMES again.
    m_framesSinceTry = 0;
    const auto fail = [this](const std::string& what) {
        // One warning per run of failures: the retries in between stay quiet.
        if (!m_retryPending) engine::Log::Warning("LocalSaveData: " + what);
        m_retryPending = true;
    };
    // Held until Save returns, so no process that takes this lock can write between the merge's
    // read and the write.
    SaveFileLock lock(m_path, SaveFile::LOCK_TIMEOUT);  // the writes below take it again without waiting
    if (!lock.ok()) return fail("the save waits for the save file's lock and will be retried: " + lock.error());
    std::string error;
    if (!m_pendingAside.empty()) {
        // Another try at moving the file that could not be loaded aside; the save waits until it succeeds.
        if (!SaveFile::MoveAside(m_path, m_pendingAside, error))
            return fail("the save waits: the save file that could not be loaded is still in place: " + error);
        engine::Log::Warning("LocalSaveData: kept the save file that could not be loaded as " + m_pendingAside);
        m_pendingAside.clear();
    }
    SaveEntries merged;
    if (!MergeWithFile(merged)) return fail("the save waits: the save file changed into one that cannot be loaded");
    // The members change only after the write succeeds; a failure keeps the map, the changed keys
    // and the mark for the next try.
    if (!SaveFile::Write(m_path, SaveFile::ConfiguredKey(), merged, error))
        return fail("the save failed and will be retried: " + error);
    // Adopts entries other processes wrote, so getters may return different values after a save.
    m_dataBox = std::move(merged);
    m_changedKeys.clear();
    m_replaceFile = false;
    m_update = false;
    m_retryPending = false;
}

namespace {

std::vector<std::pair<std::string, LocalSaveData::MergeRule>>& MergeRules() {
    static std::vector<std::pair<std::string, LocalSaveData::MergeRule>> rules;
    return rules;
}

LocalSaveData::MergeRule RuleFor(const std::string& key) {
    // The first registered prefix that matches wins, not the longest: with "a" registered before
    // "ab", the key "abc" follows the rule of "a". Register the narrower prefix first.
    for (const auto& [prefix, rule] : MergeRules())
        if (key.starts_with(prefix)) return rule;
    return LocalSaveData::MergeRule::Newer;
}

}  // namespace

void LocalSaveData::SetMergeRule(const std::string& prefix, MergeRule rule) {
    for (auto& [known, existing] : MergeRules())
        if (known == prefix) {
            // Changed in place, so the prefix keeps its position in the search order.
            existing = rule;
            return;
        }
    MergeRules().emplace_back(prefix, rule);
}

bool LocalSaveData::MergeWithFile(SaveEntries& merged) {
    // Stands as the result wherever the file contributes nothing: after DeleteAll, with no file or
    // key, or once an unusable file has been moved aside.
    merged = m_dataBox;
    if (m_replaceFile) return true;
    SaveEntries onDisk;
    const SaveLoadResult result = SaveFile::Read(m_path, SaveFile::ConfiguredKey(), onDisk);
    if (result.status == SaveLoadStatus::Missing || result.status == SaveLoadStatus::NoKey) return true;
    if (!result.ok()) return KeepFileAside(SaveFile::BadPath(m_path), result.detail);
    if (auto version = onDisk.find(DATA_VERSION_KEY); version == onDisk.end() || version->second != DATA_VERSION_VALUE)
        return KeepFileAside(SaveFile::OldVersionPath(m_path), "another process wrote another data version");
    merged = onDisk;
    // A changed key no longer in the map was deleted here, so it leaves the result too. With a=1,
    // b=2 in the file, a set to 5 and b deleted here, the result is a=5. An unchanged key that the
    // file lacks is not brought back.
    for (const std::string& key : m_changedKeys) {
        if (auto mine = m_dataBox.find(key); mine != m_dataBox.end()) merged.insert_or_assign(key, mine->second);
        else merged.erase(key);
    }
    // The smallest int stands for an absent or non-numeric entry, so any greater number beats it
    // and two such entries leave the result alone.
    constexpr int NOT_A_NUMBER = std::numeric_limits<int>::min();
    const auto number = [](const SaveEntries& entries, const std::string& key) {
        auto it = entries.find(key);
        return it == entries.end() ? NOT_A_NUMBER : Utils::ParseInt(it->second, NOT_A_NUMBER);
    };
    // Both sides are needed. File 12 against 9 set here: the changed key made it 9, and the file's
    // pass restores 12. File 10 against an unchanged 15 here: the file's 10 was taken, and the
    // map's pass restores 15. A key removed with DeleteKey also returns if the file holds a number
    // for it.
    for (const SaveEntries* side : {&m_dataBox, &onDisk})
        for (const auto& [key, value] : *side)
            if (RuleFor(key) == MergeRule::Larger && number(*side, key) > number(merged, key)) merged.insert_or_assign(key, value);
    return true;
}

void LocalSaveData::DeleteFile() {
    const std::string path = instance() ? instance()->m_path : SaveFilePath();
    std::error_code ec;
    // A file that does not exist is no error: exists() then returns false with ec clear. If the
    // check itself fails, ec is set and logged below.
    if (std::filesystem::exists(path, ec)) std::filesystem::remove(path, ec);
    if (ec) engine::Log::Error("LocalSaveData.DeleteFile : " + ec.message());
}

void LocalSaveData::OnFocus(bool hasFocus) {
    // Phone systems may end an app in the background without a quit event, so losing focus has to
    // count as a save point.
    if (!hasFocus) Save();
}

void LocalSaveData::OnQuit() { Save(); }

// After a successful save in OnQuit the mark is clear and this returns at once; otherwise it is
// the last try.
void LocalSaveData::OnDestroy() { Save(); }

void LocalSaveData::OnUpdate() {
    // Frames are counted only while a retry is pending, so the next try comes at the 60th update
    // after a failure, about a second at 60 frames per second.
    if (m_retryPending && ++m_framesSinceTry >= RETRY_FRAMES) Save();
}

// iv is an output here and must be kept with the text, since decryption asks for it again. The key
// is fetched at each call, here and in the three wrappers below.
bool LocalSaveData::EncryptAesBase64(std::string_view text, std::string& iv, std::string& base64) {
    return SaveCrypto::EncryptAesBase64(SaveFile::ConfiguredKey(), text, iv, base64);
}

bool LocalSaveData::DecryptAesBase64(std::string_view base64, std::string_view iv, std::string& text) {
    return SaveCrypto::DecryptAesBase64(SaveFile::ConfiguredKey(), base64, iv, text);
}

bool LocalSaveData::EncryptAes(const Bytes& src, std::string& iv, Bytes& dst) {
    return SaveCrypto::EncryptAes(SaveFile::ConfiguredKey(), src, iv, dst);
}

bool LocalSaveData::DecryptAes(const Bytes& src, std::string_view iv, Bytes& dst) {
    return SaveCrypto::DecryptAes(SaveFile::ConfiguredKey(), src, iv, dst);
}

void RegisterUtilTypes() { engine::TypeRegistry::Instance().Register<LocalSaveData>("LocalSaveData"); }

}  // namespace KestrelLib
