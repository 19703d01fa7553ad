// The game drawn on a stage (3D scene, UI canvases, GUI) and presented as the program presents it,
// against the floor of the same GL: a bare clear of the same screen, presented the same way. In a
// window (present:1, needs a display: a real one or a virtual frame buffer) both draw into a window
// of the size asked for and present with a buffer swap, as the program in a window does; offscreen
// (present:0) both draw into an offscreen context finished as a headless run finishes its frames,
// which leaves out the cost of showing the pixels and so shows the drawing's own share. Every frame
// is waited for (glFinish) before the clock stops. Both run
// in one process and one context, interleaved frame by frame, so that drift in the machine's speed
// touches both alike.
//
// Arguments: the stage (0 and 5: two attackers, the keeper and one defender, standing or running to
// and fro; 17: five attackers and two defenders; 29: seven attackers and six defenders of every
// kind), the screen's width (720 x 1280 or 1080 x 1920) and the way of presenting. Counters: the medians of
// both frames and their ratio (vsFloor), the fastest and slowest game frame, the part of the
// frame spent issuing it (game update, vertex work and binning on the calling thread, before the
// wait for the pixels: what more drawing threads cannot shorten), the ratio in processor time of
// the whole process (cpuVsFloor: the software GL's threads included, which a busy machine
// disturbs less than the wall clock), every draw call handed to GL and its triangles (3D, UI
// canvases, GUI and overlays alike; draws3d and drawsUi are the 3D renderer's and the canvases'
// shares), and heap allocations of the game thread per frame.
//
//   xvfb-run -a -s "-screen 0 1200x2100x24" bench_render --benchmark_filter='StageFrame/5/'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/render/GlDrawCounter.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchStack.h"
#include "engine/core/Engine.h"
#include "engine/host/Host.h"
#include "engine/platform/RenderContext.h"
#include "engine/platform/SdlDevice.h"
#include "engine/render/Gl.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiRenderer.h"
#include "frame/InitializeSystem.h"
#include "game/flow/GameData.h"
#include "game/flow/StageLoader.h"

namespace {

using Clock = std::chrono::steady_clock;

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

/// The whole program on `stage`, waiting for the first press, in a window of the given size or an
/// offscreen context of it. ok() is false (reason printed) without GL.
struct RenderedGame {
    engine::Host host;
    bool started = false;

    static engine::HostConfig Config(int width, int height, bool window) {
        engine::HostConfig config = engine::HostConfig::Program(
            strike::bench::ContentDir(), window ? engine::HostConfig::Screen::Window : engine::HostConfig::Screen::Headless);
        config.screenSize = {static_cast<float>(width), static_cast<float>(height)};
        config.offscreenGl = true;
        config.dataFolder = (std::filesystem::temp_directory_path() / "strikeline_bench_render").string();
        return config;
    }

    RenderedGame(int stage, int width, int height, bool window) : host(Config(width, height, window)) {
        started = strike::bench::StartHost(host);
        if (!started) return;
        BaseSystem::InitializeSystem::ClearStartupSteps();
        BaseSystem::InitializeSystem::AddStartupStep([] { StageLoader::Create(); });
        BaseSystem::InitializeSystem::AddStartupStep([] { GameData::Create(); });
        BaseSystem::InitializeSystem::RuntimeInitializeApplication();
        GameData::instance()->stageNo = stage;
        GameData::instance()->inputMode = -1;  // nobody presses: the stage waits with its prompt running
        host.scenes().LoadSceneNow("Game", false);
    }

