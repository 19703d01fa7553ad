// GameData: the small record that survives scene loads: the stage to play next, the input mode
// chosen in the boot menu, and whether the first stage is still to come.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/scene/Reflect.h"

class GameData : public engine::Component {
public:
    bool isFirstStage = true;  ///< cleared by the first stage set-up
    int inputMode = -1;        ///< 0, 1 or 2 from the boot menu; -1 = none chosen
    int stageNo = 0;           ///< number of the stage to play next

    /// The current instance, or nullptr.
    static GameData* instance() { return sm_instance.get(); }
    /// Creates the persistent object "GameData" with this component once; returns the instance.
    static GameData* Create();

    void OnCreate() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<GameData>& t);

private:
    static engine::Ref<GameData> sm_instance;
};
