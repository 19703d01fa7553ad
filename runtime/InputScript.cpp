#include "runtime/InputScript.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/TextFile.h"
#include "engine/platform/HeadlessDevice.h"

namespace strike {

bool InputScript::Load(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a directory, not a script file";
        return false;
    }
    std::string text;
    if (!engine::ReadTextFile(path, text)) {
        error = path + ": cannot open the script";
        return false;
    }
    return Parse(text, path, error);
}

bool InputScript::Parse(const std::string& text, const std::string& source, std::string& error) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = source + ": " + e.what();
        return false;
    }
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
        error = source + ": expected { \"events\": [ ... ] }";
        return false;
    }
    m_events.clear();
    m_next = 0;
    int index = 0;
    for (const auto& e : doc["events"]) {
        std::string where = source + ": event " + std::to_string(index++);
        if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<int>() < 1) {
            error = where + ": needs \"frame\" (a whole number from 1)";
            return false;
        }
        if (!e.contains("x") || !e.contains("y") || !e["x"].is_number() || !e["y"].is_number()) {
            error = where + ": needs numbers \"x\" and \"y\"";
            return false;
        }
        Event ev;
        ev.frame = e["frame"].get<int>();
        ev.position = {e["x"].get<float>(), e["y"].get<float>()};
        std::string action = e.value("action", std::string());
        if (action == "down") ev.kind = Event::Kind::Down;
        else if (action == "move") ev.kind = Event::Kind::Move;
        else if (action == "up") ev.kind = Event::Kind::Up;
        else if (action == "touch") {
            ev.kind = Event::Kind::Touch;
            ev.touchId = e.value("id", 0);
            std::string phase = e.value("phase", std::string("began"));
            if (phase == "began") ev.phase = engine::TouchPhase::Began;
            else if (phase == "moved") ev.phase = engine::TouchPhase::Moved;
            else if (phase == "stationary") ev.phase = engine::TouchPhase::Stationary;
            else if (phase == "ended") ev.phase = engine::TouchPhase::Ended;
            else if (phase == "canceled") ev.phase = engine::TouchPhase::Canceled;
            else {
                error = where + ": unknown touch phase \"" + phase + "\"";
                return false;
            }
        } else {
            error = where + ": \"action\" must be down, move, up or touch";
            return false;
        }
        m_events.push_back(ev);
    }
    std::stable_sort(m_events.begin(), m_events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return true;
}

void InputScript::Apply(int frame, engine::Device& device, engine::HeadlessDevice* headless) {
    const float height = device.state().screenSize.y;
    std::vector<engine::Touch> touches;
    while (m_next < m_events.size() && m_events[m_next].frame <= frame) {
        const Event& e = m_events[m_next++];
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
    if (!touches.empty() && headless) headless->QueueTouches(touches);
}

}  // namespace strike