    /// Shows the frame as the program does: a buffer swap in a window, a finish offscreen; then
    /// waits until the GL has done everything asked of it.
    void Present() {
        if (engine::SdlDevice* window = host.window()) window->SwapWindow();
        else if (engine::OffscreenContext* offscreen = host.offscreen()) offscreen->FinishFrame();
        glFinish();
    }
    /// One frame of the game, shown; returns when its GL calls were all made (before the wait).
    Clock::time_point RenderedFrame() {
        host.engine().Frame(1.0f / 60.0f);
        const Clock::time_point issued = Clock::now();
        Present();
        return issued;
    }
    /// The floor: what any frame of this size costs at least on this GL and this way of showing it.
    void FloorFrame() {
        engine::RenderContext::BindDefaultFramebuffer();
        glDepthMask(GL_TRUE);
        glClearColor(0.19f, 0.30f, 0.47f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        Present();
    }
};

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

/// Processor time used so far by every thread of the process, seconds.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_StageFrame(benchmark::State& state) {
    strike::bench::PrepareContent();
    const int width = static_cast<int>(state.range(1)), height = width * 16 / 9;
    const bool window = state.range(2) == 1;
    if (window && !HasDisplay()) {
        state.SkipWithError("no display for a window");
        return;
    }
    RenderedGame game(static_cast<int>(state.range(0)), width, height, window);
    if (!game.started || !engine::RenderContext::Available()) {
        state.SkipWithError("no GL context");
        return;
    }
    state.SetLabel(std::string(game.host.window() ? "window " : "offscreen ") + std::to_string(engine::RenderContext::Width()) +
                   "x" + std::to_string(engine::RenderContext::Height()));
    // Set-up and fade-in: shaders compiled, meshes uploaded, buffers grown, batches formed.
    for (int i = 0; i < 240; ++i) game.RenderedFrame();

    std::vector<double> rendered, floor;
    double issuing = 0, renderedCpu = 0, floorCpu = 0;
    uint64_t allocations = 0;
    strike::bench::GlDraws draws{};
    for (auto _ : state) {
        const double c0 = ProcessCpuSeconds();
        const strike::bench::GlDraws d0 = strike::bench::GlDrawCount();
        const Clock::time_point t0 = Clock::now();
        {
            strike::bench::AllocationScope frame;
            issuing += Seconds(t0, game.RenderedFrame());
            allocations += frame.count();
        }
        const Clock::time_point t1 = Clock::now();
        const strike::bench::GlDraws d1 = strike::bench::GlDrawCount();
        draws.draws += d1.draws - d0.draws;
        draws.triangles += d1.triangles - d0.triangles;
        const double c1 = ProcessCpuSeconds();
        game.FloorFrame();
        const Clock::time_point t2 = Clock::now();
        const double c2 = ProcessCpuSeconds();
        rendered.push_back(Seconds(t0, t1));
        floor.push_back(Seconds(t1, t2));
        renderedCpu += c1 - c0;
        floorCpu += c2 - c1;
        state.SetIterationTime(Seconds(t0, t1));
    }
    const double n = static_cast<double>(rendered.size());
    const double renderedMedian = Median(rendered), floorMedian = Median(floor);
    state.counters["ms/frame"] = renderedMedian * 1e3;
    state.counters["min_ms"] = *std::min_element(rendered.begin(), rendered.end()) * 1e3;
    state.counters["max_ms"] = *std::max_element(rendered.begin(), rendered.end()) * 1e3;
    state.counters["floor_ms"] = floorMedian * 1e3;
    state.counters["vsFloor"] = floorMedian > 0 ? renderedMedian / floorMedian : 0.0;
    state.counters["issue_ms"] = issuing / n * 1e3;
    state.counters["cpu_ms"] = renderedCpu / n * 1e3;
    state.counters["cpuVsFloor"] = floorCpu > 0 ? renderedCpu / floorCpu : 0.0;
    state.counters["draws"] = static_cast<double>(draws.draws) / n;
    state.counters["triangles"] = static_cast<double>(draws.triangles) / n;
    const engine::Renderer* renderer = game.host.renderer();
    const engine::UiRenderer* ui = game.host.uiRenderer();
    state.counters["draws3d"] = renderer ? renderer->stats().drawCalls : 0;
    state.counters["drawsUi"] = ui ? ui->stats().drawCalls : 0;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / n;
}

BENCHMARK(BM_StageFrame)
    ->ArgNames({"stage", "width", "present"})
    ->ArgsProduct({{0, 5, 17, 29}, {720, 1080}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
