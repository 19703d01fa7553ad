/*
 * Turns a JSON event list into timed input for a device. Load reads the file and hands its text to
 * Parse, which checks each event, sorts the list by frame and resets the read position m_next.
 * Apply expects rising frame numbers and moves m_next past what it has played, so an event goes
 * out once and a replay needs a new Parse. SolutionPlayer uses only Parse and the sorted list, and
 * does its own timing.
 */
#include "runtime/InputScript.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "engine/core/TextFile.h"
#include "engine/platform/HeadlessDevice.h"

namespace strike {

bool InputScript::Load(const std::string& path, std::string& error) {
    std::string text, why;
    if (!engine::ReadFile(path, text, why, MAX_FILE_SIZE)) {
        error = "cannot read the script " + why;
        return false;
    }
    return Parse(text, path, error);
}

bool InputScript::Parse(const std::string& text, const std::string& source, std::string& error) {
    nlohmann::json doc;
    if (!engine::JsonRead::Parse(text, source, doc, error)) return false;
    engine::JsonErrors errors(source);
    engine::JsonFields top(doc, "", errors);
    const nlohmann::json* list = top.Find("events");
    if (!top.valid() || !list || !list->is_array()) {
        error = source + ": expected { \"events\": [ ... ] }";
        return false;
    }
    // Events are read into a list of their own; the script changes only when every one is good.
    std::vector<Event> events;
    events.reserve(list->size());
    for (size_t index = 0; index < list->size(); ++index) {
        const std::string where = "event " + std::to_string(index);
        engine::JsonFields e((*list)[index], where, errors);
        Event ev;
        std::string action;
        if (!e.Required("frame", ev.frame, 1, std::numeric_limits<int>::max()) ||
            !e.Required("x", ev.position.x) || !e.Required("y", ev.position.y) || !e.Required("action", action)) {
            error = errors.first();
            return false;
        }
        if (action == "down") ev.kind = Event::Kind::Down;
        else if (action == "move") ev.kind = Event::Kind::Move;
        else if (action == "up") ev.kind = Event::Kind::Up;
        else if (action == "touch") {
            ev.kind = Event::Kind::Touch;
            // A touch without a phase counts as began, and one without an id keeps finger 0.
            std::string phase = "began";
            if (!e.Optional("id", ev.touchId) || !e.Optional("phase", phase)) {
                error = errors.first();
                return false;
            }
            if (phase == "began") ev.phase = engine::TouchPhase::Began;
            else if (phase == "moved") ev.phase = engine::TouchPhase::Moved;
            else if (phase == "stationary") ev.phase = engine::TouchPhase::Stationary;
            else if (phase == "ended") ev.phase = engine::TouchPhase::Ended;
            else if (phase == "canceled") ev.phase = engine::TouchPhase::Canceled;
            else {
                error = source + ": " + where + ": unknown touch phase \"" + phase + "\"";
                return false;
            }
        } else {
            error = source + ": " + where + ": \"action\" must be down, move, up or touch";
            return false;
        }
        events.push_back(ev);
    }
    // The file may list frames out of order, but Apply stops at the first later frame and
    // lastFrame reads the last entry, so both need sorted events. The sort is stable because a
    // down and an up on the same frame must keep their written order.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    m_events = std::move(events);
    m_next = 0;
    return true;
}

void InputScript::Apply(int frame, engine::Device& device, engine::HeadlessDevice* headless) {
    const float height = device.state().screenSize.y;
    std::vector<engine::Touch> touches;
    // Comparing with <= also plays events whose own frame was skipped: with calls for 90 and then
    // 96, an event at 95 goes out at 96.
    while (m_next < m_events.size() && m_events[m_next].frame <= frame) {
        const Event& e = m_events[m_next++];
        // Scripts measure y from the top, the device from the bottom: on a screen 1280 high, 900
        // becomes 380.
        engine::Vector2 p{e.position.x, height - e.position.y};
        switch (e.kind) {
            case Event::Kind::Down: device.InjectPointer(engine::Device::PointerAction::Down, p); break;
            case Event::Kind::Move: device.InjectPointer(engine::Device::PointerAction::Move, p); break;
            case Event::Kind::Up: device.InjectPointer(engine::Device::PointerAction::Up, p); break;
            case Event::Kind::Touch: {
                engine::Touch t;
                t.fingerId = e.touchId;
                t.phase = e.phase;
                t.position = p;
                touches.push_back(t);
                break;
            }
        }
    }
    // Touches are collected first, since the device gets them as one list in a single call.
    // Without a headless device they are dropped, though m_next has already passed them.
    if (!touches.empty() && headless) headless->QueueTouches(touches);
}

}  // namespace strike
