// SolutionPlayer: plays a stage's stored solution (content "solutions/Stage_NN.json", the input
// script the stage solver wrote) as the autoplayer's first choice. Each time a stage is set up it
// loads that stage's script and replays its pointer events at the same frames after the set-up as
// in the solver's run, scaled from the solver's screen to the device's; after two lost attempts in
// a row on a stage it stands aside for that stage.
// An attempt it did not see from its set-up on is left to the caller.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Device;
}

namespace strike {

class SolutionPlayer {
public:
    /// The screen the stage solver plays on (the program's default), pixels.
    static constexpr engine::Vector2 SOLVER_SCREEN{720, 1280};

    /// Called once per frame before the frame runs. True when it drives the pointer this frame
    /// (a solution is being played), false when the caller should play instead.
    bool Update(engine::Device& device);

    /// Stages whose solution has been played to a goal.
    int goals() const { return m_goals; }

    struct Event {
        int frame = 0;  ///< frames after the stage's set-up
        int action = 0; ///< 0 down, 1 move, 2 up
        engine::Vector2 position;  ///< top-left pixels
    };
    /// Reads a solution file with the typed readers: { "solved": bool, "setUpFrame": int >= 0,
    /// "events": [ pointer events of an input script ] }. A file that is not "solved" reads as no
    /// events. False with `error` (naming the file and the place) for anything else: a wrong type
    /// is an error, never an abort.
    static bool ReadFile(const std::string& path, std::vector<Event>& events, std::string& error);

private:
    bool Load(int stage);

    const void* m_game = nullptr;   // game manager of the attempt being played
    const void* m_settingUp = nullptr;  // game manager last seen setting up
    int m_stage = -1;               // stage of the loaded events
    int m_lostInARow = 0;
    bool m_active = false;
    bool m_counted = false;
    int m_setUpAt = 0;              // own frame count at the attempt's set-up
    int m_frame = 0;
    size_t m_next = 0;
    std::vector<Event> m_events;
    int m_goals = 0;
};

}  // namespace strike
