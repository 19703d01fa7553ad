/*
 * Keeps one shared link to the pitch's manager, set at creation and cleared at destruction, and
 * tests points against the playing box.
 */
#include "game/ball/FieldManager.h"

#include "game/ball/GoalPost.h"
#include "engine/scene/TypeRegistry.h"

engine::Ref<FieldManager> FieldManager::sm_instance;

void FieldManager::OnCreate() { sm_instance = this; }

void FieldManager::OnDestroy() {
    // Another manager may have taken the link since; it is then left alone.
    if (sm_instance.get() == this) sm_instance = nullptr;
}

bool FieldManager::IsInPlay(engine::Vector3 p) const {
    const engine::Vector3& lo = m_playAreaMin;
    const engine::Vector3& hi = m_playAreaMax;
    if (lo == hi) return true;
    // The faces of the box count as inside.
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

void FieldManager::Reflect(engine::TypeBuilder<FieldManager>& t) {
    t.Field("m_goalPost", &FieldManager::m_goalPost)
        .Field("m_goalEffectTf", &FieldManager::m_goalEffectTf)
        .Field("m_playAreaMin", &FieldManager::m_playAreaMin)
        .Field("m_playAreaMax", &FieldManager::m_playAreaMax);
}
