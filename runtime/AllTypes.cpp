/*
 * Gathers the modules' registration functions into one call, engine modules first, then frame,
 * utilities, game and samples; a module with a registration function of its own needs a line here
 * before scene files can name its types.
 */
#include "runtime/AllTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiTypes.h"
#include "frame/FrameTypes.h"
#include "frame/SetLocalize.h"
#include "game/shell/GameTypes.h"
#include "game/flow/SceneFlowTypes.h"
#include "samples/SampleTypes.h"
#include "util/LocalSaveData.h"

namespace strike {

void RegisterAllTypes() {
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    engine::RegisterAnimTypes();
    RegisterFrameTypes();
    RegisterLocalizeTypes();
    KestrelLib::RegisterUtilTypes();
    RegisterGameTypes();
    RegisterSceneFlowTypes();
    RegisterSampleTypes();
}

}  // namespace strike
