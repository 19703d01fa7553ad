// TurnController: the one owner of the attackers' turn. A turn is three tasks, one at a time, run
// on the player manager: Idle (wait for a press, aim while the finger is down, kick on release),
// Shoot (kick animation, the runners start, the camera moves, the ball flies) and Wait (once the
// ball can be searched, idle team-mates go after it). A turn ends when a team-mate receives (a
// new turn starts for him, reported here) or when the match decides the attempt (a goal or a
// loss; the match ends the turn with End() before it plays the outcome).
//
// Receives reported while a task step runs (a running task's code is on the call stack) are
// applied once that outermost step has returned, still in the same frame and before any other
// task resumes; receives reported outside any task step are applied at once. So the turn's tasks
// and the characters' runs are never stopped while their own code runs, and every receive is
// applied at most once, in the order made (none once the attempt is decided).
#pragma once

#include <array>
#include <cstddef>

#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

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
    /// The attempt is decided: the turn's tasks and every attacker's actions stop, and no later
    /// receive starts a turn. Called by the match outside any task step.
    void End();

    /// Stops the turn's tasks and every attacker's actions (at once).
    void EndAction();
    /// Ends an aim in progress without kicking (the line hides, slow motion ends).
    void CancelAim();

private:
    static constexpr std::size_t MAX_PENDING = 8;  // receives of one step; a real step makes one

    static void ApplyPending(void* self);
    void ApplyReceive(Player* player);

    engine::FrameTask Co_Idle();
    engine::FrameTask Co_Shoot(engine::Vector3 velocity);
    engine::FrameTask Co_Wait();

    PlayerManager& m_players;
    engine::TaskHandle m_idle;
    engine::TaskHandle m_shoot;
    engine::TaskHandle m_wait;
    std::array<engine::Ref<Player>, MAX_PENDING> m_pending;
    std::size_t m_pendingCount = 0;
    bool m_ended = false;  // the attempt was decided: no new turn starts
};
