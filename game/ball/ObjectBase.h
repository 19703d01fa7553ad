// ObjectBase: the minimal base of a movable game object that characters can hold (the ball).
#pragma once

#include "engine/core/Component.h"

class ObjectBase : public engine::Component {
public:
    /// Height of the object's centre above its root when it rests on the ground, world units.
    virtual float groundHeight() const { return 0.0f; }
};
