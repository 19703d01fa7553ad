#include "tools/scenecheck/StageSetUps.h"

#include <unistd.h>

#include <filesystem>
#include <utility>

#include "app/App.h"
#include "engine/core/Log.h"
#include "game/flow/GameManager.h"
#include "game/flow/StageLoader.h"

namespace scenecheck {
namespace {

namespace fs = std::filesystem;

constexpr int FRAMES_AFTER_SET_UP = 5;  // the first frames of play: components start, the turn begins
constexpr int MOST_FRAMES = 600;        // a stage not set up by then never will be

/// The game, run until a few frames after its stage is set up (or, without a stage, a few frames).
class SetUpRun : public strike::App {
public:
    explicit SetUpRun(strike::AppOptions options) : App(std::move(options)) {}
    bool setUp() const { return m_setUpAt > 0; }

protected:
    void RegisterTypes() override {}  // registered once by scenecheck
    bool AfterFrame(int frame) override {
        if (m_options.stage < 0) return frame < FRAMES_AFTER_SET_UP;
        const GameManager* game = GameManager::instance();
        if (m_setUpAt == 0 && game && game->isPlayingGame()) m_setUpAt = frame;
        return m_setUpAt == 0 || frame < m_setUpAt + FRAMES_AFTER_SET_UP;
    }

private:
    int m_setUpAt = 0;
};

/// Runs the game with the options; the logged errors and a failed exit become problems.
void Run(strike::AppOptions options, const std::string& what, Problems& problems) {
    std::error_code ec;
    const fs::path data = fs::temp_directory_path(ec) / ("scenecheck-" + std::to_string(::getpid()));
    options.headless = true;
    options.frames = MOST_FRAMES;
    options.width = 180;
    options.height = 320;
    options.dataDir = data.string();
    engine::LogCapture log;
    int code = 0;
    bool setUp = true;
    {
        SetUpRun run(options);
        code = run.Run("scenecheck");
        setUp = options.stage < 0 || run.setUp();
    }
    fs::remove_all(data, ec);
    for (const auto& line : log.lines())
        if (line.level == engine::LogLevel::Error) problems.push_back(what + ": " + line.text);
    if (!setUp && code == strike::App::EXIT_OK) problems.push_back(what + ": not set up within " + std::to_string(MOST_FRAMES) + " frames");
    if (code != strike::App::EXIT_OK && code != strike::App::EXIT_CONTENT_FAILED)
        problems.push_back(what + ": the game ends at once with exit code " + std::to_string(code) + " (its message is above)");
}

}  // namespace

Problems CheckStageSetUps(const std::string& contentRoot, int& checked) {
    Problems problems;
    const int stages = StageLoader::StageCount();
    strike::AppOptions options;
    options.contentDir = contentRoot;
    ++checked;
    Run(options, "project.json: the first scene", problems);
    for (int stage = 0; stage < stages; ++stage) {
        ++checked;
        options.stage = stage;
        Run(options, "scenes/" + StageLoader::GetStageSceneName(stage) + ".json (set up as stage " + std::to_string(stage) + ")", problems);
    }
    return problems;
}

}  // namespace scenecheck
