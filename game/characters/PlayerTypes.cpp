#include "game/characters/PlayerTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/ball/CameraControl.h"
#include "game/ball/ShootLine.h"
#include "game/characters/CharacterBaseFields.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"

void RegisterPlayerTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    registry.Register<Player>("Player");
    registry.Register<PlayerManager>("PlayerManager");
    registry.Register<CameraControl>("CameraControl");
    registry.Register<ShootLine>("ShootLine");
}
