// The sample scene files load with every component type registered and run without errors.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/samples/SampleFixture.h"

namespace strike::test {
namespace {

// Loads each listed sample scene in a fresh engine, drags a pointer 120 pixels to the left across
// it and expects ten frames without an error in the log. The parameter is the scene's name.
class SampleScenes : public SampleFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(SampleScenes, LoadAndRunWithoutErrors) {
    // Opened before the load, so errors logged while the scene is being built count too.
    engine::LogCapture log;
    ASSERT_TRUE(m_scenes->LoadSceneNow(GetParam(), false));
    m_device.QueuePointerDown({360, 640});
    m_device.QueuePointerMove({300, 640});
    m_device.QueuePointerUp({240, 640});
    Step(10);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.lines().empty() ? "" : log.lines().front().text);
    EXPECT_NE(m_scenes->FindScene(GetParam()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SampleScenes,
                         ::testing::Values("SampleInput", "GLDrawTest", "SampleLocalSaveData", "BannerScrollViewTest"));

}  // namespace
}  // namespace strike::test
