// A small game scene for the attackers' tests: a flat pitch on the layer "Field" (top at y = 0),
// a main camera, a game manager (kept disabled so that it runs no set-up of its own) with a ball
// and an aim line, a camera rig, and attackers added by the test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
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
#include "tests/support/EngineFixture.h"

namespace strike::test {

class AttackerFixture : public EngineFixture {
protected:
    static constexpr float BALL_RADIUS = 0.11f;
    static constexpr float W = 720.0f;
    static constexpr float H = 1280.0f;

    AttackerFixture() : EngineFixture(Config()) {
        engine::LayerMask::SetLayerName(8, "Field");
        engine::LayerMask::SetLayerName(9, "Wall");
        m_scene = m_engine->CreateScene("Stage_Test");
        m_engine->SetActiveScene(m_scene);
        m_device = m_host->headless();

        engine::SceneObject* pitch = engine::SceneObject::Create("Pitch");
        pitch->SetLayer(engine::LayerMask::NameToLayer("Field"));
        pitch->transform()->SetPosition({0, -0.5f, 0});
        pitch->AddComponent<engine::BoxCollider>()->m_size = {400, 1, 400};
    }

    /// Headless screen, physics and animation; no UI input, nothing drawn.
    static engine::HostConfig Config() {
        engine::HostConfig config = engine::HostConfig::Simulation(STRIKE_CONTENT_DIR);
        config.screenSize = {W, H};
        config.uiInput = false;
        return config;
    }

    /// The game manager with its ball and aim line; fixedCamera picks input modes 0/1 or 2.
    GameManager* MakeGame(bool fixedCamera, bool input3 = false) {
        engine::SceneObject* ballObj = engine::SceneObject::Create("Ball");
        ballObj->SetActive(false);
        engine::SceneObject* body = engine::SceneObject::Create("Body");
        body->transform()->SetParent(ballObj->transform(), false);
        body->transform()->SetLocalPosition({0, BALL_RADIUS, 0});
        m_ball = ballObj->AddComponent<Ball>();
        m_ball->m_object = body->transform();
        ballObj->SetActive(true);

        engine::SceneObject* lineObj = engine::SceneObject::Create("ShootLine");
        lineObj->SetActive(false);
        m_shootLine = lineObj->AddComponent<ShootLine>();
        m_shootLine->m_frontLine = lineObj->AddComponent<engine::LineRenderer>();
        engine::SceneObject* back = engine::SceneObject::Create("Back");
        back->transform()->SetParent(lineObj->transform(), false);
        m_shootLine->m_backLine = back->AddComponent<engine::LineRenderer>();
        lineObj->SetActive(true);

        engine::SceneObject* gmObj = engine::SceneObject::Create("GameManager");
        gmObj->SetActive(false);
        m_game = gmObj->AddComponent<GameManager>();
        m_game->m_isFixedCameraMode = fixedCamera;
        m_game->m_isInput3TestMode = input3;
        m_game->m_ball = m_ball;
        m_game->m_shootLine = m_shootLine;
        gmObj->SetActive(true);
        m_game->SetEnabled(false);  // instance and flags only; no stage loading
        return m_game;
    }

    /// The camera rig with the main camera as its child, looking along +z.
    CameraControl* MakeCamera() {
        engine::SceneObject* rig = engine::SceneObject::Create("CameraRig");
        rig->SetActive(false);
        engine::SceneObject* cam = engine::SceneObject::Create("MainCamera");
        cam->transform()->SetParent(rig->transform(), false);
        m_camera = cam->AddComponent<engine::Camera>();
        m_cameraControl = rig->AddComponent<CameraControl>();
        m_cameraControl->m_camera = cam->transform();
        rig->SetActive(true);
        return m_cameraControl;
    }

    /// An attacker standing at pos facing forward, with a ball holder at its feet.
    Player* AddPlayer(const std::string& name, engine::Vector3 pos, engine::Vector3 forward = {0, 0, 1},
                      Player::Direction direction = Player::Direction::None) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->SetActive(false);
        o->transform()->SetPosition(pos);
        o->transform()->SetForward(forward);
        engine::SceneObject* holder = engine::SceneObject::Create("BallPosition");
        holder->transform()->SetParent(o->transform(), false);
        holder->transform()->SetLocalPosition({0, 0, 0.5f});
        Player* p = o->AddComponent<Player>();
        p->m_ballPosition = holder->transform();
        p->m_objectTf = o->transform();
        p->m_direction = direction;
        o->SetActive(true);
        return p;
    }

    /// The player manager over these attackers (the last one is the shot at goal unless given).
    PlayerManager* MakeManager(const std::vector<Player*>& players, Player* last = nullptr, bool setup = true) {
        engine::SceneObject* o = engine::SceneObject::Create("PlayerManager");
        o->SetActive(false);
        m_manager = o->AddComponent<PlayerManager>();
        for (Player* p : players) m_manager->m_playerList.emplace_back(p);
        m_manager->m_lastPlayer = last ? last : (players.empty() ? nullptr : players.back());
        o->SetActive(true);
        if (setup) m_manager->Setup();
        return m_manager;
    }

    engine::Vector3 BallBodyPosition() const { return m_ball->centerTf()->position(); }

    engine::Scene* m_scene = nullptr;
    engine::HeadlessDevice* m_device = nullptr;
    GameManager* m_game = nullptr;
    Ball* m_ball = nullptr;
    ShootLine* m_shootLine = nullptr;
    engine::Camera* m_camera = nullptr;
    CameraControl* m_cameraControl = nullptr;
    PlayerManager* m_manager = nullptr;
};

/// Degrees between two directions.
inline float AngleBetween(engine::Vector3 a, engine::Vector3 b) { return engine::Vector3::Angle(a, b); }

}  // namespace strike::test
