/*
 * Makes the manager reachable through sm_instance from creation until destruction.
 */
#include "game/ball/FieldManager.h"

#include "game/ball/GoalPost.h"

engine::Ref<FieldManager> FieldManager::sm_instance;

void FieldManager::OnCreate() { sm_instance = this; }

void FieldManager::OnDestroy() {
    // A later manager may have replaced this one, and its entry must stay.
    if (sm_instance.get() == this) sm_instance = nullptr;
}

void FieldManager::Reflect(engine::TypeBuilder<FieldManager>& t) {
    t.Field("m_goalPost", &FieldManager::m_goalPost).Field("m_goalEffectTf", &FieldManager::m_goalEffectTf);
}
