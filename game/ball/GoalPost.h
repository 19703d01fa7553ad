// GoalPost: the goal's aiming points (positions in the goal, set in the pitch scene).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistry.h"

class GoalPost : public engine::Component {
public:
    // Settings (scene file).
    std::vector<engine::Ref<engine::Transform>> m_goalPointList;

    const std::vector<engine::Ref<engine::Transform>>& goalPointList() const { return m_goalPointList; }

    static void Reflect(engine::TypeBuilder<GoalPost>& t);
};
