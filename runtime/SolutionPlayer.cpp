#include "runtime/SolutionPlayer.h"

#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/TextFile.h"

#include "engine/platform/Device.h"
#include "engine/scene/SceneFile.h"
#include "game/flow/GameManager.h"
#include "game/flow/StageLoader.h"
#include "runtime/InputScript.h"

namespace strike {
namespace {
constexpr int GIVE_UP_AFTER = 2;  // lost attempts in a row before the stage is left to the caller
}

bool SolutionPlayer::ReadFile(const std::string& path, std::vector<Event>& events, std::string& error) {
    events.clear();
    std::string text;
    if (!engine::ReadFile(path, text, error, InputScript::MAX_FILE_SIZE)) return false;
    nlohmann::json doc;
    if (!engine::JsonRead::Parse(text, path, doc, error)) return false;
    engine::JsonErrors errors(path);
    engine::JsonFields top(doc, "", errors);
    bool solved = false;
    int setUp = 0;
    if (!top.valid() || !top.Optional("solved", solved) || !top.Optional("setUpFrame", setUp, 0, std::numeric_limits<int>::max())) {
        error = errors.ok() ? path + ": expected an object" : errors.first();
        return false;
    }
    if (!solved) return true;
    InputScript script;
    if (!script.Parse(text, path, error)) return false;
    for (const InputScript::Event& e : script.events()) {
        using Kind = InputScript::Event::Kind;
        if (e.kind == Kind::Touch) {
            error = path + ": a solution holds pointer events only (down, move, up), not touches";
            events.clear();
            return false;
        }
        events.push_back({e.frame - setUp, e.kind == Kind::Down ? 0 : e.kind == Kind::Move ? 1 : 2, e.position});
    }
    return true;
}

bool SolutionPlayer::Load(int stage) {
    m_events.clear();
    m_stage = stage;
    m_lostInARow = 0;
    const std::string path = engine::SceneFiles::ContentPath("solutions/" + StageLoader::GetStageSceneName(stage) + ".json");
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;  // a stage without a stored solution
    std::string error;
    if (!ReadFile(path, m_events, error)) {
        engine::Log::Error("autoplay: the stored solution cannot be played: " + error);
        m_events.clear();
        return false;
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
        // Positions scaled from the solver's screen: the aim reads drags as shares of the screen,
        // so the same shares replay the same kicks on a screen of any size.
        const engine::Vector2 screen = device.state().screenSize;
        const engine::Vector2 p{e.position.x * screen.x / SOLVER_SCREEN.x, screen.y - e.position.y * screen.y / SOLVER_SCREEN.y};
        using Action = engine::Device::PointerAction;
        device.InjectPointer(e.action == 0 ? Action::Down : e.action == 1 ? Action::Move : Action::Up, p);
    }
    return true;
}

}  // namespace strike
