#include "game/ball/BallTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/ball/AfterImageEffect.h"
#include "game/ball/AfterImageManager.h"
#include "game/ball/Ball.h"
#include "game/ball/BallEffect.h"
#include "game/ball/FieldManager.h"
#include "game/ball/GoalPost.h"
#include "game/ball/Nets.h"
#include "game/characters/Enemy.h"
#include "game/characters/EnemyManager.h"
#include "game/characters/GoalAnim.h"
#include "game/characters/GoalKeeper.h"
#include "game/characters/Idle.h"
#include "game/characters/MoveStraight.h"
#include "game/characters/MoveStraightPositions.h"
#include "game/characters/MoveTowardBall.h"
#include "game/characters/RotateAround.h"

void RegisterBallTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    registry.Register<Ball>("Ball");
    registry.Register<FieldManager>("FieldManager");
    registry.Register<GoalPost>("GoalPost");
    registry.Register<Nets>("Nets");
    registry.Register<NetData>("NetData");
    registry.Register<Node>("Node");
    registry.Register<BallEffect>("BallEffect");
    registry.Register<AfterImageEffect>("AfterImageEffect");
    registry.Register<AfterImageManager>("AfterImageManager");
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
