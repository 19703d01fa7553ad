// The ball's test scene: the attackers' scene (flat pitch on "Field" with its top at y = 0, game
// manager, ball of radius 0.11, camera rig) plus the goal layers, walls, goal parts and defenders
// that a test adds. Flights are started by hand from a chosen point.
#pragma once

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/Enemy.h"
#include "tests/game/characters/AttackerFixture.h"

namespace strike::test {

class BallFixture : public AttackerFixture {
protected:
    BallFixture() {
        engine::LayerMask::SetLayerName(10, "Goal");
        engine::LayerMask::SetLayerName(11, "GoalNet");
        engine::LayerMask::SetLayerName(12, "GoalLine");
        engine::LayerMask::SetLayerName(13, "Enemy");
    }

    /// Game manager, camera and attackers; with lastShot the active attacker is the last one (a
    /// straight shot without gravity), else a pass under gravity (0, -2, 0).
    void MakeWorld(bool lastShot) {
        MakeGame(true);
        MakeCamera();
        Player* a = AddPlayer("Attacker_0", {-30, 0, -30});
        Player* b = AddPlayer("Attacker_1", {30, 0, -30});
        MakeManager({a, b}, lastShot ? a : b);
        Step(1);
    }

    /// A box on a named layer, centre and full size in world units.
    engine::SceneObject* AddBox(const std::string& name, const char* layer, engine::Vector3 centre, engine::Vector3 size) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->SetLayer(engine::LayerMask::NameToLayer(layer));
        o->transform()->SetPosition(centre);
        o->AddComponent<engine::BoxCollider>()->m_size = size;
        return o;
    }

    /// A standing defender with a box collider and a kinematic body (so it can be blown away);
    /// its own ball check is off (search radius below zero), so only the ball's sweep finds it.
    Enemy* AddEnemy(const std::string& name, engine::Vector3 pos, engine::Vector3 size = {0.3f, 2, 0.1f}) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->SetActive(false);
        o->SetLayer(engine::LayerMask::NameToLayer("Enemy"));
        o->transform()->SetPosition(pos);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->m_size = size;
        box->m_center = {0, size.y * 0.5f, 0};
        o->AddComponent<engine::Rigidbody>()->m_isKinematic = true;
        Enemy* e = o->AddComponent<Enemy>();
        e->m_objectTf = o->transform();
        e->m_searchRadius = -1.0f;
        engine::SceneObject* holder = engine::SceneObject::Create(name + "_Ball");
        holder->transform()->SetParent(o->transform(), false);
        e->m_ballPosition = holder->transform();
        o->SetActive(true);
        return e;
    }

    /// Takes the ball from its holder and kicks it with its body centre at `centre`.
    void Kick(engine::Vector3 centre, engine::Vector3 velocity) {
        m_ball->UnReceive();
        m_ball->transform()->SetParent(nullptr);
        m_ball->transform()->SetPosition(centre - engine::Vector3{0, BALL_RADIUS, 0});
        m_ball->Shoot(velocity);
    }

    /// Seconds of flight clock per frame at the fixture's step and time scale 1.
    static constexpr float CLOCK_STEP = STEP * 2.0f;
};

}  // namespace strike::test
