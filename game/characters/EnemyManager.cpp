/*
 * Keeps one list of defenders and works on it with the ball and attacker looked up at call time.
 * OnCreate fills the list and publishes the instance; ReceivedBall then attaches the ball, may
 * start a tumble task and sets the dances going. List entries are tested before use because a
 * reference can be empty.
 */
#include "game/characters/EnemyManager.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/ball/Ball.h"
#include "game/characters/Enemy.h"
#include "game/characters/Match.h"
#include "game/characters/PassGeometry.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"

using engine::Vector3;

engine::Ref<EnemyManager> EnemyManager::sm_instance;

namespace {
Ball* CurrentBall() {
    Match* gm = Match::Current();
    return gm ? gm->ball() : nullptr;
}
}  // namespace

void EnemyManager::OnCreate() {
    sm_instance = this;
    m_random.seed(static_cast<unsigned>(sceneObject()->engine().clock().frameCount()));
    std::vector<Enemy*> found;
    sceneObject()->GetComponentsInChildren<Enemy>(found);
    m_enemyList.clear();
    m_enemyList.reserve(found.size());
    for (Enemy* e : found) m_enemyList.emplace_back(e);
}

void EnemyManager::OnDestroy() {
    // A newer manager may already have registered itself, and its entry must survive this one's
    // destruction.
    if (sm_instance.get() == this) sm_instance = nullptr;
}

void EnemyManager::GameStart() {}

void EnemyManager::SetEnableAfterImage(bool /*isEnable*/) {}

void EnemyManager::ReceivedBall(Enemy* enemy) {
    if (!enemy) return;
    if (Ball* ball = CurrentBall()) enemy->Receive(ball);
    if (enemy->isSliding()) {
        PlayerManager* pm = PlayerManager::instance();
        Player* player = pm ? pm->activePlayer() : nullptr;
        // A player 8 units away qualifies, and the task then waits until the gap is at most 1. It
        // runs on this manager, so EndAction on either character does not stop it.
        if (player && Vector3::Distance(enemy->position(), player->position()) <= TUMBLE_START_DISTANCE)
            StartTask(Co_PlayTumbleAnim(enemy, player));
    }
    std::uniform_int_distribution<int> pick(0, DANCE_COUNT - 1);
    // Both bounds are inclusive, giving 0 to 4. Drawing before the loop is what makes the
    // defenders share one dance.
    const int index = pick(m_random);
    for (auto& e : m_enemyList)
        if (e) e->PlayDanceAnim(index);
}

engine::FrameTask EnemyManager::Co_PlayTumbleAnim(engine::Ref<Enemy> enemy, engine::Ref<Player> player) {
    while (enemy && player && Vector3::Distance(enemy->position(), player->position()) > TUMBLE_CONTACT_DISTANCE)
        co_await engine::NextFrame{};
    if (enemy && player) player->PlayTumbleAnim(enemy->position());
}

std::vector<Enemy*> EnemyManager::GetGoalKeepers() const {
    std::vector<Enemy*> out;
    for (auto& e : m_enemyList)
        if (e && e->isGoalKeeper()) out.push_back(e.get());
    return out;
}

Enemy* EnemyManager::GetNearEnemy(Vector3 velocity) const {
    const Ball* ball = CurrentBall();
    if (!ball || !ball->centerTf()) return nullptr;
    const Vector3 b = ball->centerTf()->position();
    Enemy* best = nullptr;
    // Starting from NO_REACH means a defender whose reach is not below it cannot be chosen, so the
    // result may stay null.
    float bestDist = PassGeometry::NO_REACH;
    for (auto& ref : m_enemyList) {
        Enemy* e = ref.get();
        if (!e || e->IsMovingChara() || e->isGoalKeeper()) continue;
        const float dist = PassGeometry::Reach(b, velocity, e->transform()->position());
        if (dist < bestDist) {
            bestDist = dist;
            best = e;
        }
    }
    return best;
}
