// InputScript: timed pointer and touch input read from a JSON file, for headless runs and tests.
//
//   { "events": [ { "frame": 90, "action": "down", "x": 360, "y": 900 },
//                 { "frame": 95, "action": "move", "x": 360, "y": 700 },
//                 { "frame": 100, "action": "up", "x": 360, "y": 700 },
//                 { "frame": 200, "action": "touch", "id": 0, "phase": "began", "x": 100, "y": 200 } ] }
//
// Frames count from 1; x and y are screen pixels from the top left (as in a screenshot). Pointer
// actions reach the device as injected input; touches replace the touch list of that frame
// (headless device only). Events are applied in file order; at most one pointer action a frame
// takes effect, later ones of the same frame follow in the next frames.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/Device.h"

namespace engine {
class HeadlessDevice;
}

namespace strike {

class InputScript {
public:
    struct Event {
        int frame = 0;
        enum class Kind { Down, Move, Up, Touch } kind = Kind::Down;
        engine::Vector2 position;  ///< top-left origin, as written
        int touchId = 0;
        engine::TouchPhase phase = engine::TouchPhase::Began;
    };

    /// Scripts larger than this are refused unread.
    static constexpr size_t MAX_FILE_SIZE = 16 * 1024 * 1024;
    /// Reads a script file; false with a message naming the file and the event.
    bool Load(const std::string& path, std::string& error);
    /// Parses a script document; `source` names it in messages.
    bool Parse(const std::string& text, const std::string& source, std::string& error);
    /// Applies the events of `frame` to the device (before the frame runs).
    void Apply(int frame, engine::Device& device, engine::HeadlessDevice* headless);
    int lastFrame() const { return m_events.empty() ? 0 : m_events.back().frame; }
    const std::vector<Event>& events() const { return m_events; }

private:
    std::vector<Event> m_events;
    size_t m_next = 0;
};

}  // namespace strike
