// GameStartControl: the start prompt, shown once the stage is set up and hidden at the first press.
#pragma once

#include "engine/core/Component.h"

class GameStartControl : public engine::Component {
public:
    /// Enables or disables every UI graphic on the prompt's object and its active children.
    void SetShow(bool isShow);
    /// Accepted and ignored.
    void SetEnable(bool /*isEnable*/) {}
};
