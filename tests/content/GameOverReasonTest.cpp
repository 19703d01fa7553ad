// The shipped game-over screen names the reason of the loss, in English and Japanese (the device's
// language picks the table), for every way an attempt can be lost.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Device.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/ui/Text.h"
#include "frame/LocalizeTextManager.h"
#include "game/ball/Ball.h"
#include "game/characters/Enemy.h"
#include "game/characters/PlayerManager.h"
#include "game/flow/GameManager.h"
#include "tests/support/ShippedGame.h"

namespace strike::test {
namespace {

using engine::Vector3;

// Kicks the ball from where its body is at `from` (world) with this launch velocity.
void KickFrom(ShippedGame& game, Vector3 from, Vector3 velocity) {
    Ball* ball = game.ball();
    ball->transform()->SetParent(nullptr, true);
    ball->UnReceive();
    ball->transform()->SetPosition(from - Vector3{0, ball->centerTf()->localPosition().y, 0});
    ball->Shoot(velocity);
}

void TakeBall(ShippedGame& game, const char* defender) {
    engine::SceneObject* o = game.Find(std::string("EnemyManager/Defenders/") + defender);
    ASSERT_NE(o, nullptr) << defender;
    ASSERT_TRUE(game.game()->ReceiveBall(o->GetComponent<Enemy>(), true));
}

// The shot: the last attacker takes the ball first (no gravity on his kick).
void MakeShot(ShippedGame& game) { game.players()->SetActivePlayer(game.players()->m_lastPlayer.get()); }

struct ReasonCase {
    const char* name;
    LossCause cause;
    std::function<void(ShippedGame&)> lose;
    const char* english;
    const char* japanese;
    int stage = 0;
};

class ShippedGameOverReason : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(ShippedGameOverReason, TheScreenNamesIt) {
    const ReasonCase& c = GetParam();
    for (engine::SystemLanguage lang : {engine::SystemLanguage::English, engine::SystemLanguage::Japanese}) {
        ShippedGame game({.stage = c.stage});
        game.device().SetLanguage(lang);  // read when the text table is set up, on the first frame
        ASSERT_TRUE(game.StartPlay()) << game.error();
        auto* texts = BaseSystem::LocalizeTextManager::Instance();
        ASSERT_TRUE(texts && texts->IsReady() && texts->language() == lang);
        game.game()->GameStart();  // play runs, as after the first press
        game.game()->m_isInvincible = c.cause != LossCause::DefenderWonBall;  // only the chosen loss
        c.lose(game);
        ASSERT_TRUE(game.StepUntil([&] { return game.game()->isGameOver(); }, 300)) << c.name;
        EXPECT_EQ(game.game()->lossCause(), c.cause);
        game.Step(90);  // the screen has slid in
        engine::SceneObject* sub = game.Find("Canvas/GameOver/Title/Sub");
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->GetComponent<engine::Text>()->text(), lang == engine::SystemLanguage::English ? c.english : c.japanese)
            << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, ShippedGameOverReason,
    ::testing::Values(
        ReasonCase{"DefenderTookTheBall", LossCause::DefenderWonBall, [](ShippedGame& g) { TakeBall(g, "D1"); },
                   "Defender D1 won the ball", "ディフェンダーD1にボールを取られた"},
        ReasonCase{"KeeperTookTheBall", LossCause::DefenderWonBall, [](ShippedGame& g) { TakeBall(g, "Keeper"); },
                   "The keeper took the ball", "キーパーにボールを取られた"},
        ReasonCase{"ShotOverTheHeightLimit", LossCause::ShotOverHeightLimit,
                   [](ShippedGame& g) {
                       MakeShot(g);
                       KickFrom(g, {0, 1, 20}, {0, 20, 2});
                   },
                   "The shot flew over the bar", "シュートがバーを越えた"},
        ReasonCase{"ShotOnThePost", LossCause::FrameHit,
                   [](ShippedGame& g) {
                       MakeShot(g);
                       KickFrom(g, {3.73f, 1.22f, 27}, {0, 0, 10});
                   },
                   "The shot hit the frame", "シュートがゴールの枠に当たった"},
        ReasonCase{"PassOutOfThePitch", LossCause::OutOfPlay, [](ShippedGame& g) { KickFrom(g, {0, 1, 5}, {0, 30, 1}); },
                   "The ball went out of play", "ボールがピッチの外に出た"},
        // Kicked back against the wall behind the attackers, on both pitches (stage 16 is on the
        // narrow one): out of play at the wall, before the rebound can reach a team-mate.
        ReasonCase{"PassBackAgainstTheWallBehind", LossCause::OutOfPlay, [](ShippedGame& g) { KickFrom(g, {0, 0.3f, -22}, {0, 1, -15}); },
                   "The ball went out of play", "ボールがピッチの外に出た"},
        ReasonCase{"PassBackAgainstTheWallBehindOnTheNarrowPitch", LossCause::OutOfPlay,
                   [](ShippedGame& g) { KickFrom(g, {2, 0.3f, -22}, {-1, 1, -15}); }, "The ball went out of play",
                   "ボールがピッチの外に出た", 16}),
    [](const ::testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace strike::test
