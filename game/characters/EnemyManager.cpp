#include "game/characters/EnemyManager.h"

#include "engine/core/SceneObject.h"
#include "game/ball/Ball.h"
#include "game/characters/Enemy.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"
#include "game/flow/GameManager.h"

using engine::Vector3;

engine::Ref<EnemyManager> EnemyManager::sm_instance;

namespace {
Ball* CurrentBall() {
    GameManager* gm = GameManager::instance();
    return gm ? gm->ball() : nullptr;
}
}  // namespace

void EnemyManager::OnCreate() {
    sm_instance = this;
    std::vector<Enemy*> found;
    sceneObject()->GetComponentsInChildren<Enemy>(found);
    m_enemyList.clear();
    m_enemyList.reserve(found.size());
    for (Enemy* e : found) m_enemyList.emplace_back(e);
}

void EnemyManager::OnDestroy() {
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
        if (player && Vector3::Distance(enemy->position(), player->position()) <= TUMBLE_START_DISTANCE)
            StartTask(Co_PlayTumbleAnim(enemy, player));
    }
    std::uniform_int_distribution<int> pick(0, DANCE_COUNT - 1);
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

Vector3 EnemyManager::CalcShortestPoint(const engine::Transform* target, Vector3 velocity, Vector3 pos) const {
    if (!target) return Vector3::Zero();
    const Vector3 t = target->position();
    const Vector3 n = velocity.Normalized();
    return t + n * Vector3::Dot(n, pos - t);
}

bool EnemyManager::IsInShootLine(Vector3 velocity, Vector3 pos) const {
    const Ball* ball = CurrentBall();
    if (!ball || !ball->centerTf()) return false;
    const Vector3 b = ball->centerTf()->position();
    const Vector3 n = velocity.Normalized();
    const Vector3 e = b + velocity * SHOOT_LINE_TIME;
    if (Vector3::Dot(n, pos - b) < 0.0f) return false;  // behind the ball
    return Vector3::Dot(-n, pos - e) >= 0.0f;
}

Enemy* EnemyManager::GetNearEnemy(Vector3 velocity) const {
    const Ball* ball = CurrentBall();
    if (!ball || !ball->centerTf()) return nullptr;
    const engine::Transform* body = ball->centerTf();
    const Vector3 p = body->position() + velocity;  // one second ahead, without gravity
    Enemy* best = nullptr;
    float bestDist = NO_ENEMY_DISTANCE;
    for (auto& ref : m_enemyList) {
        Enemy* e = ref.get();
        if (!e || e->IsMovingChara() || e->isGoalKeeper()) continue;
        const Vector3 q = e->transform()->position();
        float dist;
        if (IsInShootLine(velocity, q)) {
            const Vector3 s = CalcShortestPoint(body, velocity, q);
            dist = Vector3::Distance(q, {s.x, q.y, s.z});
        } else {
            dist = Vector3::Distance(q, p);
        }
        if (dist < bestDist) {
            bestDist = dist;
            best = e;
        }
    }
    return best;
}
