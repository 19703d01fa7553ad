/*
 * Drives StageLoader's field and stage loading tasks frame by frame on a test engine and checks
 * the numbers and scenes they leave behind. Most tests use scenes registered with empty builders,
 * so only the loading order matters; the last one reads the real project and its stage files. The
 * fixture creates the loader after registering the scenes, and tests then either run a task to its
 * end or step it by hand to look at the states in between.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/core/Log.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"
#include "game/flow/GameData.h"
#include "game/flow/StageLoader.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class StageLoaderTest : public strike::test::EngineFixture {
protected:
    void SetUp() override {
        // These builders add nothing to their scenes, so the loads need no content files. A test
        // that loads another name must register it here or expect an error.
        for (const char* name : {"Field_00", "Field_05", "Stage_02", "Stage_03", "Stage_10"})
            m_scenes->RegisterBuilder(name, [](Scene*) {});
        loader = StageLoader::Create();
    }
    /// Runs a loader task to its end; returns the frames it took.
    int Run(FrameTask task) {
        // The task takes its first step inside StartTask, so one that finishes there returns 0
        // frames.
        TaskHandle h = loader->StartTask(std::move(task));
        int frames = 0;
        // The limit turns a task that never finishes into a failed expectation below instead of a
        // hang.
        while (h.IsRunning() && frames < 30) {
            Step();
            ++frames;
        }
        EXPECT_FALSE(h.IsRunning());
        return frames;
    }
    StageLoader* loader = nullptr;
};

TEST_F(StageLoaderTest, SceneNamesHaveAtLeastTwoDigits) {
    EXPECT_EQ(StageLoader::GetFieldSceneName(0), "Field_00");
    EXPECT_EQ(StageLoader::GetFieldSceneName(5), "Field_05");
    EXPECT_EQ(StageLoader::GetStageSceneName(10), "Stage_10");
    // Two digits is a minimum width, not a limit: 5 is padded to 05, while 123 keeps its three
    // digits.
    EXPECT_EQ(StageLoader::GetStageSceneName(123), "Stage_123");
}

TEST_F(StageLoaderTest, CreateIsOnceAndSurvivesLoads) {
    // The fixture has already created the loader, so this second Create must hand back the same
    // object.
    EXPECT_EQ(StageLoader::Create(), loader);
    EXPECT_EQ(StageLoader::instance(), loader);
    EXPECT_TRUE(loader->sceneObject()->scene()->isSurviveScene());
    EXPECT_EQ(loader->sceneObject()->name(), "StageLoader");
    GameData* data = GameData::Create();
    EXPECT_EQ(GameData::Create(), data);
    // -1 means no input mode has been chosen yet, while the stage number starts at a valid 0.
    EXPECT_EQ(data->inputMode, -1);
    EXPECT_EQ(data->stageNo, 0);
    EXPECT_TRUE(data->isFirstStage);
}

TEST_F(StageLoaderTest, FirstLoadThenReplacingLoadUnloadsThePreviousStage) {
    Run(loader->Co_LoadField(0));
    // The field loaded just before must stay: field and stage are tracked separately, and loading
    // one doesn't unload the other.
    Run(loader->Co_LoadStage(2));
    EXPECT_EQ(loader->fieldNo(), 0);
    EXPECT_EQ(loader->stageNo(), 2);
    EXPECT_TRUE(loader->IsExistField(0));
    EXPECT_TRUE(loader->IsExistStage(2));

    // Stepped by hand rather than through Run, because the order of unload and load can only be
    // seen between frames.
    TaskHandle h = loader->StartTask(loader->Co_LoadStage(3));
    EXPECT_EQ(loader->stageNo(), 2);  // still unloading the old stage
    while (h.IsRunning()) {
        Step();
        if (loader->stageNo() == 3) {
            EXPECT_FALSE(loader->IsExistStage(2));  // gone before the new one loads
        }
    }
    EXPECT_TRUE(loader->IsExistStage(3));
    EXPECT_FALSE(loader->IsExistStage(2));
}

TEST_F(StageLoaderTest, AlreadyLoadedSceneServesAndResetForgetsNumbers) {
    // The scene is loaded directly through the scene manager, so the loader has no record of it
    // and must find it by name.
    ASSERT_TRUE(m_scenes->LoadSceneNow("Stage_10", true));
    int loadsBefore = m_scenes->loadCount();
    EXPECT_EQ(Run(loader->Co_LoadStage(10)), 0);  // ends in its first step
    EXPECT_EQ(loader->stageNo(), 10);
    EXPECT_EQ(m_scenes->loadCount(), loadsBefore);
    loader->ResetGame();
    EXPECT_EQ(loader->fieldNo(), -1);
    EXPECT_EQ(loader->stageNo(), -1);
}

TEST_F(StageLoaderTest, SceneMissingFromTheBuildEndsTheLoadWithAnError) {
    ProjectSettings s;
    // Only Field_00 is listed, so stage 42 is missing from the project whatever builders are
    // registered.
    s.scenes = {"Field_00"};
    ProjectSettings::SetCurrent(s);
    LogCapture log;
    Run(loader->Co_LoadStage(42));
    EXPECT_TRUE(log.Contains("\"Stage_42\" is not in the project's scene list", LogLevel::Error));
    // The number is taken even though the load failed, so stageNo alone doesn't prove that the
    // scene exists.
    EXPECT_EQ(loader->stageNo(), 42);
}

// The shipped content: the stage count is every stage file there is, and each stage's pitch is a
// pitch the project lists (the narrow pitch is used by some stages, the default by the rest).
TEST_F(StageLoaderTest, ShippedStagesAreCountedFromTheSceneListAndEachNamesAListedPitch) {
    std::string error;
    ASSERT_TRUE(ProjectSettings::Load(SceneFiles::ContentPath("project.json"), error)) << error;
    const int count = StageLoader::StageCount();
    // Probes stage numbers upward from 0 and stops at the first one without a file, so a gap in
    // the numbering would make this differ from the listed count.
    int files = 0;
    while (std::ifstream(SceneFiles::ContentPath("scenes/" + StageLoader::GetStageSceneName(files) + ".json")).good()) ++files;
    EXPECT_EQ(count, files);
    EXPECT_GE(count, 30);
    std::set<int> pitches;
    for (int stage = 0; stage < count; ++stage) {
        const int field = StageLoader::FieldOfStage(stage);
        pitches.insert(field);
        EXPECT_TRUE(ProjectSettings::Current().HasScene(StageLoader::GetFieldSceneName(field))) << StageLoader::GetStageSceneName(stage);
    }
    // Comparing the whole set demands that both pitches are used and that no stage names a third.
    EXPECT_EQ(pitches, (std::set<int>{0, 1}));
    EXPECT_EQ(StageLoader::FieldOfStage(count), 0) << "a stage without a file plays on pitch 0";
    // Must come last, since it replaces the loaded project; with no scenes listed the count is 0.
    ProjectSettings::SetCurrent({});
    EXPECT_EQ(StageLoader::StageCount(), 0);
}

}  // namespace
