// Frame cost and heap allocations per frame of the attackers' steady states: aiming with the aim
// line shown (free camera, pointer moving), and waiting for a loose ball with idle team-mates.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "game/ball/Ball.h"
#include "game/ball/CameraControl.h"
#include "game/ball/ShootLine.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"
#include "game/flow/GameManager.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// A fixed step gives each iteration the same game time, however fast the machine is.
constexpr float STEP = 1.0f / 60.0f;

// A small match built in code instead of loaded from content: a pitch, a ball, the aim line, a
// camera rig and a row of attackers. The engine is declared first, so it is destroyed after the
// device and the physics world, which are built on it.
struct Stage {
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    std::unique_ptr<engine::HeadlessDevice> device;
    std::unique_ptr<engine::PhysicsWorld> physics;
    engine::Scene* scene = nullptr;
    PlayerManager* manager = nullptr;
    Ball* ball = nullptr;

    explicit Stage(int attackers, bool fixedCamera) {
        engine::LayerMask::SetLayerName(8, "Field");
        engine::LayerMask::SetLayerName(9, "Wall");
        scene = engine->CreateScene("Stage_Bench");
        engine->SetActiveScene(scene);
        device = std::make_unique<engine::HeadlessDevice>(*engine);
        physics = std::make_unique<engine::PhysicsWorld>(*engine);
        SceneObject* pitch = SceneObject::Create("Pitch");
        pitch->SetLayer(8);
        pitch->transform()->SetPosition({0, -0.5f, 0});
        // One unit high and centred at y -0.5, the box has its top at y 0, where the players
        // stand. It reaches 200 units each way, so the loose ball at (60, 0, 60) is still over it.
        pitch->AddComponent<engine::BoxCollider>()->m_size = {400, 1, 400};

        SceneObject* ballObj = SceneObject::Create("Ball");
        // Kept inactive until its fields are set, so that whatever runs on activation finds
        // m_object in place. The other objects with game components below follow the same order.
        ballObj->SetActive(false);
        SceneObject* body = SceneObject::Create("Body");
        body->transform()->SetParent(ballObj->transform(), false);
        body->transform()->SetLocalPosition({0, 0.11f, 0});
        ball = ballObj->AddComponent<Ball>();
        ball->m_object = body->transform();
        ballObj->SetActive(true);

        SceneObject* lineObj = SceneObject::Create("ShootLine");
        lineObj->SetActive(false);
        ShootLine* line = lineObj->AddComponent<ShootLine>();
        line->m_frontLine = lineObj->AddComponent<engine::LineRenderer>();
        SceneObject* back = SceneObject::Create("Back");
        back->transform()->SetParent(lineObj->transform(), false);
        line->m_backLine = back->AddComponent<engine::LineRenderer>();
        lineObj->SetActive(true);

        SceneObject* gmObj = SceneObject::Create("GameManager");
        gmObj->SetActive(false);
        GameManager* gm = gmObj->AddComponent<GameManager>();
        gm->m_isFixedCameraMode = fixedCamera;
        gm->m_ball = ball;
        gm->m_shootLine = line;
        gmObj->SetActive(true);
        // Switched off once it holds the ball, the line and the camera mode; the benchmarks start
        // the turn through the PlayerManager themselves.
        gm->SetEnabled(false);

        SceneObject* rig = SceneObject::Create("CameraRig");
        rig->SetActive(false);
        SceneObject* cam = SceneObject::Create("MainCamera");
        cam->transform()->SetParent(rig->transform(), false);
        cam->AddComponent<engine::Camera>();
        rig->AddComponent<CameraControl>()->m_camera = cam->transform();
        rig->SetActive(true);

        SceneObject* pmObj = SceneObject::Create("PlayerManager");
        pmObj->SetActive(false);
        manager = pmObj->AddComponent<PlayerManager>();
        for (int i = 0; i < attackers; ++i) {
            SceneObject* o = SceneObject::Create("Player_" + std::to_string(i));
            o->SetActive(false);
            // Two staggered columns: player 0 stands at (0, 0, 0), player 1 at (3, 0, 4), player 5
            // at (3, 0, 20).
            o->transform()->SetPosition({static_cast<float>(i % 2) * 3.0f, 0, 4.0f * static_cast<float>(i)});
            SceneObject* holder = SceneObject::Create("BallPosition");
            holder->transform()->SetParent(o->transform(), false);
            Player* p = o->AddComponent<Player>();
            p->m_ballPosition = holder->transform();
            o->SetActive(true);
            manager->m_playerList.emplace_back(p);
        }
        // Needs at least one attacker, as the list must not be empty here.
        manager->m_lastPlayer = manager->m_playerList.back();
        pmObj->SetActive(true);
        // Comes last, when the list and the last player are filled in and the objects are active.
        manager->Setup();
    }
    // The scene's objects go first, while the physics world and the device still exist; those two
    // go before the engine they were built with.
    ~Stage() {
        engine->DestroySceneNow(scene);
        physics.reset();
        device.reset();
    }
    void Frame() { engine->Frame(STEP); }
};

// Calls input before each frame with an index that starts at 0 for the warm-up and again at 0 for
// the measured frames.
void RunFrames(benchmark::State& state, Stage& stage, const std::function<void(int)>& input) {
    for (int i = 0; i < 120; ++i) {  // warm-up: lists and caches reach their size
        input(i);
        stage.Frame();
    }
    uint64_t frames = 0;
    // Counting starts after the warm-up, so one-time growth does not show in the result.
    strike::bench::AllocationScope allocations;
    for (auto _ : state) {
        input(static_cast<int>(frames));
        stage.Frame();
        ++frames;
    }
    // An average over the whole run: one allocation in 1000 frames shows as 0.001, not as 0.
    state.counters["allocs_per_frame"] = static_cast<double>(allocations.count()) / static_cast<double>(frames);
}

void BM_AimingFrame(benchmark::State& state) {
    Stage stage(6, false);
    stage.manager->turn().StartIdle();
    // The pointer is written straight into the device state: the scripted input queue of the
    // headless device allocates as it grows, the game does not.
    engine::DeviceState& pointer = stage.device->mutableState();
    pointer.pointerHeld = true;
    RunFrames(state, stage, [&](int i) {
        // x runs from 300 to 419 and y from 380 to 439, so the pointer moves on each frame. The
        // path repeats after 120 frames, which the warm-up covers once.
        pointer.pointerPosition = {300.0f + static_cast<float>(i % 120), 380.0f + static_cast<float>(i % 60)};
    });
}
BENCHMARK(BM_AimingFrame);

void BM_WaitForLooseBallFrame(benchmark::State& state) {
    Stage stage(6, true);
    // The ball rests outside every team-mate's search range: the nearest one is sent after it
    // every frame.
    stage.ball->transform()->SetParent(nullptr, true);
    // The attackers stand within x 0 to 3 and z 0 to 20, so even the nearest, at (3, 0, 20),
    // starts about 70 units away.
    stage.ball->transform()->SetPosition({60, 0, 60});
    // Slow runners, so that nobody reaches the ball (and stands there re-sent) within the run.
    for (auto& p : stage.manager->m_playerList) p->m_moveSpeed = 0.001f;
    // Started only after the ball is placed and the speeds are set, so the first frame already
    // sees the steady state.
    stage.manager->turn().StartWait();
    RunFrames(state, stage, [](int) {});
}
BENCHMARK(BM_WaitForLooseBallFrame);

}  // namespace

BENCHMARK_MAIN();
