// Cost of the ball's physics queries on a full pitch: a field box, 4 walls, a goal frame of three
// capsules, a goal-line trigger, a generated net mesh and 20 defender capsules on kinematic bodies.
// Each benchmark iteration runs 10,000 sphere sweeps of the ball's radius over frame-sized steps.
// Reports the time per sweep and heap allocations per sweep, counted at malloc (where Bullet's
// own allocator ends too).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Mesh.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ProjectSettings.h"

namespace {

using engine::Vector3;

// Counted at malloc: operator new and Bullet's own allocator both end there.
uint64_t Allocations() { return strike::bench::AllocationCount(); }

constexpr int SWEEPS = 10000;
constexpr float BALL_RADIUS = 0.11f;

struct Sweep {
    Vector3 origin, direction;
    float length;
};

/// Deterministic pseudo-random numbers in [0, 1).
struct Lcg {
    uint32_t s = 12345u;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

engine::MeshPtr NetMesh() {
    // Back, top and both sides of a 7.32 × 2.44 × 1.5 goal, as grids of quads.
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "net";
    auto grid = [&](Vector3 corner, Vector3 u, Vector3 v, int nu, int nv) {
        uint32_t base = static_cast<uint32_t>(mesh->vertices.size());
        for (int j = 0; j <= nv; ++j)
            for (int i = 0; i <= nu; ++i) mesh->vertices.push_back(corner + u * (float(i) / nu) + v * (float(j) / nv));
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                uint32_t a = base + static_cast<uint32_t>(j * (nu + 1) + i), b = a + 1,
                         c = a + static_cast<uint32_t>(nu + 1), d = c + 1;
                mesh->triangles.insert(mesh->triangles.end(), {a, c, b, b, c, d});
            }
    };
    grid({-3.66f, 0, 21.5f}, {7.32f, 0, 0}, {0, 2.44f, 0}, 12, 6);
    grid({-3.66f, 2.44f, 20}, {7.32f, 0, 0}, {0, 0, 1.5f}, 12, 3);
    grid({-3.66f, 0, 20}, {0, 0, 1.5f}, {0, 2.44f, 0}, 3, 6);
    grid({3.66f, 0, 20}, {0, 0, 1.5f}, {0, 2.44f, 0}, 3, 6);
    return mesh;
}

class Pitch {
public:
    Pitch() : m_world(m_engine) {
        std::string error;
        engine::ProjectSettings::Load(std::string(STRIKE_CONTENT_DIR) + "/project.json", error);
        Box("Field", {0, -0.5f, 0}, {30, 1, 50}, "Field");
        Box("WallL", {-15.5f, 1.5f, 0}, {1, 3, 50}, "Wall");
        Box("WallR", {15.5f, 1.5f, 0}, {1, 3, 50}, "Wall");
        Box("WallF", {0, 1.5f, 25.5f}, {32, 3, 1}, "Wall");
        Box("WallB", {0, 1.5f, -25.5f}, {32, 3, 1}, "Wall");
        Capsule("PostL", {-3.66f, 1.22f, 20}, 0.06f, 2.44f, 1, "Goal");
        Capsule("PostR", {3.66f, 1.22f, 20}, 0.06f, 2.44f, 1, "Goal");
        Capsule("Bar", {0, 2.44f, 20}, 0.06f, 7.44f, 0, "Goal");
        Box("GoalLine", {0, 1.22f, 20.2f}, {7.2f, 2.4f, 0.1f}, "GoalLine")->m_isTrigger = true;
        engine::SceneObject* net = Place("Net", {}, "GoalNet");
        net->AddComponent<engine::MeshCollider>()->SetMesh(NetMesh());
        for (int i = 0; i < 20; ++i) {
            Vector3 p{-12.0f + 6.0f * static_cast<float>(i % 5), 0.9f, -15.0f + 8.0f * static_cast<float>(i / 5)};
            engine::CapsuleCollider* c = Capsule("Defender", p, 0.3f, 1.8f, 1, "Enemy");
            c->sceneObject()->AddComponent<engine::Rigidbody>()->SetKinematic(true);
            m_defenders.push_back(c->sceneObject());
        }
        m_engine.Frame(1.0f / 60.0f);
    }

    void MakeSweeps(float minLength, float maxLength) {
        Lcg rng;
        m_sweeps.clear();
        for (int i = 0; i < SWEEPS; ++i) {
            // Mostly low balls heading down or level, as in play.
            Vector3 o{rng.Range(-14, 14), rng.Range(BALL_RADIUS, 1.5f), rng.Range(-24, 24)};
            Vector3 d{rng.Range(-1, 1), rng.Range(-1, 0.2f), rng.Range(-1, 1)};
            m_sweeps.push_back({o, d.Normalized(), rng.Range(minLength, maxLength)});
        }
    }
    void MoveDefenders(float t) {
        for (size_t i = 0; i < m_defenders.size(); ++i)
            m_defenders[i]->transform()->Translate({0.01f * (i % 2 ? 1.0f : -1.0f), 0, 0.01f * t}, engine::Space::World);
    }

