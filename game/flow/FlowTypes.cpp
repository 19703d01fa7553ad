/*
 * Ties text names to component classes in the engine's type registry, so that scene files can name
 * them; a type used there under one of these names needs this function to have run first.
 */
#include "engine/ui/Graphic.h"
#include "game/ball/Ball.h"
#include "game/ball/ShootLine.h"
#include "game/hud/BlinkImage.h"
#include "game/hud/PowerGauge.h"
#include "game/flow/FlowTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameOverControl.h"
#include "game/flow/GameStartControl.h"
#include "game/flow/ReviewManager.h"
#include "game/flow/StageLabel.h"
#include "game/flow/StageLoader.h"

void RegisterFlowTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<GameManager>("GameManager");
    r.Register<GameData>("GameData");
    r.Register<StageLoader>("StageLoader");
    r.Register<GameStartControl>("GameStartControl");
    r.Register<GameOverControl>("GameOverControl");
    // The name leaves out the namespace, so scene data says plain ReviewManager.
    r.Register<ProjectName::ReviewManager>("ReviewManager");
    r.Register<StageLabel>("StageLabel");
}
