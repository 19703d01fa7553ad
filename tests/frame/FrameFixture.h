// A test engine with a headless 720 x 1280 device and the whole application frame built by the
// start-up code, with the save store writing into a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/scene/ProjectSettings.h"
#include "frame/InitializeSystem.h"
#include "frame/SystemManager.h"
#include "tests/support/EngineFixture.h"
#include "util/LocalSaveData.h"
#include "tests/support/TempPath.h"

namespace strike::test {

class FrameFixture : public EngineFixture {
protected:
    FrameFixture() : EngineFixture(Config()), m_device(*m_host->headless()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        m_dataDir = strike::test::TempPath("frame_" + name);
        std::filesystem::remove_all(m_dataDir);
        std::filesystem::create_directories(m_dataDir);
        m_device.SetPersistentDataPath(m_dataDir.string());
        KestrelLib::LocalSaveData::SetDataFolder(m_dataDir.string());
        engine::ProjectSettings settings;
        settings.settings["saveKey"] = "frame-tests-0123";  // 16 bytes, for the save store only
        engine::ProjectSettings::SetCurrent(settings);
        BaseSystem::InitializeSystem::ClearStartupSteps();
    }
    ~FrameFixture() override {
        // Objects go first, so the save store writes its last save before its folder is removed.
        for (auto& o : m_engine->objects())
            if (!o->transform()->parent()) m_engine->RequestDestroy(o.get());
        m_engine->FlushDestroyed();
        BaseSystem::InitializeSystem::ClearStartupSteps();
        KestrelLib::LocalSaveData::SetDataFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(m_dataDir, ignored);
    }
    /// A headless 720 x 1280 screen and scenes; nothing simulated or drawn.
    static engine::HostConfig Config() {
        engine::HostConfig config = engine::HostConfig::ScenesOnly(STRIKE_CONTENT_DIR);
        config.screen = engine::HostConfig::Screen::Headless;
        return config;
    }
    /// Builds the frame as the program's start-up does.
    void StartUp() { BaseSystem::InitializeSystem::RuntimeInitializeApplication(); }

    engine::HeadlessDevice& m_device;
    std::filesystem::path m_dataDir;
};

}  // namespace strike::test
