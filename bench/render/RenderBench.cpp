// A rendered 720 × 1280 frame of the demo scene against a frame that only clears and presents,
// both offscreen on the software GL renderer. The ratio of the two is reported as a counter.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"

namespace {

struct World {
    std::unique_ptr<engine::OffscreenContext> context;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessDevice> device;
    std::unique_ptr<engine::SceneManager> scenes;
    std::unique_ptr<engine::Renderer> renderer;

    explicit World(bool demo) {
        engine::SceneFiles::SetContentRoot(STRIKE_CONTENT_DIR);
        std::string error;
        if (!engine::ProjectSettings::Load(engine::SceneFiles::ContentPath("project.json"), error)) std::fprintf(stderr, "%s\n", error.c_str());
        engine::RegisterRenderTypes();
        context = std::make_unique<engine::OffscreenContext>(720, 1280);
        context->MakeCurrent();
        engine = std::make_unique<engine::Engine>();
        device = std::make_unique<engine::HeadlessDevice>(*engine);
        scenes = std::make_unique<engine::SceneManager>(*engine);
        renderer = std::make_unique<engine::Renderer>(*engine, *device);
        if (demo) scenes->LoadSceneNow("Demo", false);
        else engine::SceneObject::Create("Camera")->AddComponent<engine::Camera>();
    }
    ~World() {
        scenes.reset();
        renderer.reset();
        device.reset();
        engine.reset();
        context.reset();
    }
    void Frame() {
        engine->Frame(1.0f / 60.0f);
        glFinish();  // the frame counts only once the GPU (here: llvmpipe) has finished it
    }
};

double g_clearSeconds = 0;

void RunFrames(benchmark::State& state, bool demo) {
    World w(demo);
    if (!w.context->ok()) {
        state.SkipWithError(w.context->error().c_str());
        return;
    }
    for (int i = 0; i < 30; ++i) w.Frame();  // warm up: shaders, uploads, buffers grown
    strike::bench::AllocationScope allocations;
    int64_t frames = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        w.Frame();
        ++frames;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / static_cast<double>(frames);
    state.counters["allocs/frame"] = static_cast<double>(allocations.count()) / static_cast<double>(frames);
    state.counters["ms/frame"] = seconds * 1000.0;
    state.counters["draws"] = w.renderer->stats().drawCalls;
    state.counters["of60fps"] = seconds / (1.0 / 60.0);
    if (!demo) g_clearSeconds = seconds;
    else if (g_clearSeconds > 0) state.counters["vsClear"] = seconds / g_clearSeconds;
}

void BM_ClearAndPresent720x1280(benchmark::State& state) { RunFrames(state, false); }
void BM_DemoFrame720x1280(benchmark::State& state) { RunFrames(state, true); }

BENCHMARK(BM_ClearAndPresent720x1280)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DemoFrame720x1280)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
