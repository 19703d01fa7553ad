/*
 * Keeps one GameData alive across scene loads: creation registers the instance and marks its
 * object to survive, destruction clears the registration.
 */
#include "game/flow/GameData.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

engine::Ref<GameData> GameData::sm_instance;

GameData* GameData::Create() {
    if (!sm_instance) {
        engine::SceneObject* object = engine::SceneObject::Create("GameData");
        // The return below relies on OnCreate having set sm_instance during this call.
        object->AddComponent<GameData>();
    }
    return sm_instance.get();
}

void GameData::OnCreate() {
    sm_instance = this;
    sceneObject()->engine().MarkSurviveLoads(sceneObject());
}

void GameData::OnDestroy() {
    // A newer instance may have replaced this one; its registration must stay.
    if (sm_instance.get() == this) sm_instance.Reset();
}

void GameData::Reflect(engine::TypeBuilder<GameData>& t) {
    t.Field("isFirstStage", &GameData::isFirstStage).Field("inputMode", &GameData::inputMode).Field("stageNo", &GameData::stageNo);
}
