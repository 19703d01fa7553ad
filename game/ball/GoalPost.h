// GoalPost: the goal's aiming points (positions in the goal, set in the pitch scene) and its two
// posts, which tell a shot that went wide of them from one that went over the bar.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"

class GoalPost : public engine::Component {
public:
    // Settings (scene file).
    std::vector<engine::Ref<engine::Transform>> m_goalPointList;
    engine::Ref<engine::Transform> m_postL;  ///< the post on the left, seen from the attackers
    engine::Ref<engine::Transform> m_postR;

    const std::vector<engine::Ref<engine::Transform>>& goalPointList() const { return m_goalPointList; }

    /// True when `position` lies outside the posts, to the side (false without both posts).
    bool IsWide(engine::Vector3 position) const;
    /// True when `position` lies more than `depth` past the goal line, the line through the posts
    /// (false without both posts).
    bool IsPastGoalLine(engine::Vector3 position, float depth = 0.0f) const;
    /// The level direction from the pitch into the goal (zero without both posts).
    engine::Vector3 IntoGoal() const;

    static void Reflect(engine::TypeBuilder<GoalPost>& t);
};
