// Whole-game frames, headless (no drawing): the stage waiting for a press, and the autoplayer
// playing turns (aim, flight, receive, shot). Reports time and heap allocations per frame, and the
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
    // Scene loads (a retry or the next stage) allocate by nature, and so do the first frames of
    // what they loaded (bindings, material instances); count those apart from the play.
    constexpr int SETTLE_AFTER_LOAD = 5;
    uint64_t frames = 0, loadFrames = 0, playAllocs = 0, framesWithAllocs = 0;
    int sinceLoad = SETTLE_AFTER_LOAD;
    for (auto _ : state) {
        int loads = game.scenes().loadCount();
        strike::bench::AllocationScope frame;
        player.Update(game.device());
        game.Frames(1);
        if (game.scenes().loadCount() != loads) sinceLoad = 0;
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
