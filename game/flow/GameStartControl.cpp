/*
 * Shows or hides the start prompt by enabling its graphics, and picks the key of its aim hint at
 * creation from the input mode in GameData.
 */
#include "game/flow/GameStartControl.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "frame/SetLocalize.h"
#include "game/flow/GameData.h"

const char* GameStartControl::AimHintKey(int inputMode) {
    switch (inputMode) {
        case 0: return "MODE_STEER_HINT";
        case 2: return "MODE_POINT_HINT";
        default: return "HINT_AIM";
    }
}

void GameStartControl::OnCreate() {
    // The label fills itself from its key on its first frame, after this.
    const GameData* data = GameData::instance();
    // Without a GameData the mode counts as -1, which takes the default case and gives HINT_AIM,
    // as mode 1 does.
    if (BaseSystem::SetLocalize* hint = m_aimHint.get()) hint->m_textId = AimHintKey(data ? data->inputMode : -1);
}

void GameStartControl::SetShow(bool isShow) {
    sceneObject()->ForEachComponentInChildren<engine::Graphic>([&](engine::Graphic* g) { g->SetEnabled(isShow); });
}

void GameStartControl::Reflect(engine::TypeBuilder<GameStartControl>& t) { t.Field("m_aimHint", &GameStartControl::m_aimHint); }
