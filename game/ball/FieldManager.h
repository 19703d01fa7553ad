// FieldManager: one per pitch scene; gives the rest of the game the goal post of the loaded pitch
// and the point where the goal celebration appears.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistry.h"

class GoalPost;

class FieldManager : public engine::Component {
public:
    // Settings (scene file).
    engine::Ref<GoalPost> m_goalPost;
    engine::Ref<engine::Transform> m_goalEffectTf;  ///< parent of the goal celebration, in the goal mouth

    /// The manager of the pitch loaded for the current attempt; nullptr when none.
    static FieldManager* instance() { return sm_instance.get(); }
    GoalPost* goalPost() const { return m_goalPost.get(); }
    engine::Transform* goalEffectTf() const { return m_goalEffectTf.get(); }

    void OnCreate() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<FieldManager>& t);

private:
    static engine::Ref<FieldManager> sm_instance;
};
