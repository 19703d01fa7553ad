// The fixture of the save store's tests: an engine, a private data folder, the test key.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/platform/HeadlessDevice.h"
#include "tests/support/EngineFixture.h"
#include "tests/util/SaveTestSupport.h"
#include "util/LocalSaveData.h"

namespace strike::test {

using KestrelLib::LocalSaveData;
using KestrelLib::SaveEntries;
using KestrelLib::SaveFile;

inline const SaveEntries VERSION_ONLY{{"DVK", "2020/09/07"}};

class SaveStoreTest : public EngineFixture {
protected:
    SaveStoreTest() : m_keys(TEST_KEY), m_device(*m_engine) { m_device.SetPersistentDataPath(m_folder.path()); }
    ~SaveStoreTest() override {
        SaveFile::BeforeCommitHook() = nullptr;
        // The store's last save point, while the key and the folder still exist.
        if (LocalSaveData* store = LocalSaveData::instance()) {
            engine::SceneObject::Destroy(store->sceneObject());
            m_engine->FlushDestroyed();
        }
    }

    /// Creates the store and runs a frame, after which it receives the app's notifications.
    LocalSaveData* CreateStore() {
        LocalSaveData* store = LocalSaveData::Create();
        Step(1);
        return store;
    }

    std::string SavePath() const { return m_folder.path() + "/where.bytes"; }
    /// The names in the data folder.
    std::set<std::string> FolderNames() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path()))
            names.insert(entry.path().filename().string());
        return names;
    }
    SaveEntries FileEntries(const std::string& key = TEST_KEY) {
        SaveEntries out;
        auto r = SaveFile::Read(SavePath(), key, out);
        EXPECT_TRUE(r.ok()) << r.detail;
        return out;
    }
    void WriteFile(const SaveEntries& entries, const std::string& key = TEST_KEY) {
        std::string error;
        ASSERT_TRUE(SaveFile::Write(SavePath(), key, entries, error)) << error;
    }
    /// Destroys the store's object now, which is a save point.
    void DestroyStore() {
        LocalSaveData* store = LocalSaveData::instance();
        ASSERT_NE(store, nullptr);
        engine::SceneObject::Destroy(store->sceneObject());
        m_engine->FlushDestroyed();
        ASSERT_EQ(LocalSaveData::instance(), nullptr);
    }

    TempFolder m_folder;
    SaveKeyScope m_keys;
    engine::HeadlessDevice m_device;
};

}  // namespace strike::test
