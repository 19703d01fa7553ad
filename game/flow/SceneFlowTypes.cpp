/*
 * Binds each component class to a string in the shared type registry; scene files must use exactly
 * these strings.
 */
#include "game/flow/SceneFlowTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/flow/BootScene.h"
#include "game/flow/LogoScene.h"

void RegisterSceneFlowTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<Logo::LogoScene>("LogoScene");
    r.Register<Boot::BootScene>("BootScene");
}
