// StageLoader: adds the content of one attempt to the scene "Game": one pitch scene
// ("Field_{0:00}") and one stage scene ("Stage_{0:00}"), each loaded additively, replacing the
// previous one of its kind. Persistent; the game manager drives it.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"

class StageLoader : public engine::Component {
public:
    static StageLoader* instance() { return sm_instance.get(); }
    /// Creates the persistent object "StageLoader" with this component once; returns the instance.
    static StageLoader* Create();

    int fieldNo() const { return m_fieldNo; }
    int stageNo() const { return m_stageNo; }
    /// Forgets both loaded numbers (the next load unloads nothing).
    void ResetGame();
    /// Sets the numbers directly (the retry flow sets both to -1).
    void SetFieldNo(int no) { m_fieldNo = no; }
    void SetStageNo(int no) { m_stageNo = no; }

    bool IsExistField(int no) const { return IsExistScene(GetFieldSceneName(no)); }
    bool IsExistStage(int no) const { return IsExistScene(GetStageSceneName(no)); }

    /// Loads pitch `no` additively, unloading the current pitch first; ends when it is in (or when
    /// a scene of that name is already loaded). A scene missing from the build ends the load with
    /// an error in the log.
    engine::FrameTask Co_LoadField(int no);
    engine::FrameTask Co_LoadStage(int no);

    /// Number of stages the game has: Stage_00, Stage_01, ... as long as the project's scene list
    /// names them without a gap (0 when it names no Stage_00).
    static int StageCount();
    /// Pitch number a stage plays on: the stage file's top-level "field" (a whole number from 0),
    /// or 0 when it names none or the file cannot be read.
    static int FieldOfStage(int stageNo);

    static std::string GetFieldSceneName(int no);
    static std::string GetStageSceneName(int no);

    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::FrameTask Co_UnloadField();
    engine::FrameTask Co_UnloadStage();
    bool IsExistScene(const std::string& name) const;

    int m_fieldNo = -1;
    int m_stageNo = -1;
    static engine::Ref<StageLoader> sm_instance;
};
