// GameCues: the moments of play that sound, haptics and the attempt record react to (a kick, a
// pass received, a defender knocked away, the ball off the goal frame, a goal, the whistles, the
// tap that retries a lost attempt).
//
// Game code reports a cue with one call; listeners registered here hear it at once, in the
// order added. Reporting allocates nothing: the listener list is a fixed array. Main thread only.
#pragma once

namespace GameCues {

enum class GameCue : int {
    Kick = 0,          ///< the ball leaves an attacker's foot (pass or shot)
    PassReceived = 1,  ///< a team-mate takes a pass; the subject is that attacker
    KnockAway = 2,     ///< a charged ball knocks a defender away
    FrameHit = 3,      ///< the ball strikes the goal frame
    Goal = 4,          ///< the ball crosses the goal line
    WhistleStart = 5,  ///< the first press of the stage starts play
    WhistleEnd = 6,    ///< the attempt is lost
    Retry = 7,         ///< the player taps to play a lost attempt again
    Count = 8
};

class Listener {
public:
    virtual ~Listener() = default;
    /// `subject` identifies the object concerned (the receiving attacker), or is null.
    virtual void OnGameCue(GameCue cue, const void* subject) = 0;
};

inline constexpr int MAX_LISTENERS = 8;

/// Tells every listener; nothing when there is none.
void Emit(GameCue cue, const void* subject = nullptr);
/// Adds a listener (not owned) once; false when the list is full. It must be removed before it dies.
bool AddListener(Listener* listener);
void RemoveListener(Listener* listener);
/// Short lower-case name of a cue ("kick", "pass_received", ...), for logs and tests.
const char* Name(GameCue cue);

}  // namespace GameCues
