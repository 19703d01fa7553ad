// A charged ball knocking a defender away in the shipped game: besides the hit stop, a hit effect
// appears at the contact point and shows on screen during the freeze; each level pays one.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/ball/Ball.h"
#include "game/characters/Enemy.h"
#include "game/characters/EnemyManager.h"
#include "game/characters/GoalKeeper.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"
#include "game/flow/GameManager.h"
#include "game/hud/PowerGauge.h"
#include "game/hud/UIManager.h"
#include "tests/support/ShippedGame.h"

using engine::Vector3;

namespace strike::test {
namespace {

// The outfield defender nearest to the active attacker.
Enemy* NearestOutfieldDefender(ShippedGame& game) {
    const Vector3 from = game.players()->activePlayer()->transform()->position();
    Enemy* best = nullptr;
    for (const auto& e : EnemyManager::instance()->enemyList()) {
        if (!e || e->GetComponent<GoalKeeper>()) continue;
        if (!best || Vector3::Distance(e->transform()->position(), from) < Vector3::Distance(best->transform()->position(), from)) best = e.get();
    }
    return best;
}

TEST(ShippedKnockAway, AChargedPassIntoADefenderShowsAHitEffectAtTheContactDuringTheFreeze) {
    ShippedGame game({.stage = 0, .render = true});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    Enemy* defender = NearestOutfieldDefender(game);
    ASSERT_NE(defender, nullptr);
    Ball* ball = game.ball();
    ball->SetShootLevel(1);  // charged by an earlier pass
    game.Kick(game.AimDragToward(defender->transform()->position(), 0.97f));
    ASSERT_TRUE(game.StepUntil([&] { return game.FindEvent("defender_knocked") != nullptr; }, 400)) << "the pass missed the defender";
    EXPECT_EQ(ball->shootLevel(), 0);
    ASSERT_TRUE(game.game()->isEnableHitStop());
    engine::SceneObject* effect = engine::SceneObject::Find("HitEffect");
    ASSERT_NE(effect, nullptr) << "no hit effect";
    EXPECT_TRUE(effect->activeInHierarchy());
    // At the contact: beside the defender's body, at most a body width from its axis.
    Vector3 offset = effect->transform()->position() - defender->transform()->position();
    EXPECT_LT(std::hypot(offset.x, offset.z), 1.0f);
    EXPECT_LT(effect->transform()->position().y, 2.0f);
    game.Step(3);
    ASSERT_TRUE(game.game()->isEnableHitStop()) << "the freeze ended early";
    std::vector<engine::ParticleSystem*> systems;
    effect->GetComponentsInChildren(systems);
    int live = 0;
    for (auto* ps : systems) live += ps->particleCount();
    EXPECT_GT(live, 0);
    // On screen, around the contact, the flash is near white.
    const Vector3 at = engine::Camera::main()->WorldToScreenPoint(effect->transform()->position());
    ASSERT_GT(at.z, 0.0f);
    const int w = static_cast<int>(game.screen().x), h = static_cast<int>(game.screen().y);
    const int x = static_cast<int>(at.x), y = h - static_cast<int>(at.y);
    ASSERT_TRUE(x > 40 && x < w - 40 && y > 40 && y < h - 40) << "the contact is off screen";
    EXPECT_GT(ColorShare(game.Pixels(), w, {x - 30, y - 30, x + 30, y + 30}, {1, 1, 1}, 0.15f), 0.3f);
    if (const char* dir = std::getenv("STRIKE_TEST_SHOTS")) game.SavePng(std::string(dir) + "/knock_freeze.png");
}

// Every level from one to the top knocks the defender away and pays one level; an uncharged
// ball is taken.
class KnockAwayAtLevel : public ::testing::TestWithParam<int> {};

TEST_P(KnockAwayAtLevel, PaysOneLevelOrLosesTheBallUncharged) {
    const int level = GetParam();
    ShippedGame game({.stage = 0});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    Ball* ball = game.ball();
    ASSERT_LE(level, ball->m_maxLevel);
    Enemy* defender = NearestOutfieldDefender(game);
    ASSERT_NE(defender, nullptr);
    ball->SetShootLevel(level);  // charged by earlier passes
    game.Kick(game.AimDragToward(defender->transform()->position(), 0.97f));
    ASSERT_TRUE(game.StepUntil([&] { return game.FindEvent("defender_knocked") || game.game()->isGameOver(); }, 400))
        << "the pass met no defender";
    const nlohmann::json* knocked = game.FindEvent("defender_knocked");
    if (level == 0) {
        EXPECT_EQ(knocked, nullptr) << "an uncharged ball knocked a defender away";
        EXPECT_TRUE(game.game()->isGameOver()) << "the defender did not take the ball";
        EXPECT_EQ(ball->receiveChara(), static_cast<BallHolder*>(defender));
        return;
    }
    ASSERT_NE(knocked, nullptr);
    EXPECT_EQ((*knocked)["defender"].get<std::string>(), defender->sceneObject()->name());
    EXPECT_EQ((*knocked)["shootLevel"].get<int>(), level - 1);
    EXPECT_EQ(ball->shootLevel(), level - 1);
    EXPECT_TRUE(defender->isDeath()) << "the defender was not knocked away";
    EXPECT_FALSE(game.game()->isGameOver());
    const nlohmann::json* kick = game.FindEvent("kick");
    ASSERT_NE(kick, nullptr);
    EXPECT_EQ((*kick)["shootLevel"].get<int>(), level);
    EXPECT_FALSE((*kick)["shot"].get<bool>());
    // The gauge shows what is left.
    UIManager* ui = UIManager::instance();
    ASSERT_TRUE(ui && ui->powerGauge());
    EXPECT_EQ(ui->powerGauge()->level(), level - 1);
}

INSTANTIATE_TEST_SUITE_P(Shipped, KnockAwayAtLevel, ::testing::Values(0, 1, 2, 3, 4, 5));

}  // namespace
}  // namespace strike::test
