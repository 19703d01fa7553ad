/*
 * Checks that settings reachable from anywhere, such as the content root, layer names, project
 * settings and analytics, last only as long as the engine they were set under. Nested blocks
 * create and destroy engines or hosts, and the values are read before, during and after. A Host is
 * built from a config, then LoadProject and Start are called in that order, each reporting failure
 * through a bool and an error string. The last test looks at teardown: components must still reach
 * the subsystems while the host is going away.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/EngineServices.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/host/Host.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/Device.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TempPath.h"

namespace {

using engine::AnalyticsService;
using engine::LayerMask;
using engine::ProjectSettings;
namespace SceneFiles = engine::SceneFiles;

// Changes one value in each of four services, marked with tag so a reader can tell which engine
// set it. Call it with an engine alive, so that the changes go when that engine does.
void SetEverything(const std::string& tag, AnalyticsService* analytics) {
    SceneFiles::SetContentRoot("root-" + tag);
    LayerMask::SetLayerName(8, "Layer-" + tag);
    ProjectSettings s;
    s.firstScene = "Scene-" + tag;
    ProjectSettings::SetCurrent(s);
    AnalyticsService::SetCurrent(analytics);
}

TEST(EngineServices, WhatAnEngineSetsGoesWithIt) {
    const std::string defaultRoot = SceneFiles::ContentRoot();
    // Declared ahead of the engines so they outlive them: Current returns these very objects, not
    // copies, as the address comparisons show.
    engine::DesktopAnalytics outerService, innerService;
    {
        engine::Engine outer;
        SetEverything("outer", &outerService);
        {
            engine::Engine inner;  // starts from the outer engine's services
            EXPECT_EQ(SceneFiles::ContentRoot(), "root-outer");
            EXPECT_EQ(LayerMask::NameToLayer("Layer-outer"), 8);
            SetEverything("inner", &innerService);
            EXPECT_EQ(ProjectSettings::Current().firstScene, "Scene-inner");
            EXPECT_EQ(&AnalyticsService::Current(), &innerService);
        }
        // The inner engine's changes went with it.
        EXPECT_EQ(SceneFiles::ContentRoot(), "root-outer");
        EXPECT_EQ(LayerMask::LayerToName(8), "Layer-outer");
        EXPECT_EQ(ProjectSettings::Current().firstScene, "Scene-outer");
        EXPECT_EQ(&AnalyticsService::Current(), &outerService);
    }
    // And the outer engine's: the next engine starts from the untouched defaults.
    engine::Engine next;
    EXPECT_EQ(SceneFiles::ContentRoot(), defaultRoot);
    // -1 is the answer for a name no layer has, so the name set for layer 8 is gone.
    EXPECT_EQ(LayerMask::NameToLayer("Layer-outer"), -1);
    EXPECT_EQ(LayerMask::LayerToName(0), "Default");
    EXPECT_TRUE(ProjectSettings::Current().firstScene.empty());
    EXPECT_NE(&AnalyticsService::Current(), &outerService);
}

TEST(Host, ReadsTheShippedProjectIntoItsOwnEngineOnly) {
    {
        engine::Host host(engine::HostConfig::Simulation(STRIKE_CONTENT_DIR));
        std::string error;
        // ASSERT rather than EXPECT, because the checks below mean nothing without a loaded and
        // started project.
        ASSERT_TRUE(host.LoadProject(error)) << error;
        ASSERT_TRUE(host.Start(error)) << error;
        const ProjectSettings& settings = ProjectSettings::Current();
        EXPECT_TRUE(settings.HasScene(settings.firstScene)) << settings.firstScene;
        EXPECT_TRUE(settings.HasScene("Game"));
        EXPECT_FALSE(settings.GetString("saveKey").empty());
        EXPECT_GE(LayerMask::NameToLayer("Field"), 1);
        EXPECT_EQ(SceneFiles::ContentRoot(), STRIKE_CONTENT_DIR);
        EXPECT_EQ(&AnalyticsService::Current(), &host.analytics());
    }
    EXPECT_EQ(LayerMask::NameToLayer("Field"), -1);
    EXPECT_FALSE(ProjectSettings::Current().HasScene("Game"));
}

TEST(Host, AMissingOrBrokenProjectFileIsAnErrorNamingIt) {
    const std::filesystem::path dir = strike::test::TempPath("host_broken_project");
    std::filesystem::create_directories(dir / "broken");
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // host reads it. It is valid JSON, but firstScene "B" is not among the scenes, which hold just
    // "A".
    std::ofstream(dir / "broken/project.json") << R"({"scenes": ["A"], "firstScene": "B"})";
    // The "missing" folder is never created, so that pass has no project file at all.
    for (const char* sub : {"missing", "broken"}) {
        engine::Host host(engine::HostConfig::Simulation((dir / sub).string()));
        std::string error;
        EXPECT_FALSE(host.LoadProject(error)) << sub;
        EXPECT_NE(error.find("project.json"), std::string::npos) << error;
    }
}

/// Reaches the device, physics and scene manager when it goes, as game components do.
class ReachesSubsystemsOnDestroy : public engine::Component {
public:
    // Static because the component is already gone when the test reads it.
    static inline int reached = 0;
    void OnDestroy() override {
        // The width matches the 360 set in the test's config, which shows that this is the host's
        // own device and not a default one. The loadCount comparison is there to make a call on
        // the scene manager. The result is 1 if all three hold, else 0.
        reached = engine::Device::Current().state().screenSize.x == 360.0f && engine::PhysicsWorld::Current() &&
                  engine::SceneManager::Current().loadCount() >= 0;
    }
};

TEST(Host, ObjectsGoWhileTheWholeStackStillExists) {
    // The value is static and would otherwise carry over when the test is repeated in one process.
    ReachesSubsystemsOnDestroy::reached = 0;
    {
        engine::HostConfig config = engine::HostConfig::Simulation(STRIKE_CONTENT_DIR);
        config.screenSize = {360, 640};
        // Nothing in the test creates "nested", so finding it later shows that the host did.
        config.dataFolder = (std::filesystem::path(strike::test::TempPath("host_data")) / "nested").string();
        engine::Host host(config);
        std::string error;
        ASSERT_TRUE(host.LoadProject(error) && host.Start(error)) << error;
        EXPECT_TRUE(std::filesystem::is_directory(config.dataFolder));
        EXPECT_EQ(host.device().persistentDataPath(), config.dataFolder);
        engine::SceneObject* survivor = engine::SceneObject::Create("Survivor");
        survivor->AddComponent<ReachesSubsystemsOnDestroy>();
        // Keeps a scene load from taking the object early, so that OnDestroy runs during the
        // host's own teardown at the closing brace.
        host.engine().MarkSurviveLoads(survivor);
        host.engine().Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(ReachesSubsystemsOnDestroy::reached, 1);
}

}  // namespace