    const std::vector<Sweep>& sweeps() const { return m_sweeps; }

private:
    engine::SceneObject* Place(const char* name, Vector3 p, const char* layer) {
        engine::SceneObject* o = m_engine.CreateObject(name);
        o->transform()->SetPosition(p);
        o->SetLayer(engine::LayerMask::NameToLayer(layer));
        return o;
    }
    engine::BoxCollider* Box(const char* name, Vector3 p, Vector3 size, const char* layer) {
        auto* b = Place(name, p, layer)->AddComponent<engine::BoxCollider>();
        b->m_size = size;
        return b;
    }
    engine::CapsuleCollider* Capsule(const char* name, Vector3 p, float r, float h, int axis, const char* layer) {
        auto* c = Place(name, p, layer)->AddComponent<engine::CapsuleCollider>();
        c->m_radius = r;
        c->m_height = h;
        c->m_direction = axis;
        return c;
    }

    engine::Engine m_engine;
    engine::PhysicsWorld m_world;
    std::vector<engine::SceneObject*> m_defenders;
    std::vector<Sweep> m_sweeps;
};

void Report(benchmark::State& state, uint64_t sweeps, uint64_t allocations, uint64_t hits) {
    state.counters["per_sweep"] =
        benchmark::Counter(static_cast<double>(sweeps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_sweep"] = static_cast<double>(allocations) / static_cast<double>(sweeps);
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(sweeps);
}

/// The ball's rebound sweep: first contact against the pitch, walls, goal frame and net.
void BM_FirstContactSweep(benchmark::State& state) {
    Pitch pitch;
    pitch.MakeSweeps(0.05f, 1.0f);
    engine::LayerMask mask = engine::LayerMask::GetMask({"Field", "Wall", "Goal", "GoalNet"});
    engine::RaycastHit hit;
    uint64_t sweeps = 0, hits = 0;
    for (const Sweep& s : pitch.sweeps()) engine::Physics::SphereCast(s.origin, BALL_RADIUS, s.direction, hit, s.length, mask);
    uint64_t start = Allocations();  // after one warm-up pass
    for (auto _ : state) {
        for (const Sweep& s : pitch.sweeps()) hits += engine::Physics::SphereCast(s.origin, BALL_RADIUS, s.direction, hit, s.length, mask);
        sweeps += SWEEPS;
    }
    Report(state, sweeps, Allocations() - start, hits);
}
BENCHMARK(BM_FirstContactSweep)->Unit(benchmark::kMillisecond);

/// The defender sweep: every contact against the 20 defenders, over longer steps.
void BM_AllContactsDefenderSweep(benchmark::State& state) {
    Pitch pitch;
    pitch.MakeSweeps(1.0f, 6.0f);
    engine::LayerMask mask = engine::LayerMask::GetMask({"Enemy"});
    std::vector<engine::RaycastHit> hits;
    hits.reserve(32);
    uint64_t sweeps = 0, found = 0;
    for (const Sweep& s : pitch.sweeps()) engine::Physics::SphereCastAll(s.origin, BALL_RADIUS, s.direction, s.length, mask, hits);
    uint64_t start = Allocations();  // after one warm-up pass
    for (auto _ : state) {
        for (const Sweep& s : pitch.sweeps())
            found += engine::Physics::SphereCastAll(s.origin, BALL_RADIUS, s.direction, s.length, mask, hits) > 0;
        sweeps += SWEEPS;
    }
    Report(state, sweeps, Allocations() - start, found);
}
BENCHMARK(BM_AllContactsDefenderSweep)->Unit(benchmark::kMillisecond);

/// A frame-like mix: defenders move every 10 sweeps (so queries re-synchronise them), then one
/// first-contact sweep, one defender sweep and one goal-line ray per step.
void BM_MovingDefendersMixedQueries(benchmark::State& state) {
    Pitch pitch;
    pitch.MakeSweeps(0.05f, 1.0f);
    engine::LayerMask mask = engine::LayerMask::GetMask({"Field", "Wall", "Goal", "GoalNet"});
    engine::LayerMask enemy = engine::LayerMask::GetMask({"Enemy"});
    engine::LayerMask line = engine::LayerMask::GetMask({"GoalLine"});
    std::vector<engine::RaycastHit> hits;
    hits.reserve(32);
    engine::RaycastHit hit;
    uint64_t sweeps = 0, found = 0;
    float t = 0;
    auto pass = [&] {
        int i = 0;
        for (const Sweep& s : pitch.sweeps()) {
            if (i++ % 10 == 0) pitch.MoveDefenders(t += 0.1f);
            found += engine::Physics::SphereCast(s.origin, BALL_RADIUS, s.direction, hit, s.length, mask);
            found += engine::Physics::SphereCastAll(s.origin, BALL_RADIUS, s.direction, s.length, enemy, hits) > 0;
            found += engine::Physics::Raycast(s.origin, s.direction, hit, s.length, line);
        }
    };
    pass();
    found = 0;
    uint64_t start = Allocations();  // after one warm-up pass
    for (auto _ : state) {
        pass();
        sweeps += 2 * SWEEPS;  // the ray is counted with them, not on its own
    }
    Report(state, sweeps, Allocations() - start, found);
}
BENCHMARK(BM_MovingDefendersMixedQueries)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
