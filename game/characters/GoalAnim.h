// GoalAnim: marks a scene object of the goal animation in a stage; it has no fields and no work.
#pragma once

#include "engine/core/Component.h"

class GoalAnim : public engine::Component {};
