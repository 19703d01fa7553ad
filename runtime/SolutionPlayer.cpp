#include "runtime/SolutionPlayer.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Device.h"
#include "engine/scene/SceneFile.h"
#include "game/flow/GameManager.h"
#include "game/flow/StageLoader.h"

namespace strike {
namespace {
constexpr int GIVE_UP_AFTER = 2;  // lost attempts in a row before the stage is left to the caller
}

bool SolutionPlayer::Load(int stage) {
    m_events.clear();
    m_stage = stage;
    m_lostInARow = 0;
    nlohmann::json doc;
    std::string error;
    if (!engine::SceneFiles::ReadJsonFile(engine::SceneFiles::ContentPath("solutions/" + StageLoader::GetStageSceneName(stage) + ".json"), doc, error))
        return false;
    if (!doc.is_object() || !doc.value("solved", false) || !doc.contains("events") || !doc["events"].is_array()) return false;
    const int setUp = doc.value("setUpFrame", 0);
    for (const auto& e : doc["events"]) {
        if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer()) return m_events.clear(), false;
        Event ev;
        ev.frame = e["frame"].get<int>() - setUp;
        const std::string action = e.value("action", std::string());
        ev.action = action == "down" ? 0 : action == "move" ? 1 : action == "up" ? 2 : -1;
        if (ev.action < 0 || !e.contains("x") || !e.contains("y")) return m_events.clear(), false;
        ev.position = {e["x"].get<float>(), e["y"].get<float>()};
        m_events.push_back(ev);
    }
    return !m_events.empty();
}

bool SolutionPlayer::Update(engine::Device& device) {
    ++m_frame;
    GameManager* gm = GameManager::instance();
    StageLoader* loader = StageLoader::instance();
    if (!gm || !loader) return false;
    if (!gm->isPlayingGame()) {
        // Seen before its set-up ends: its frames can be counted from there. (A new game manager
        // may sit where the last one was, so the set-up phase, not the address, marks a new attempt.)
        m_settingUp = gm;
        m_game = nullptr;
        return false;
    }
    if (gm != m_game) {
        // A new attempt has just been set up (in the frame before this one). An attempt first seen
        // already under way is left to the caller: its frames cannot be matched to the solution's.
        m_game = gm;
        m_setUpAt = m_frame - 1;
        m_next = 0;
        m_counted = false;
        if (loader->stageNo() != m_stage) Load(loader->stageNo());
        m_active = m_settingUp == gm && !m_events.empty() && m_lostInARow < GIVE_UP_AFTER;
    }
    if (gm->isGoal() || gm->isGameOver()) {
        if (m_active && !m_counted) {
            m_counted = true;
            if (gm->isGoal()) {
                ++m_goals;
                m_lostInARow = 0;
            } else {
                ++m_lostInARow;
            }
        }
        return false;  // the caller taps through the result screen
    }
    if (!m_active) return false;
    const int at = m_frame - m_setUpAt;
    if (m_next < m_events.size() && m_events[m_next].frame <= at) {
        const Event& e = m_events[m_next++];
        const engine::Vector2 p{e.position.x, device.state().screenSize.y - e.position.y};
        using Action = engine::Device::PointerAction;
        device.InjectPointer(e.action == 0 ? Action::Down : e.action == 1 ? Action::Move : Action::Up, p);
    }
    return true;
}

}  // namespace strike
