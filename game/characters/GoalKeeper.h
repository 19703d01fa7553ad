// GoalKeeper: marks a goalkeeper's scene object in a stage; it has no fields and no work.
#pragma once

#include "engine/core/Component.h"

class GoalKeeper : public engine::Component {};
