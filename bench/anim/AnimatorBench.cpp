// Animation cost: 40 humanoid rigs (the content template, 11 bones each) evaluated every frame,
// with states changing now and then so blends run too, a third of them with root motion.
// Reports heap allocations per steady-state frame (expected: 0).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneFile.h"

namespace {

constexpr int RIGS = 40;
constexpr int STATES[] = {0, 1, 2, 10, 40, 41, 100, 200, 201, 202, 203, 204};

struct Rigs {
    engine::Engine engine;
    engine::AnimatorSystem system{engine};
    std::vector<engine::Animator*> animators;
    int frame = 0;

    Rigs() {
        engine::SceneFiles::SetContentRoot(STRIKE_CONTENT_DIR);
        engine::RegisterAnimTypes();
        engine::RegisterPhysicsTypes();
        engine::RegisterRenderTypes();
        for (int i = 0; i < RIGS; ++i) {
            engine::SceneObject* rig = engine::SceneFiles::InstantiateTemplate("Humanoid");
            if (!rig) continue;
            rig->transform()->SetPosition({static_cast<float>(i % 8) * 2.0f, 0, static_cast<float>(i / 8) * 2.0f});
            auto* a = rig->GetComponent<engine::Animator>();
            a->SetApplyRootMotion(i % 3 == 0);
            a->SetInteger("state", STATES[static_cast<size_t>(i) % std::size(STATES)]);
            animators.push_back(a);
        }
        for (int i = 0; i < 30; ++i) Frame();  // warm up: bind bones, fill caches
    }

    /// One frame; every 20 frames a few rigs change state (a blend) or kick (a once-state).
    void Frame() {
        ++frame;
        if (frame % 20 == 0)
            for (size_t i = static_cast<size_t>(frame / 20) % 4; i < animators.size(); i += 4) {
                int next = STATES[static_cast<size_t>(frame / 20 + static_cast<int>(i)) % std::size(STATES)];
                animators[i]->SetInteger("state", (frame / 20) % 3 == 0 ? 20 : next);
            }
        engine.Frame(1.0f / 60.0f);
    }
};

void BM_AnimateFortyRigs(benchmark::State& state) {
    Rigs rigs;
    if (rigs.animators.size() != RIGS) {
        state.SkipWithError("the Humanoid template did not load");
        return;
    }
    uint64_t frames = 0;
    strike::bench::AllocationScope allocations;
    for (auto _ : state) {
        rigs.Frame();
        ++frames;
    }
    state.counters["rigs"] = RIGS;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations.count()) / static_cast<double>(frames);
}
BENCHMARK(BM_AnimateFortyRigs)->Unit(benchmark::kMicrosecond);

/// The animation pass alone (no other frame work): evaluation of 40 rigs at 1/60 s.
void BM_AnimatePassOnly(benchmark::State& state) {
    Rigs rigs;
    uint64_t frames = 0;
    strike::bench::AllocationScope allocations;
    for (auto _ : state) {
        for (engine::Animator* a : rigs.animators) a->Evaluate(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations.count()) / static_cast<double>(frames);
}
BENCHMARK(BM_AnimatePassOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
