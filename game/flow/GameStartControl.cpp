/*
 * Shows or hides the start prompt by enabling or disabling the graphics found from its object
 * downwards.
 */
#include "game/flow/GameStartControl.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

void GameStartControl::SetShow(bool isShow) {
    sceneObject()->ForEachComponentInChildren<engine::Graphic>([&](engine::Graphic* g) { g->SetEnabled(isShow); });
}
