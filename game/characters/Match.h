// Match: what the characters need from the attempt that the flow above them runs: the ball's view
// of it (MatchState) and, on top, the aim line, the play and input switches and the taking of the
// ball. The game manager implements it and registers it for its lifetime (MatchState::Current()
// then gives the same object).
#pragma once

#include "game/ball/PlayContext.h"

class CharacterBase;
class ShootLine;

class Match : public MatchState {
public:
    /// The scene's aim line (nullptr without one).
    virtual ShootLine* shootLine() const = 0;
    /// The stage is set up and on screen.
    virtual bool isPlayingGame() const = 0;
    virtual bool isGameOver() const = 0;
    /// Test switch: a new press kicks (instead of a release).
    virtual bool isInputTestMode() const = 0;
    /// The fixed camera without turning at the screen edge (input mode 1).
    virtual bool usesInput3Test() const = 0;

    /// Whether the ball is within the character's own receive distance, horizontally.
    virtual bool CanReceiveBall(const CharacterBase* chara) const = 0;
    /// A character takes the ball; false when refused.
    virtual bool ReceiveBall(CharacterBase* chara, bool isIgnoreDistance) = 0;
    /// Play starts (the first press of the stage).
    virtual void GameStart() = 0;
    /// Slow motion on or off while the player aims.
    virtual void SetEnableSlowMotion(bool isEnable) = 0;

    /// The registered match, or nullptr.
    static Match* Current();
    /// usesInput3Test() of the registered match; false when there is none.
    static bool IsInput3TestMode();
    /// Registers match (also as the MatchState), implemented by owner, until owner is gone.
    static void Register(engine::Component* owner, Match* match);
    /// Clears both registrations if owner made them.
    static void Unregister(const engine::Component* owner);
};
