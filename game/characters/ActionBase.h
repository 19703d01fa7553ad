// ActionBase: the common base of the defenders' movement behaviours. It has no work of its own;
// a character collects the behaviours on its object and children at creation, and a defender
// with at least one is a moving character.
#pragma once

#include <string_view>

#include "engine/core/Component.h"

class ActionBase : public engine::Component {
public:
    ~ActionBase() override = default;

protected:
    /// Logs one error naming the scene, the object path and the setting ("Type.m_field"); the caller then leaves
    /// the behaviour idle. Called once, at creation (while the stage loads).
    void ReportSceneError(std::string_view field, std::string_view problem) const;
};
