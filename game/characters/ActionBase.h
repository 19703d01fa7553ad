// ActionBase: the common base of the defenders' movement behaviours. It has no work of its own;
// a character collects the behaviours on its object and children at creation, and a defender
// with at least one is a moving character.
#pragma once

#include "engine/core/Component.h"

class ActionBase : public engine::Component {
public:
    ~ActionBase() override = default;
};
