// EnemyManager: the registry of a stage's defenders (every Enemy on the manager's object and its
// children, in hierarchy order, collected once at creation). It picks the standing defender best
// placed to intercept a pass and, when a defender wins the ball, lets every defender dance and
// makes the tackled attacker tumble after a sliding tackle.
#pragma once

#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"

class Enemy;
class Player;

class EnemyManager : public engine::Component {
public:
    static constexpr float TUMBLE_START_DISTANCE = 10.0f;  ///< tackled attacker at most this far away
    static constexpr float TUMBLE_CONTACT_DISTANCE = 1.0f; ///< the tumble plays once this close
    static constexpr int DANCE_COUNT = 5;

    /// The registry of the loaded stage (the last created manager); nullptr when none.
    static EnemyManager* instance() { return sm_instance.get(); }

    /// Called when play starts; no work.
    void GameStart();
    /// Called when slow motion starts or ends; no work (defenders keep their scene setting).
    void SetEnableAfterImage(bool isEnable);
    /// `enemy` has won the ball: it holds it, a sliding winner makes the active attacker tumble,
    /// and every defender starts the same randomly drawn dance.
    void ReceivedBall(Enemy* enemy);
    /// The goalkeepers, in registry order.
    std::vector<Enemy*> GetGoalKeepers() const;
    /// The standing, non-goalkeeper defender best placed to meet a kick of `velocity` (units per
    /// second; PassGeometry::Reach), or nullptr. Ties keep the earlier defender.
    Enemy* GetNearEnemy(engine::Vector3 velocity) const;

    const std::vector<engine::Ref<Enemy>>& enemyList() const { return m_enemyList; }
    /// Restarts the dance draw from `seed` (creation seeds it from the engine's frame count).
    void SeedRandom(unsigned seed) { m_random.seed(seed); }

    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::FrameTask Co_PlayTumbleAnim(engine::Ref<Enemy> enemy, engine::Ref<Player> player);

    std::vector<engine::Ref<Enemy>> m_enemyList;
    // Dance draws, seeded from the frame the registry is made on: the same input gives the same
    // dances in every run, and attempts that start on other frames draw others.
    std::mt19937 m_random;
    static engine::Ref<EnemyManager> sm_instance;
};
