// Whole-game frames, headless (no drawing): the stage waiting for a press, and the autoplayer
// playing turns (aim, flight, receive, shot). Reports time and heap allocations per frame (for the
// autoplayer, per kind of frame: scene loads, frames making objects, play), and the
// cost of starting: the system start-up plus the load of the game scene with its pitch and stage.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchStack.h"
#include "engine/core/Engine.h"
#include "engine/host/Host.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/render/Gl.h"
#include "engine/scene/SceneManager.h"
#include "frame/InitializeSystem.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/StageLoader.h"
#include "runtime/AutoPlayer.h"

namespace {

/// The game's stack (headless 720 x 1280) with the stage scene loaded. `gl` adds an offscreen GL
/// context, `draw` the renderer, UI canvases and GUI drawing into it. ok() is false (with the
/// reason printed) when the stack cannot be had; nothing is loaded then.
struct HeadlessGame {
    engine::Host host;
    bool started = false;

    static engine::HostConfig Config(bool gl, bool draw) {
        using strike::bench::ContentDir;
        engine::HostConfig config = draw ? engine::HostConfig::Program(ContentDir(), engine::HostConfig::Screen::Headless)
                                         : engine::HostConfig::Simulation(ContentDir());
        config.offscreenGl = gl;
        config.dataFolder = (std::filesystem::temp_directory_path() / "strikeline_bench").string();
        return config;
    }

    explicit HeadlessGame(int inputMode, bool gl = false, bool draw = false) : host(Config(gl, draw)) {
        started = strike::bench::StartHost(host);
        if (!started) return;
        BaseSystem::InitializeSystem::ClearStartupSteps();
        BaseSystem::InitializeSystem::AddStartupStep([] { StageLoader::Create(); });
        BaseSystem::InitializeSystem::AddStartupStep([] { GameData::Create(); });
        BaseSystem::InitializeSystem::RuntimeInitializeApplication();
        GameData::instance()->inputMode = inputMode;
        host.scenes().LoadSceneNow("Game", false);
    }
    bool ok() const { return started; }
    engine::Device& device() { return host.device(); }
    engine::SceneManager& scenes() { return host.scenes(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) host.engine().Frame(1.0f / 60.0f);
    }
};

void BM_StartToFirstFrame(benchmark::State& state) {
    strike::bench::PrepareContent();
    for (auto _ : state) {
        HeadlessGame game(-1);
        game.Frames(1);
        benchmark::DoNotOptimize(GameManager::instance());
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_WaitingForPress(benchmark::State& state) {
    strike::bench::PrepareContent();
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
    strike::bench::PrepareContent();
    HeadlessGame game(strike::AutoPlayer::INPUT_MODE);
    strike::AutoPlayer player;
    game.Frames(60);
    // Each frame falls in one kind, counted apart:
    //   load:   a scene load (a retry or the next stage) and the first frames of what it loaded
    //           (bindings, material instances), which allocate by nature;
    //   create: frames that make scene objects (copies of the goal effect, the results panel
    //           of a cleared stage), whose memory is the objects themselves;
    //   play:   every other frame (aiming, kicks, flights, receives, level reports): these must
    //           allocate nothing on the game thread; what other threads allocate meanwhile (the
    //           analytics writer appending a report) is shown beside it.
    // The autoplayer's own work (reading a stage's stored solution when a stage begins) is the
    // bench's driver, not the game's frame, and is counted on its own.
    constexpr int SETTLE_AFTER_LOAD = 5;
    struct Kind {
        uint64_t frames = 0, allocs = 0, allocating = 0;
        void Add(uint64_t n) {
            ++frames;
            allocs += n;
            allocating += n > 0 ? 1 : 0;
        }
    } load, create, play;
    uint64_t playAllThreads = 0, driverAllocs = 0;
    int sinceLoad = SETTLE_AFTER_LOAD;
    for (auto _ : state) {
        int loads = game.scenes().loadCount();
        uint64_t created = game.host.engine().objectsCreated();
        {
            strike::bench::AllocationScope driver;
            player.Update(game.device());
            driverAllocs += driver.count();
        }
        uint64_t allThreads = strike::bench::AllocationCount();
        strike::bench::AllocationScope frame;
        game.Frames(1);
        uint64_t n = frame.count();
        if (game.scenes().loadCount() != loads) sinceLoad = 0;
        if (sinceLoad++ < SETTLE_AFTER_LOAD) load.Add(n);
        else if (game.host.engine().objectsCreated() != created) create.Add(n);
        else {
            play.Add(n);
            playAllThreads += strike::bench::AllocationCount() - allThreads;
        }
    }
    auto perFrame = [](const Kind& k) { return k.frames ? static_cast<double>(k.allocs) / static_cast<double>(k.frames) : 0.0; };
    state.counters["play_frames"] = static_cast<double>(play.frames);
    state.counters["play_allocs"] = static_cast<double>(play.allocs);
    state.counters["play_allocs_all_threads"] = static_cast<double>(playAllThreads);
    state.counters["allocs_per_play_frame"] = perFrame(play);
    state.counters["create_frames"] = static_cast<double>(create.frames);
    state.counters["create_allocs"] = static_cast<double>(create.allocs);
    state.counters["load_frames"] = static_cast<double>(load.frames);
    state.counters["load_allocs"] = static_cast<double>(load.allocs);
    state.counters["allocs_per_frame_all_kinds"] =
        static_cast<double>(load.allocs + create.allocs + play.allocs) / static_cast<double>(load.frames + create.frames + play.frames);
    state.counters["autoplayer_allocs"] = static_cast<double>(driverAllocs);
    state.counters["turns"] = player.turnsPlayed();
}
BENCHMARK(BM_AutoplayTurns)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The game drawn offscreen at 720 x 1280 (3D, UI canvases, GUI) while the stage waits for a press,
// and the same frame with nothing drawn: the ratio is the price of drawing on this GL.
void RenderedFrames(benchmark::State& state, bool draw) {
    strike::bench::PrepareContent();
    HeadlessGame game(-1, true, draw);
    if (!game.ok()) {
        state.SkipWithError("no offscreen GL context");
        return;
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
}
void BM_RenderedGameFrame720x1280(benchmark::State& state) { RenderedFrames(state, true); }
void BM_UndrawnGameFrame(benchmark::State& state) { RenderedFrames(state, false); }
BENCHMARK(BM_RenderedGameFrame720x1280)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_UndrawnGameFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
