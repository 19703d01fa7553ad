/*
 * Swaps the pitch and stage scenes of an attempt and works out their names. Each load first
 * unloads the scene its stored number names, then stores the new number, then waits frame by frame
 * until the scene is in. The numbers are the only record of what to unload, so resetting them
 * leaves the scenes themselves untouched. The static helpers read the project's scene list and the
 * stage files and need no instance.
 */
#include "game/flow/StageLoader.h"

#include <cstdio>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"

engine::Ref<StageLoader> StageLoader::sm_instance;

namespace {
std::string NumberedName(const char* prefix, int no) {
    // The number in decimal with at least two digits ("Field_00", "Stage_123").
    char digits[16];
    // The width is a minimum: 3 gives "03" and 123 gives "123". The buffer holds any 32-bit int
    // with its sign.
    std::snprintf(digits, sizeof digits, "%02d", no);
    return std::string(prefix) + digits;
}
}  // namespace

StageLoader* StageLoader::Create() {
    if (!sm_instance) engine::SceneObject::Create("StageLoader")->AddComponent<StageLoader>();
    // OnCreate sets sm_instance while the component is added, which is what makes this return the
    // new loader.
    return sm_instance.get();
}

void StageLoader::OnCreate() {
    sm_instance = this;
    sceneObject()->engine().MarkSurviveLoads(sceneObject());
}

void StageLoader::OnDestroy() {
    // Only the registered loader clears the reference, so destroying another one leaves it in
    // place.
    if (sm_instance.get() == this) sm_instance.Reset();
}

void StageLoader::ResetGame() {
    m_fieldNo = -1;
    m_stageNo = -1;
}

int StageLoader::StageCount() {
    const engine::ProjectSettings& project = engine::ProjectSettings::Current();
    // Stops at the first gap: Stage_00, Stage_01 and Stage_03 count as 2.
    int count = 0;
    while (project.HasScene(GetStageSceneName(count))) ++count;
    return count;
}

int StageLoader::FieldOfStage(int stageNo) {
    nlohmann::json doc;
    std::string error;
    if (!engine::SceneFiles::ReadJsonFile(engine::SceneFiles::ContentPath("scenes/" + GetStageSceneName(stageNo) + ".json"), doc, error))
        return 0;
    auto it = doc.is_object() ? doc.find("field") : doc.end();
    if (it == doc.end()) return 0;
    // The type is tested first because get throws on a value that is not a number. 2.0 is refused
    // too, being stored as a float.
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 99) {
        // Not the first pitch in silence: the stage names a pitch the game cannot read.
        engine::Log::Error("scenes/" + GetStageSceneName(stageNo) + ".json: field \"field\": expected a pitch number from 0 to 99, found " +
                           it->dump());
        return 0;
    }
    return it->get<int>();
}

std::string StageLoader::GetFieldSceneName(int no) { return NumberedName("Field_", no); }
std::string StageLoader::GetStageSceneName(int no) { return NumberedName("Stage_", no); }

bool StageLoader::IsExistScene(const std::string& name) const {
    return engine::SceneManager::Current().FindScene(name) != nullptr;
}

engine::FrameTask StageLoader::Co_LoadField(int no) {
    // The unload builds its scene name from m_fieldNo, so it must finish before the new number is
    // stored. Going from pitch 0 to 2 removes Field_00, passes through -1 and then loads Field_02.
    // Asking for the current pitch reloads it.
    if (m_fieldNo >= 0) co_await Co_UnloadField();
    m_fieldNo = no;
    std::string name = GetFieldSceneName(no);
    // Still true after the step above when the number was reset to -1 while the scene stayed
    // loaded; that scene is then reused as it is.
    if (IsExistScene(name)) co_return;
    // A scene missing from the build ends the operation with an error (logged by the scene
    // manager), so the load never waits forever.
    engine::AsyncOperation op = engine::SceneManager::Current().LoadSceneAdditiveAsync(name);
    while (!op.isDone()) co_await engine::NextFrame{};
}

engine::FrameTask StageLoader::Co_LoadStage(int no) {
    if (m_stageNo >= 0) co_await Co_UnloadStage();
    // Stored before the load starts, so stageNo() already gives the new stage while its scene is
    // coming in, and keeps it if the load fails.
    m_stageNo = no;
    std::string name = GetStageSceneName(no);
    if (IsExistScene(name)) co_return;
    engine::AsyncOperation op = engine::SceneManager::Current().LoadSceneAdditiveAsync(name);
    while (!op.isDone()) co_await engine::NextFrame{};
}

engine::FrameTask StageLoader::Co_UnloadField() {
    engine::AsyncOperation op = engine::SceneManager::Current().UnloadSceneAsync(GetFieldSceneName(m_fieldNo));
    while (!op.isDone()) co_await engine::NextFrame{};
    m_fieldNo = -1;
}

engine::FrameTask StageLoader::Co_UnloadStage() {
    engine::AsyncOperation op = engine::SceneManager::Current().UnloadSceneAsync(GetStageSceneName(m_stageNo));
    while (!op.isDone()) co_await engine::NextFrame{};
    // Cleared only once the unload is done, since the scene name above comes from this number.
    m_stageNo = -1;
}
