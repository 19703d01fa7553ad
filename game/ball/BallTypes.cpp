/*
 * Ties each component class of the ball folder to the name under which scene files refer to it,
 * through the one shared type registry.
 */
#include "game/ball/BallTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/ball/AfterImageEffect.h"
#include "game/ball/AimMarks.h"
#include "game/ball/AfterImageManager.h"
#include "game/ball/Ball.h"
#include "game/ball/BallEffect.h"
#include "game/ball/CameraControl.h"
#include "game/ball/Crowd.h"
#include "game/ball/FieldManager.h"
#include "game/ball/GoalPost.h"
#include "game/ball/Nets.h"
#include "game/ball/OutOfPlayWall.h"
#include "game/ball/ShootLine.h"
#include "game/ball/SkyDome.h"

void RegisterBallTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    // The string, not the C++ identifier, is what a scene file holds, so renaming a class must
    // leave its string alone or existing scenes no longer match.
    registry.Register<Ball>("Ball");
    registry.Register<FieldManager>("FieldManager");
    registry.Register<GoalPost>("GoalPost");
    registry.Register<Nets>("Nets");
    registry.Register<OutOfPlayWall>("OutOfPlayWall");
    // NetData and Node have no header of their own name above; their definitions arrive through
    // the other includes.
    registry.Register<NetData>("NetData");
    registry.Register<Node>("Node");
    registry.Register<BallEffect>("BallEffect");
    registry.Register<AfterImageEffect>("AfterImageEffect");
    registry.Register<AfterImageManager>("AfterImageManager");
    registry.Register<CameraControl>("CameraControl");
    registry.Register<ShootLine>("ShootLine");
    registry.Register<AimMarks>("AimMarks");
    registry.Register<Crowd>("Crowd");
    registry.Register<SkyDome>("SkyDome");
}
