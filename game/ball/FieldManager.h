// FieldManager: one per pitch scene; gives the rest of the game the goal post of the loaded pitch.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/scene/TypeRegistry.h"

class GoalPost;

class FieldManager : public engine::Component {
public:
    // Settings (scene file).
    engine::Ref<GoalPost> m_goalPost;

    /// The manager of the pitch loaded for the current attempt; nullptr when none.
    static FieldManager* instance() { return sm_instance.get(); }
    GoalPost* goalPost() const { return m_goalPost.get(); }

    void OnCreate() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<FieldManager>& t);

private:
    static engine::Ref<FieldManager> sm_instance;
};
