/*
 * Judges points against the goal by projecting them on vectors taken from the posts' current world
 * positions.
 */
#include "game/ball/GoalPost.h"
#include "engine/scene/TypeRegistry.h"

using engine::Vector3;

bool GoalPost::IsWide(Vector3 p) const {
    if (!m_postL || !m_postR) return false;
    Vector3 a = m_postL->position(), b = m_postR->position();
    a.y = b.y = p.y = 0.0f;
    const Vector3 across = b - a;
    // With posts at x = -2 and x = 2, a point at x = 3 gives 5 * 4 / 16 = 1.25, which is wide.
    const float along = Vector3::Dot(p - a, across) / Vector3::Dot(across, across);
    return along < 0.0f || along > 1.0f;
}

Vector3 GoalPost::IntoGoal() const {
    if (!m_postL || !m_postR) return {};
    // The cross product with up drops any height difference of the posts.
    return Vector3::Cross(m_postR->position() - m_postL->position(), Vector3::Up()).Normalized();
}

bool GoalPost::IsPastGoalLine(Vector3 p, float depth) const {
    if (!m_postL || !m_postR) return false;
    return Vector3::Dot(p - m_postL->position(), IntoGoal()) > depth;
}

void GoalPost::Reflect(engine::TypeBuilder<GoalPost>& t) {
    t.Field("m_goalPointList", &GoalPost::m_goalPointList).Field("m_postL", &GoalPost::m_postL).Field("m_postR", &GoalPost::m_postR);
}
