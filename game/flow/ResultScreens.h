// ResultScreens: the screens that play the end of an attempt, as the game manager knows them. The
// screens themselves (their texts, buttons and waits) call back into the game manager for a retry
// or the next stage, so the game manager knows them only through these two bases.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "game/ball/LossCause.h"

/// The screen of a won attempt (its stars, the saved progress and its buttons live with the shell).
class ClearScreen : public engine::Component {
public:
    /// Plays the screen unless it is already playing.
    virtual void GameClear() = 0;
};

/// The screen of a lost attempt.
class LossScreen : public engine::Component {
public:
    /// Plays the screen for this cause; takerName names the defender who took the ball ("" otherwise).
    virtual void GameOver(LossCause cause = LossCause::Unspecified, const std::string& takerName = {},
                          bool takerIsKeeper = false) = 0;
};
