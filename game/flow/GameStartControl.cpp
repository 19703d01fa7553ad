#include "game/flow/GameStartControl.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

void GameStartControl::SetShow(bool isShow) {
    std::vector<engine::Graphic*> graphics;
    sceneObject()->GetComponentsInChildren(graphics, false);
    for (engine::Graphic* g : graphics) g->SetEnabled(isShow);
}
