/*
 * Ties component classes to the names by which scene files ask for them, in one function that
 * fills the shared type registry.
 */
#include "game/characters/PlayerTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/characters/BlobShadows.h"
#include "game/characters/DefenderIntents.h"
#include "game/characters/CharacterBaseFields.h"
#include "game/characters/Enemy.h"
#include "game/characters/EnemyManager.h"
#include "game/characters/GoalAnim.h"
#include "game/characters/GoalKeeper.h"
#include "game/characters/Idle.h"
#include "game/characters/MoveStraight.h"
#include "game/characters/MoveStraightPositions.h"
#include "game/characters/MoveTowardBall.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"
#include "game/characters/RotateAround.h"

// Has to run before a scene that uses these names is loaded. A new component type of this folder
// needs its own entry here to be found by name.
void RegisterPlayerTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    // The template argument picks the class and the string is the scene file's key, so a renamed
    // class keeps its old string as long as existing scenes use it.
    registry.Register<BlobShadows>("BlobShadows");
    registry.Register<DefenderIntents>("DefenderIntents");
    registry.Register<Player>("Player");
    registry.Register<PlayerManager>("PlayerManager");
    registry.Register<Enemy>("Enemy");
    registry.Register<EnemyManager>("EnemyManager");
    registry.Register<GoalKeeper>("GoalKeeper");
    registry.Register<GoalAnim>("GoalAnim");
    registry.Register<Idle>("Idle");
    registry.Register<MoveStraight>("MoveStraight");
    registry.Register<MoveStraightPositions>("MoveStraightPositions");
    registry.Register<MoveTowardBall>("MoveTowardBall");
    registry.Register<RotateAround>("RotateAround");
}
