// GameManager: the flow controller of the scene "Game". It runs one attempt at one stage: loads
// the pitch and the stage, sets the attackers up, fades in and hands control to the player
// manager; marks the start of play, ends it by a goal or a lost ball, and leads to a retry or to
// the next stage. It owns the global time scale, its one writer (a pause beats the loss freeze
// beats hit stop beats slow motion beats normal speed; a pause or a freeze ends with the game
// manager), the input-mode flags and test switches, and it is the one place where a character
// takes the ball.
//
// A defender who wins the ball is the moment of the loss: play freezes on him for m_lossFreezeTime
// seconds of real time, the camera turns to him and closes in, and only then the loss screen
// plays. Other losses play their screen at once. A goal sets the attackers celebrating.
//
// An attempt ends once: the first of Goal() or GameOver() decides it and any later call of either
// does nothing (no screen, no report, no time-scale change). The decided outcome is played once no
// task step runs (at once outside any, else right after the running one, in the same frame), the
// attackers' turn ended first, so that no task is stopped while its own code runs.
//
// The ball and the characters below reach it only as the registered Match (their view of the
// attempt); flow code and tools use instance().
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/scene/Reflect.h"
#include "game/ball/LossCause.h"
#include "game/characters/Match.h"

class Ball;
class ShootLine;
class GameStartControl;
class LossScreen;
class ClearScreen;
class CharacterBase;

class GameManager : public engine::Component, public Match {
public:
    // Settings (scene file).
    int m_stageCount = 0;  ///< stages the next-stage flow cycles through; 0: every stage the content has
    int m_testStageNo = -1;
    bool m_isFixedCameraMode = false;
    bool m_isInput3TestMode = false;
    bool m_isInputTestMode = false;
    bool m_isBlowTestMode = false;
    bool m_isInvincible = false;
    float m_receiveDistance = 2.0f;
    engine::Ref<Ball> m_ball;
    engine::Ref<ShootLine> m_shootLine;
    engine::Ref<GameStartControl> m_gameStart;
    engine::Ref<LossScreen> m_gameOver;
    engine::Ref<ClearScreen> m_gameClear;
    float m_slowTimeScale = 0.5f;
    float m_hitStopTimeScale = 0.01f;
    float m_lossFreezeTime = 0.8f;  ///< real seconds play stands still on the defender who won the ball

    static GameManager* instance() { return sm_instance.get(); }
    /// True when there is no game manager.
    static bool isFixedCameraMode();
    /// False when there is no game manager.
    static bool isInput3TestMode();

    bool isInputTestMode() const override { return m_isInputTestMode; }
    bool isBlowTestMode() const override { return m_isBlowTestMode; }
    bool isInvincible() const { return m_isInvincible; }
    float receiveDistance() const { return m_receiveDistance; }
    Ball* ball() const override { return m_ball.get(); }
    ShootLine* shootLine() const override { return m_shootLine.get(); }
    bool isPlayingGame() const override { return m_isPlayingGame; }
    bool isGameStart() const override { return m_isGameStart; }
    bool isGameOver() const override { return m_isGameOver; }
    bool isGoal() const override { return m_isGoal; }
    bool usesFixedCamera() const override { return m_isFixedCameraMode; }
    bool usesInput3Test() const override { return m_isInput3TestMode; }
    bool isEnableSlowMotion() const { return m_isEnableSlowMotion; }
    bool isEnableHitStop() const { return m_isEnableHitStop; }
    bool isPaused() const { return m_isPaused; }
    /// True while play stands still on the defender who won the ball, before the loss screen.
    bool isLossFreeze() const { return m_isLossFreeze; }

    /// Play starts (first press of the stage): hides the start prompt, starts the defenders and
    /// sends the stage-started report.
    void GameStart() override;
    /// Whether the ball is within the character's own receive distance, horizontally.
    bool CanReceiveBall(const CharacterBase* chara) const override;
    /// A character takes the ball; false when refused (invincible defenders, out of reach, an
    /// attacker while a team-mate holds the ball).
    bool ReceiveBall(CharacterBase* chara, bool isIgnoreDistance) override;
    /// The ball's sweep met a defender: ReceiveBall(defender, true).
    void BallMetDefender(BallHolder* defender) override;
    /// The attempt is lost (played after the running task step, if any); the cause and the
    /// defender who took the ball are shown on the game-over screen.
    void GameOver(LossCause cause = LossCause::Unspecified, const std::string& takerName = {},
                  bool takerIsKeeper = false) override;
    /// Why the attempt was lost (Unspecified until a game over was played).
    LossCause lossCause() const { return m_lossCause; }
    /// The attempt is won (played after the running task step, if any).
    void Goal() override;
    void Retry();
    void Next();
    /// The player leaves the attempt under way (Retry or Stages from the pause menu): it is
    /// reported as finished and not completed, once ("attempt_abandoned" in the event log), and
    /// nothing later in it counts. Does nothing before play started or once the attempt is decided.
    void Abandon();
    /// Resets the stage loader and loads "BootScene" with no fade.
    void Retrun();
    void SetEnableSlowMotion(bool isEnable) override;
    void SetEnableHitStop(bool isEnable) override;
    /// Game time stops while paused (the pause menu) and resumes at the speed the rest asks for.
    void SetPaused(bool isPaused);
    /// Marks the stage as set up and on screen without loading it (for tests and tools that build
    /// a stage by hand).
    void SetPlayingGame() { m_isPlayingGame = true; }

    engine::FrameTask Co_SetupGame();
    engine::FrameTask Co_Retry();
    engine::FrameTask Co_Next();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<GameManager>& t);

private:
    struct Outcome {
        bool goal = false;
        LossCause cause = LossCause::Unspecified;
        std::string takerName;
        bool takerIsKeeper = false;
    };
    /// Records the first outcome and has it played once no task step runs; later ones do nothing.
    void Decide(Outcome outcome);
    static void PlayDecided(void* self);
    void PlayGameOver(const Outcome& outcome);
    void PlayGoal();
    /// The freeze on the defender who won the ball, then the loss screen.
    engine::FrameTask Co_LossMoment(CharacterBase* defender);
    void ApplyTimeScale();
    /// True once Goal or GameOver decided the attempt, or the player left it.
    bool isAttemptDecided() const { return m_isDecided || m_isAbandoned; }

    bool m_isPlayingGame = false;
    bool m_isGameStart = false;
    bool m_isGameOver = false;
    bool m_isGoal = false;
    bool m_isAbandoned = false;
    bool m_isDecided = false;  // Goal or GameOver came: the outcome is played or about to be
    Outcome m_outcome;
    LossCause m_lossCause = LossCause::Unspecified;
    bool m_isEnableSlowMotion = false;
    bool m_isEnableHitStop = false;
    bool m_isPaused = false;
    bool m_isLossFreeze = false;
    static engine::Ref<GameManager> sm_instance;
};
