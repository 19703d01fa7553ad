// How the frame and the unload grow with the number of player bodies: N copies of the shipped
// humanoid template (animator, kinematic body and capsule, eleven ragdoll parts each) on the
// headless simulation stack, standing on a static pitch collider as on a stage. Reports the frame
// cost and the cost of destroying the scene (what a retry's stage unload does; the worst of the
// runs), each also per body, so linear growth shows as a flat per-body cost. The unload also runs
// at 3000 bodies, past the point where the bodies outgrow the processor caches: from there on
// the per-body cost shows what the removal itself does, without the cache's help at small counts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "bench/support/BenchStack.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/host/Host.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"

namespace {

struct Bodies {
    engine::Host host{engine::HostConfig::Simulation(strike::bench::ContentDir())};
    engine::Scene* scene = nullptr;

    explicit Bodies(int n) {
        strike::bench::StartHost(host);
        scene = host.engine().CreateScene("Bodies");
        host.engine().SetActiveScene(scene);
        const int side = 1 + static_cast<int>(std::sqrt(static_cast<double>(n)));
        const float extent = static_cast<float>(side) * 2.0f;
        engine::SceneObject* pitch = host.engine().CreateObject("Pitch", scene);
        pitch->transform()->SetPosition({extent * 0.5f, -0.25f, extent * 0.5f});
        pitch->AddComponent<engine::BoxCollider>()->m_size = {extent + 2.0f, 0.5f, extent + 2.0f};
        for (int i = 0; i < n; ++i)
            if (engine::SceneObject* o = engine::SceneFiles::InstantiateTemplate("Humanoid"))
                o->transform()->SetPosition({static_cast<float>(i % side) * 2.0f, 0.0f, static_cast<float>(i / side) * 2.0f});
        for (int i = 0; i < 10; ++i) host.engine().Frame(1.0f / 60.0f);  // first frames, bodies built
    }
};

void BM_FrameWithBodies(benchmark::State& state) {
    strike::bench::PrepareContent();
    const int n = static_cast<int>(state.range(0));
    Bodies bodies(n);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) bodies.host.engine().Frame(1.0f / 60.0f);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["bodies"] = n;
    state.counters["us_per_body"] = seconds * 1e6 / static_cast<double>(state.iterations()) / n;
}
BENCHMARK(BM_FrameWithBodies)->Arg(10)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_UnloadBodies(benchmark::State& state) {
    strike::bench::PrepareContent();
    const int n = static_cast<int>(state.range(0));
    double worstSeconds = 0;  // the slowest unload of the runs: the retry frame a player would see
    for (auto _ : state) {
        state.PauseTiming();
        auto bodies = std::make_unique<Bodies>(n);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        bodies->host.engine().DestroySceneNow(bodies->scene);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        worstSeconds = std::max(worstSeconds, seconds);
        state.PauseTiming();
        bodies.reset();
        state.ResumeTiming();
    }
    state.counters["bodies"] = n;
    state.counters["worst_ms"] = worstSeconds * 1e3;
    state.counters["us_per_body"] = worstSeconds * 1e6 / n;
}
BENCHMARK(BM_UnloadBodies)->Arg(10)->Arg(50)->Arg(200)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
