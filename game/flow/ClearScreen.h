// ClearScreen: the screen that plays a won attempt, as the game manager knows it. The screen
// itself (its stars, the saved progress, its buttons) lives with the shell above the flow.
#pragma once

#include "engine/core/Component.h"

class ClearScreen : public engine::Component {
public:
    /// Plays the screen unless it is already playing.
    virtual void GameClear() = 0;
};
