// Frame cost of the engine core: 1,000 objects with an updating component each and 200 tasks
// waiting on game time, next frame or real time. Reports heap allocations per steady-state frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace {

class Spinner : public engine::Component {
public:
    void OnUpdate() override {
        angle += 90.0f * engine::Time::FrameTime();
        transform()->SetLocalRotation(engine::Quaternion::AngleAxis(angle, engine::Vector3::Up()));
    }
    void OnAfterUpdate() override { sum += transform()->position().x; }
    float angle = 0;
    float sum = 0;
};

class Waiter : public engine::Component {
public:
    engine::FrameTask Co_Loop(int kind) {
        for (;;) {
            if (kind == 0) co_await engine::NextFrame{};
            else if (kind == 1) co_await engine::WaitSeconds{0.05f};
            else co_await engine::WaitRealSeconds{0.1f};
            ++ticks;
        }
    }
    int ticks = 0;
};

void BM_CoreFrame(benchmark::State& state) {
    engine::Engine engine;
    engine::SceneObject* root = engine.CreateObject("Root");
    for (int i = 0; i < 1000; ++i) {
        engine::SceneObject* o = engine.CreateObject("Object");
        o->transform()->SetParent(root->transform(), false);
        o->transform()->SetLocalPosition({static_cast<float>(i % 40), 0, static_cast<float>(i / 40)});
        o->AddComponent<Spinner>();
    }
    for (int i = 0; i < 200; ++i) {
        auto* w = engine.CreateObject("Waiter")->AddComponent<Waiter>();
        w->StartTask(w->Co_Loop(i % 3));
    }
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);  // warm up: first frames, capacities

    uint64_t frames = 0;
    strike::bench::AllocationScope allocations;
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations.count()) / static_cast<double>(frames);
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond);

class Kicker : public engine::Component {
public:
    engine::FrameTask Co_Kick(float seconds) {
        co_await engine::WaitSeconds{seconds};
        ++kicks;
    }
    int kicks = 0;
};

// A task started and ended per frame, as a kick or a run is: its frame comes from the task pool.
void BM_TaskStartPerFrame(benchmark::State& state) {
    engine::Engine engine;
    auto* kicker = engine.CreateObject("Kicker")->AddComponent<Kicker>();
    for (int i = 0; i < 10; ++i) {
        kicker->StartTask(kicker->Co_Kick(0.0f));
        engine.Frame(1.0f / 60.0f);
    }
    uint64_t frames = 0;
    strike::bench::AllocationScope allocations;
    for (auto _ : state) {
        kicker->StartTask(kicker->Co_Kick(0.0f));
        engine.Frame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_task"] = static_cast<double>(allocations.count()) / static_cast<double>(frames);
}
BENCHMARK(BM_TaskStartPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
