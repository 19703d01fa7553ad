// The logo and boot scene files load with every component type of the program registered, and
// run a few frames without an error.
#include <gtest/gtest.h>

#include "engine/anim/AnimTypes.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiTypes.h"
#include "frame/FrameTypes.h"
#include "frame/SetLocalize.h"
#include "game/shell/GameTypes.h"
#include "game/flow/SceneFlowTypes.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace strike::test {
namespace {

class FlowSceneFiles : public EngineFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // Both scenes are read from the real content folder, so the project settings come first. Types
    // are registered before any load because the files name components by string, and the cache is
    // cleared so that a scene parsed by an earlier test is not reused.
    FlowSceneFiles() {
        std::string error;
        EXPECT_TRUE(ProjectSettings::Load(SceneFiles::ContentPath("project.json"), error)) << error;
        RegisterPhysicsTypes();
        RegisterRenderTypes();
        RegisterUiTypes();
        RegisterAnimTypes();
        RegisterFrameTypes();
        RegisterLocalizeTypes();
        RegisterGameTypes();
        RegisterSceneFlowTypes();
        SceneFiles::ClearCache();
    }
};

TEST_P(FlowSceneFiles, LoadsAndRunsWithoutErrors) {
    // The capture starts before the load so that errors while building the scene count as well as
    // those from the frames.
    LogCapture log;
    ASSERT_TRUE(m_scenes->LoadSceneNow(GetParam(), false));
    Step(10);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.lines().empty() ? "" : log.lines().front().text);
    // Ten frames are far fewer than the logo's roughly five-second timeline, so the scene must
    // still be there.
    EXPECT_NE(m_scenes->FindScene(GetParam()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Scenes, FlowSceneFiles, ::testing::Values("Logo", "BootScene"));

}  // namespace
}  // namespace strike::test
