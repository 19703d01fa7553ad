// Whole-game frames, headless (no drawing): the stage waiting for a press, and the autoplayer
// playing turns (aim, flight, receive, shot). Reports time and heap allocations per frame, and the
// cost of starting: the system start-up plus the load of the game scene with its pitch and stage.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "bench/support/AllocationCounter.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Gl.h"
#include "engine/render/Gui.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiRenderer.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiInput.h"
#include "frame/InitializeSystem.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/StageLoader.h"
#include "runtime/AllTypes.h"
#include "runtime/AutoPlayer.h"

namespace {

struct HeadlessGame {
    engine::Engine engine;
    engine::HeadlessDevice device{engine};
    engine::PhysicsWorld physics{engine};
    engine::AnimatorSystem animators{engine};
    engine::SceneManager scenes{engine};
    engine::UiInput ui{engine};

    explicit HeadlessGame(int inputMode) {
        device.SetScreenSize({720, 1280});
        device.SetPersistentDataPath(std::filesystem::temp_directory_path().string());
        BaseSystem::InitializeSystem::ClearStartupSteps();
        BaseSystem::InitializeSystem::AddStartupStep([] { StageLoader::Create(); });
        BaseSystem::InitializeSystem::AddStartupStep([] { GameData::Create(); });
        BaseSystem::InitializeSystem::RuntimeInitializeApplication();
        GameData::instance()->inputMode = inputMode;
        scenes.LoadSceneNow("Game", false);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
    }
};

void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::SceneFiles::SetContentRoot(STRIKE_CONTENT_DIR);
    std::string error;
    engine::ProjectSettings::Load(engine::SceneFiles::ContentPath("project.json"), error);
    strike::RegisterAllTypes();
}

void BM_StartToFirstFrame(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        HeadlessGame game(-1);
        game.Frames(1);
        benchmark::DoNotOptimize(GameManager::instance());
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_WaitingForPress(benchmark::State& state) {
    Prepare();
    HeadlessGame game(-1);
    game.Frames(240);  // set-up, fade-in, the start prompt's animation running
    uint64_t frames = 0;
    strike::bench::AllocationScope allocations;
    for (auto _ : state) {
        game.Frames(1);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations.count()) / static_cast<double>(frames);
}
BENCHMARK(BM_WaitingForPress)->Unit(benchmark::kMicrosecond);

void BM_AutoplayTurns(benchmark::State& state) {
    Prepare();
    HeadlessGame game(strike::AutoPlayer::INPUT_MODE);
    strike::AutoPlayer player;
    game.Frames(60);
    // Scene loads (a retry or the next stage) allocate by nature, and so do the first frames of
    // what they loaded (bindings, material instances); count those apart from the play.
    constexpr int SETTLE_AFTER_LOAD = 5;
    uint64_t frames = 0, loadFrames = 0, playAllocs = 0, framesWithAllocs = 0;
    int sinceLoad = SETTLE_AFTER_LOAD;
    for (auto _ : state) {
        int loads = game.scenes.loadCount();
        strike::bench::AllocationScope frame;
        player.Update(game.device);
        game.Frames(1);
        if (game.scenes.loadCount() != loads) sinceLoad = 0;
        if (sinceLoad++ < SETTLE_AFTER_LOAD) {
            ++loadFrames;
            continue;
        }
        ++frames;
        playAllocs += frame.count();
        framesWithAllocs += frame.count() > 0 ? 1 : 0;
    }
    state.counters["allocs_per_play_frame"] = static_cast<double>(playAllocs) / static_cast<double>(frames);
    state.counters["play_frames_allocating"] = static_cast<double>(framesWithAllocs);
    state.counters["load_frames"] = static_cast<double>(loadFrames);
    state.counters["turns"] = player.turnsPlayed();
}
BENCHMARK(BM_AutoplayTurns)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The game drawn offscreen at 720 x 1280 (3D, UI canvases, GUI) while the stage waits for a press,
// and the same frame with nothing drawn: the ratio is the price of drawing on this GL.
void RenderedFrames(benchmark::State& state, bool draw) {
    Prepare();
    engine::OffscreenContext context(720, 1280);
    if (!context.ok()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    context.MakeCurrent();
    HeadlessGame game(-1);
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::UiRenderer> ui;
    std::unique_ptr<engine::GuiLayer> gui;
    if (draw) {
        renderer = std::make_unique<engine::Renderer>(game.engine, game.device);
        ui = std::make_unique<engine::UiRenderer>(game.engine);
        gui = std::make_unique<engine::GuiLayer>(game.engine, game.device);
    }
    for (int i = 0; i < 240; ++i) {
        game.Frames(1);
        glFinish();
    }
    uint64_t frames = 0;
    strike::bench::AllocationScope allocations;
    for (auto _ : state) {
        game.Frames(1);
        glFinish();  // a frame counts once the GL has finished it
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations.count()) / static_cast<double>(frames);
    game.engine.DestroyAllObjects();
}
void BM_RenderedGameFrame720x1280(benchmark::State& state) { RenderedFrames(state, true); }
void BM_UndrawnGameFrame(benchmark::State& state) { RenderedFrames(state, false); }
BENCHMARK(BM_RenderedGameFrame720x1280)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_UndrawnGameFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
