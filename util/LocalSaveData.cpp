/*
 * Keeps the key/value map in memory and moves it to and from one encrypted file. Creation seeds
 * the data-version entry and then loads; the result of the load decides whether the map is taken
 * over, reset, or left with just that entry. Edits go to the map and raise a changed mark, and the
 * engine's focus, quit and destroy callbacks all lead to Save, which does nothing without that
 * mark. A file that could not be read blocks writing until it has been moved aside.
 */
#include "util/LocalSaveData.h"

#include "engine/core/FloatChars.h"

#include <charconv>
#include <filesystem>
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
    // Read back through instance() because OnCreate is what registers the store.
    return instance();
}

std::string LocalSaveData::SaveFilePath() {
    std::string folder = sm_dataFolder;
    // Testing for a running engine first lets the path be worked out without one, as the static
    // DeleteFile may need. The file name begins with its own slash, so the folder is joined
    // without one: "." becomes "./where.bytes".
    if (folder.empty() && engine::Engine::HasCurrent())
        if (auto* device = engine::Engine::Current().FindSubsystem<engine::Device>()) folder = device->persistentDataPath();
    if (folder.empty()) folder.push_back('.');  // (an assignment of "." here trips g++ 12's -O3 string warnings)
    return folder + SAVEDATA_FILE_NAME;
}

void LocalSaveData::OnCreate() {
    // A second component leaves here before it has a path or any entries. Its callbacks still
    // arrive, and the m_inert test in Save stops them from writing.
    if (instance() && instance() != this) {
        engine::Log::Warning("LocalSaveData: a store already exists; this second one stays unused");
        m_inert = true;
        return;
    }
    sm_instance = this;
    m_path = SaveFilePath();
    // Has to come before Load: the branches for a missing key and for an unreadable file return
    // without touching the map, and this call is what gives them the data-version entry and the
    // changed mark.
    SetString(DATA_VERSION_KEY, DATA_VERSION_VALUE);
    Load();
}

void LocalSaveData::Load() {
    SaveEntries loaded;
    const SaveLoadResult result = SaveFile::Read(m_path, SaveFile::ConfiguredKey(), loaded);
    if (result.status == SaveLoadStatus::Missing) {
        // Reset saves at once, so when that write succeeds the next start finds a file and is no
        // longer a first open.
        Reset();
        m_isFirstOpen = true;
        return;
    }
    if (result.status == SaveLoadStatus::NoKey) {
        // Without a key nothing can be read or written: the file stays as it is.
        engine::Log::Warning("LocalSaveData: cannot load the save file, starting empty: " + result.detail);
        return;
    }
    if (!result.ok()) {
        // The store keeps only the data-version entry and stays marked changed; the unreadable
        // file is moved aside first, so the next save point cannot destroy what it holds.
        KeepUnreadableFileAside(result.detail);
        return;
    }
    m_dataBox = std::move(loaded);
    auto version = m_dataBox.find(DATA_VERSION_KEY);
    // Entries of another data version are discarded, not converted, and Reset saves straight away,
    // so the old file is normally replaced during loading.
    if (version == m_dataBox.end() || version->second != DATA_VERSION_VALUE) {
        Reset();
        return;
    }
    // Still marked changed from the data-version entry: the first save point rewrites the file
    // with a new IV.
    m_update = true;
}

void LocalSaveData::KeepUnreadableFileAside(const std::string& why) {
    std::string error;
    if (SaveFile::KeepAside(m_path, error)) {
        m_unreadableFileInPlace = false;
        engine::Log::Warning("LocalSaveData: cannot load the save file (" + why + "); kept it as " +
                             SaveFile::BadPath(m_path) + " and starting empty");
        return;
    }
    // Save reads this flag and tries the move again before it writes anything.
    m_unreadableFileInPlace = true;
    engine::Log::Error("LocalSaveData: cannot load the save file (" + why + ") and cannot keep it aside (" + error +
                       "); the store will not overwrite it");
}

void LocalSaveData::SetString(const std::string& key, const std::string& value) {
    if (!SaveFile::IsStorableKey(key)) {
        engine::Log::Warning("LocalSaveData.SetString: refused the key \"" + Printable(key) +
                             "\": keys must be UTF-8 text without \"=\" or a line feed");
        return;
    }
    if (!SaveFile::IsStorableValue(value)) {
        // The key has passed the test above, so it holds no line feed and can go into the warning
        // as it is.
        engine::Log::Warning("LocalSaveData.SetString: refused the value of \"" + key +
                             "\": values must be UTF-8 text without a line feed");
        return;
    }
    m_dataBox.insert_or_assign(key, value);
    // Set even when the new value equals the old one, so such a call still leads to a write at the
    // next save point.
    m_update = true;
}

void LocalSaveData::SetInt(const std::string& key, int value) { SetString(key, std::to_string(value)); }

void LocalSaveData::SetFloat(const std::string& key, float value) {
    char buffer[32];
    // Seven significant digits can round the value: 1234.5678f is stored as 1234.568. If the
    // conversion fails, the previous entry stays.
    auto [end, ec] = engine::FloatToChars(buffer, buffer + sizeof buffer, value, 7);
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
    if (m_dataBox.erase(key) != 0) m_update = true;
}

void LocalSaveData::DeleteAll() {
    // This removes the data-version entry too. If the map is saved in that state, the next load
    // finds no version and resets the store, so use Reset to empty a store that will be filled
    // again.
    m_dataBox.clear();
    m_update = true;
}

void LocalSaveData::Reset() {
    // The version entry is set after the clearing, which would otherwise remove it, and before the
    // save, so that the file carries it.
    DeleteAll();
    SetString(DATA_VERSION_KEY, DATA_VERSION_VALUE);
    Save();
}

void LocalSaveData::Save() {
    // The mark makes repeated save points cheap: after a successful save on quit, the one on
    // destruction writes nothing unless an edit came in between.
    if (m_inert || !m_update) return;
    std::string error;
    if (m_unreadableFileInPlace) {
        // Another try at moving the unreadable file aside; the save waits until it succeeds.
        if (!SaveFile::KeepAside(m_path, error)) {
            engine::Log::Warning("LocalSaveData: the save waits: the unreadable save file is still in place: " + error);
            return;
        }
        m_unreadableFileInPlace = false;
        engine::Log::Warning("LocalSaveData: kept the unreadable save file as " + SaveFile::BadPath(m_path));
    }
    if (!SaveFile::Write(m_path, SaveFile::ConfiguredKey(), m_dataBox, error)) {
        engine::Log::Warning("LocalSaveData: the save failed and will be retried at the next save point: " + error);
        return;
    }
    // Reached only after a successful write; the earlier returns leave the mark set, which is what
    // makes the next save point try again.
    m_update = false;
}

void LocalSaveData::DeleteFile() {
    // A live store keeps the path it was created with, even if SetDataFolder has been called
    // since, so that path is preferred over working out a new one.
    const std::string path = instance() ? instance()->m_path : SaveFilePath();
    std::error_code ec;
    // The error_code overloads report failure without throwing. A file that does not exist is no
    // error, so deleting twice logs nothing.
    if (std::filesystem::exists(path, ec)) std::filesystem::remove(path, ec);
    if (ec) engine::Log::Error("LocalSaveData.DeleteFile : " + ec.message());
}

void LocalSaveData::OnFocus(bool hasFocus) {
    if (!hasFocus) Save();
}

void LocalSaveData::OnQuit() { Save(); }

void LocalSaveData::OnDestroy() { Save(); }

// This and the three functions below ask for the configured key on each call, so they use the same
// key source as Load and Save.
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
