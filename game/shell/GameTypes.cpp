/*
 * Runs the five per-area registration functions in turn, so a single call covers all of them.
 */
#include "game/shell/GameTypes.h"

#include "game/ball/BallTypes.h"
#include "game/characters/PlayerTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/hud/HudTypes.h"
#include "game/shell/ShellTypes.h"

void RegisterGameTypes() {
    RegisterFlowTypes();
    RegisterHudTypes();
    RegisterPlayerTypes();
    RegisterBallTypes();
    RegisterShellTypes();
}
