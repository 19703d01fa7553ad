// The game drawn at 720 x 1280 on a stage (3D scene, UI canvases, GUI), each frame finished with
// glFinish, against the floor of the same GL: a bare clear of the same framebuffer, finished the
// same way. Both run in one process and one context, interleaved frame by frame so that drift in
// the machine's speed touches both alike. Counters: the ratio (vsClear), both times, the part of
// the frame spent issuing it (game update, vertex work and binning on the calling thread, before
// the wait for the pixels: what more drawing threads cannot shorten), draw calls,
// triangles and heap allocations per rendered frame, and the same ratio in processor time of the
// whole process (cpuVsClear: the software GL's threads included), which a busy machine disturbs
// less than the wall-clock one.
//
//   bench_render --benchmark_filter=StageFrame/5
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/platform/RenderContext.h"
#include "engine/render/Gl.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "frame/InitializeSystem.h"
#include "game/flow/GameData.h"
#include "game/flow/StageLoader.h"
#include "runtime/AllTypes.h"

namespace {

using Clock = std::chrono::steady_clock;

/// The whole program headless with an offscreen GL context of 720 x 1280, the game scene loaded
/// on `stage` and waiting for the first press. ok() is false (reason printed) without GL.
struct RenderedGame {
    engine::Host host;
    bool started = false;

    static engine::HostConfig Config() {
        engine::HostConfig config = engine::HostConfig::Program(getenv("X_CONTENT") ? getenv("X_CONTENT") : STRIKE_CONTENT_DIR, engine::HostConfig::Screen::Headless);
        config.offscreenGl = true;
        config.dataFolder = (std::filesystem::temp_directory_path() / "strikeline_bench_render").string();
        return config;
    }

    explicit RenderedGame(int stage) : host(Config()) {
        std::string error;
        started = host.LoadProject(error) && host.Start(error);
        if (!started) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return;
        }
        BaseSystem::InitializeSystem::ClearStartupSteps();
        BaseSystem::InitializeSystem::AddStartupStep([] { StageLoader::Create(); });
        BaseSystem::InitializeSystem::AddStartupStep([] { GameData::Create(); });
        BaseSystem::InitializeSystem::RuntimeInitializeApplication();
        GameData::instance()->stageNo = stage;
        GameData::instance()->inputMode = -1;  // nobody presses: the stage waits with its prompt running
        host.scenes().LoadSceneNow("Game", false);
    }

    /// One frame of the game, finished; returns when its GL calls were all made (before the wait).
    Clock::time_point RenderedFrame() {
        host.engine().Frame(1.0f / 60.0f);
        const Clock::time_point issued = Clock::now();
        glFinish();
        return issued;
    }
    /// The floor: what any frame of this size costs at least on this GL.
    static void ClearFrame() {
        engine::RenderContext::BindDefaultFramebuffer();
        glDepthMask(GL_TRUE);
        glClearColor(0.19f, 0.30f, 0.47f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
};

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

/// Processor time used so far by every thread of the process, seconds.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_StageFrame720x1280(benchmark::State& state) {
    static bool prepared = false;
    if (!prepared) {
        prepared = true;
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        strike::RegisterAllTypes();
    }
    RenderedGame game(static_cast<int>(state.range(0)));
    if (!game.started || !engine::RenderContext::Available()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    // Set-up and fade-in: shaders compiled, meshes uploaded, buffers grown, batches formed.
    for (int i = 0; i < 240; ++i) game.RenderedFrame();

    double rendered = 0, issuing = 0, floor = 0, renderedCpu = 0, floorCpu = 0;
    int64_t frames = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const double c0 = ProcessCpuSeconds();
        auto t0 = Clock::now();
        {
            strike::bench::AllocationScope frame;
            issuing += Seconds(t0, game.RenderedFrame());
            allocations += frame.count();
        }
        auto t1 = Clock::now();
        const double c1 = ProcessCpuSeconds();
        RenderedGame::ClearFrame();
        auto t2 = Clock::now();
        const double c2 = ProcessCpuSeconds();
        rendered += Seconds(t0, t1);
        floor += Seconds(t1, t2);
        renderedCpu += c1 - c0;
        floorCpu += c2 - c1;
        ++frames;
        state.SetIterationTime(Seconds(t0, t1));
    }
    const engine::Renderer* renderer = engine::Renderer::Current();
    const auto n = static_cast<double>(frames);
    state.counters["ms/frame"] = rendered / n * 1000.0;
    state.counters["issue_ms"] = issuing / n * 1000.0;
    state.counters["clear_ms"] = floor / n * 1000.0;
    state.counters["vsClear"] = floor > 0 ? rendered / floor : 0.0;
    state.counters["cpu_ms"] = renderedCpu / n * 1000.0;
    state.counters["cpuVsClear"] = floorCpu > 0 ? renderedCpu / floorCpu : 0.0;
    state.counters["draws"] = renderer ? renderer->stats().drawCalls : 0;
    state.counters["triangles"] = renderer ? static_cast<double>(renderer->stats().triangles) : 0.0;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / n;
}

BENCHMARK(BM_StageFrame720x1280)->Arg(5)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
