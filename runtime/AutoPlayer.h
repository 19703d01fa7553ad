// AutoPlayer: a simple player for demos, soak runs and benchmarks. It plays the fixed-camera
// input mode in which a sideways drag sets the heading from the attacker's initial heading and a
// vertical drag sets the power: for every turn it works out the drag that faces the next
// team-mate (or a point in the goal, for the last attacker) and kicks hard enough for the pass
// to land near the receiver. On a result screen it taps once the prompt blinks. After the last
// stage the ending screen leads back to the stages, where it picks the first stage again, so a
// long run plays every stage over and over.
//
// A stage with a stored solution is played by that solution first (SolutionPlayer).
//
// It only produces pointer input (Device::InjectPointer); the game sees what a finger would do.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "runtime/SolutionPlayer.h"

namespace engine {
class Device;
}
class StageSelect;

namespace strike {

class AutoPlayer {
public:
    /// Input mode the autoplayer plays (fixed camera, drag-set heading).
    static constexpr int INPUT_MODE = 1;

    /// Called once per frame before the frame runs; injects the pointer action of this frame.
    void Update(engine::Device& device);

    /// With false, plays every stage by its own aiming and never by a stored solution (its own
    /// aiming loses now and then, so a run goes through kicks, receives, losses and retries).
    void SetUseSolutions(bool use) { m_useSolutions = use; }

    int turnsPlayed() const { return m_turns; }
    /// Stages cleared by their stored solution.
    int solutionGoals() const { return m_solutions.goals(); }

    /// A press now would start aiming: the stage is on, the attempt undecided, the active attacker
    /// waits for a press, no camera change runs and the ball is still.
    static bool ReadyForTurn();

private:
    enum class Phase { Waiting, Pressing, Dragging, Releasing, AfterKick, Tapping };
    bool ComputeDrag(engine::Vector2& drag) const;
    /// Where a tap goes on a screen between stages: the ending's way back to the stages, or the
    /// first stage's tile on the stage select, else the middle of the screen (a result screen).
    engine::Vector2 TapPosition(engine::Vector2 screen) const;
    /// Taps the position every 30 frames (a press, and its release two frames later), or drags
    /// the stage grid back to its first row while that is scrolled out of view.
    void TapNowAndThen(engine::Device& device, engine::Vector2 at);
    static StageSelect* ShownStageSelect();

    Phase m_phase = Phase::Waiting;
    int m_frames = 0;        // frames in the current phase
    int m_idleFrames = 0;    // frames the game has been ready for a turn
    int m_turns = 0;
    engine::Vector2 m_press;
    engine::Vector2 m_drag;
    const void* m_kicker = nullptr;  // attacker that kicked last, to wait for the next turn
    SolutionPlayer m_solutions;
    bool m_useSolutions = true;
    bool m_scrollFirst = false;  // the stage select's first row is out of view
    bool m_scrolling = false;    // this round of 30 frames drags the grid instead of tapping
};

}  // namespace strike
