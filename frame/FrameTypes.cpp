/*
 * Ties each component class to the string name it is registered under in the shared type registry,
 * one Register call per type.
 */
#include "frame/FrameTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "frame/DebugPrint.h"
#include "frame/OverrideSprite.h"
#include "frame/SafeAreaPadding.h"

void RegisterFrameTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    registry.Register<BaseSystem::SafeAreaPadding>("SafeAreaPadding");
    registry.Register<DebugPrint>("DebugPrint");
    registry.Register<OverrideSprite>("OverrideSprite");
}
