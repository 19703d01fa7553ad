/*
 * Registers the flow, HUD, player and ball types through one call, in that order.
 */
#include "game/GameTypes.h"

#include "game/ball/BallTypes.h"
#include "game/characters/PlayerTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/hud/HudTypes.h"

void RegisterGameTypes() {
    RegisterFlowTypes();
    RegisterHudTypes();
    RegisterPlayerTypes();
    RegisterBallTypes();
}
