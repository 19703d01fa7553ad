// Frame cost of the application frame with two fingers down on a touch device: the system
// manager's screen model and memory window, the input manager's records, flick and pinch queries,
// and the fade running. Reports heap allocations per steady-state frame (expected 0).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneManager.h"
#include "frame/FadeManager.h"
#include "frame/InitializeSystem.h"
#include "frame/InputManager.h"
#include "util/LocalSaveData.h"

namespace {

// Writes this frame's touches straight into the device state (the scripted queue would allocate).
void SetTouches(engine::HeadlessDevice& device, int frame) {
    engine::DeviceState& s = device.mutableState();
    int phaseFrame = frame % 12;
    engine::TouchPhase phase = phaseFrame == 0 ? engine::TouchPhase::Began
                               : phaseFrame == 11 ? engine::TouchPhase::Ended
                                                  : engine::TouchPhase::Moved;
    float spread = 100.0f + 20.0f * static_cast<float>(phaseFrame);
    s.touchCount = 2;
    s.touches[0] = {0, phase, {360.0f - spread, 640.0f}, {}, 1};
    s.touches[1] = {1, phase, {360.0f + spread, 640.0f}, {}, 1};
}

void BM_FrameInput(benchmark::State& state) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "strike_bench_frame";
    std::filesystem::create_directories(dir);
    KestrelLib::LocalSaveData::SetDataFolder(dir.string());
    engine::ProjectSettings settings;
    settings.settings["saveKey"] = "bench-frame-0123";  // 16 bytes, for the throwaway save file
    engine::ProjectSettings::SetCurrent(settings);
    {
        engine::Engine engine;
        engine::HeadlessDevice device(engine);
        engine::SceneManager scenes(engine);
        device.SetPlatform(engine::PlatformKind::Android);
        device.SetPersistentDataPath(dir.string());
        BaseSystem::InitializeSystem::RuntimeInitializeApplication();
        auto* input = BaseSystem::InputManager::instance();
        auto* fade = BaseSystem::FadeManager::instance();
        int frame = 0;
        for (; frame < 30; ++frame) {  // warm up: first frames, text table, capacities
            SetTouches(device, frame);
            engine.Frame(1.0f / 60.0f);
        }
        fade->FadeOut(1000.0f);  // a fade that runs through the whole measurement

        uint64_t frames = 0;
        int flicks = 0;
        float ratio = 0.0f;
        strike::bench::AllocationScope allocations;
        for (auto _ : state) {
            SetTouches(device, frame++);
            engine.Frame(1.0f / 60.0f);
            engine::Vector2 a, b;
            flicks += input->IsFlick() + input->GetFlickPosition(a, b) + (input->GetFlickAngleType(8) >= 0);
            ratio += input->pinchRatio();
            ++frames;
        }
        state.counters["allocs_per_frame"] = static_cast<double>(allocations.count()) / static_cast<double>(frames);
        benchmark::DoNotOptimize(flicks);
        benchmark::DoNotOptimize(ratio);
    }
    KestrelLib::LocalSaveData::SetDataFolder({});
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_FrameInput)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
