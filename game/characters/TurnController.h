// TurnController: the one owner of the attackers' turn. A turn is three tasks, one at a time, run
// on the player manager: Idle (wait for a press, aim while the finger is down, kick on release),
// Shoot (kick animation, the runners start, the camera moves, the ball flies) and Wait (once the
// ball can be searched, idle team-mates go after it). A turn ends in one of three ways, reported
// here by the characters and the ball: a team-mate receives (a new turn starts for him), a goal,
// or a loss.
//
// Reports made while a task step runs (a running task's code is on the call stack) are applied
// once that outermost step has returned, still in the same frame and before any other task
// resumes; reports made outside any task step are applied at once. So the turn's tasks and the
// characters' runs are never stopped while their own code runs, and every report is applied
// exactly once, in the order made. Of the goal and loss reports only the first counts.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/ball/LossCause.h"

class CharacterBase;
class Player;
class PlayerManager;

class TurnController {
public:
    explicit TurnController(PlayerManager& players) : m_players(players) {}
    TurnController(const TurnController&) = delete;
    TurnController& operator=(const TurnController&) = delete;

    /// Starts a turn for the active attacker: the Idle task.
    void StartIdle();
    /// Starts the Wait task on its own (the ball is already under way).
    void StartWait();
    /// True while one of the turn's tasks runs.
    bool isRunning() const;
    /// True while the Idle task runs (the turn waits for the player's kick).
    bool isIdle() const { return m_idle.IsRunning(); }

    /// player has taken the ball: he becomes the active attacker and a new turn starts.
    void ReportReceive(Player* player);
    /// The ball crossed the goal line: the attempt is won.
    void ReportGoal();
    /// The attempt is lost, for this reason; takerName names the defender who took the ball
    /// ("" otherwise), takerIsKeeper tells whether he is the keeper.
    void ReportLoss(LossCause cause = LossCause::Unspecified, const std::string& takerName = {}, bool takerIsKeeper = false);

    /// Stops the turn's tasks and every attacker's actions (at once).
    void EndAction();
    /// Ends an aim in progress without kicking (the line hides, slow motion ends).
    void CancelAim();

private:
    enum class ReportKind { Receive, Goal, Loss };
    struct Report {
        ReportKind kind = ReportKind::Receive;
        engine::Ref<Player> receiver;
        LossCause cause = LossCause::Unspecified;
        std::string takerName;
        bool takerIsKeeper = false;
    };
    static constexpr std::size_t MAX_PENDING = 8;  // reports of one step; a real step makes one or two

    void Submit(ReportKind kind, Player* receiver, LossCause cause = LossCause::Unspecified,
                const std::string& takerName = {}, bool takerIsKeeper = false);
    static void ApplyPending(void* self);
    void Apply(const Report& report);
    void ApplyReceive(Player* player);

    engine::FrameTask Co_Idle();
    engine::FrameTask Co_Shoot(engine::Vector3 velocity);
    engine::FrameTask Co_Wait();

    PlayerManager& m_players;
    engine::TaskHandle m_idle;
    engine::TaskHandle m_shoot;
    engine::TaskHandle m_wait;
    std::array<Report, MAX_PENDING> m_pending;
    std::size_t m_pendingCount = 0;
    bool m_decided = false;  // a goal or a loss was reported
    bool m_ended = false;    // a goal or a loss was applied: no new turn starts
};
