// FieldManager: one per pitch scene; gives the rest of the game the goal post of the loaded pitch,
// the point where the goal celebration appears and the box the ball stays in while it is in play.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"

class GoalPost;

class FieldManager : public engine::Component {
public:
    // Settings (scene file).
    engine::Ref<GoalPost> m_goalPost;
    engine::Ref<engine::Transform> m_goalEffectTf;  ///< parent of the goal celebration, in the goal mouth
    /// Corners of the playing area, world units: the walls' outer faces around the pitch, a little
    /// below its surface and up to the stadium's roof. A ball whose centre leaves it has gone over a
    /// wall or under the pitch and is out of play. Equal corners: no area, the ball is never out.
    engine::Vector3 m_playAreaMin;
    engine::Vector3 m_playAreaMax;

    /// The manager of the pitch loaded for the current attempt; nullptr when none.
    static FieldManager* instance() { return sm_instance.get(); }
    GoalPost* goalPost() const { return m_goalPost.get(); }
    engine::Transform* goalEffectTf() const { return m_goalEffectTf.get(); }
    /// True when `position` lies inside the playing area (always, without one).
    bool IsInPlay(engine::Vector3 position) const;

    void OnCreate() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<FieldManager>& t);

private:
    static engine::Ref<FieldManager> sm_instance;
};
