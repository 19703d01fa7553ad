// The defenders' test scene: the ball's scene with a game manager that is set up and playing, and
// helpers for defenders that carry behaviours.
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "game/characters/EnemyManager.h"
#include "tests/game/ball/BallFixture.h"

namespace strike::test {

class EnemyFixture : public BallFixture {
protected:
    /// A defender at pos without a collider; behaviours are added by `add` before creation.
    template <class Add>
    Enemy* AddMover(const std::string& name, engine::Vector3 pos, Add add) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->SetActive(false);
        o->transform()->SetPosition(pos);
        add(o);
        Enemy* e = o->AddComponent<Enemy>();
        e->m_objectTf = o->transform();
        o->SetActive(true);
        return e;
    }

    /// A marker transform at a world position.
    engine::Transform* Point(const std::string& name, engine::Vector3 pos) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->transform()->SetPosition(pos);
        return o->transform();
    }

    /// Stage set up and on screen; with start, play has begun too.
    void StartPlaying(bool start);
};

}  // namespace strike::test
