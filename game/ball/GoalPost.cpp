/*
 * Exposes m_goalPointList to the scene loader under its field name.
 */
#include "game/ball/GoalPost.h"

void GoalPost::Reflect(engine::TypeBuilder<GoalPost>& t) { t.Field("m_goalPointList", &GoalPost::m_goalPointList); }
