// The shipped game-over screen names the reason of the loss in the player's words, in English and
// Japanese (the device's language picks the table), for every way an attempt can be lost; and a ball
// that leaves the playing area ends the attempt at once, on both pitches.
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
#include "game/ball/FieldManager.h"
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
                   "A defender won the ball", "ディフェンダーにボールを取られた"},
        ReasonCase{"KeeperTookTheBall", LossCause::DefenderWonBall, [](ShippedGame& g) { TakeBall(g, "Keeper"); },
                   "The keeper took the ball", "キーパーにボールを取られた"},
        ReasonCase{"ShotOverTheHeightLimit", LossCause::ShotOverHeightLimit,
                   [](ShippedGame& g) {
                       MakeShot(g);
                       KickFrom(g, {0, 1, 20}, {0, 20, 2});
                   },
                   "The shot flew over the bar", "シュートがバーを越えた"},
        ReasonCase{"ShotOverTheBarIntoTheStands", LossCause::ShotOverHeightLimit,
                   [](ShippedGame& g) {
                       MakeShot(g);
                       KickFrom(g, {0, 1, 20}, {0, 5, 20});
                   },
                   "The shot flew over the bar", "シュートがバーを越えた"},
        ReasonCase{"ShotWideIntoTheStands", LossCause::ShotWide,
                   [](ShippedGame& g) {
                       MakeShot(g);
                       KickFrom(g, {0, 1, 20}, {12, 3, 16});
                   },
                   "The shot went wide of the posts", "シュートがポストの外にそれた"},
        ReasonCase{"ShotWideAlongTheGround", LossCause::ShotWide,
                   [](ShippedGame& g) {
                       MakeShot(g);
                       KickFrom(g, {9, 0.11f, 20}, {0, 0, 20});
                   },
                   "The shot went wide of the posts", "シュートがポストの外にそれた"},
        ReasonCase{"ShotHighAndWide", LossCause::ShotWide,
                   [](ShippedGame& g) {
                       MakeShot(g);
                       KickFrom(g, {0, 1, 20}, {30, 25, 4});
                   },
                   "The shot went wide of the posts", "シュートがポストの外にそれた"},
        ReasonCase{"ShotOnThePost", LossCause::FrameHit,
                   [](ShippedGame& g) {
                       MakeShot(g);
                       KickFrom(g, {3.73f, 1.22f, 27}, {0, 0, 10});
                   },
                   "The shot hit the frame", "シュートがゴールの枠に当たった"},
        ReasonCase{"PassOutOfThePitch", LossCause::OutOfPlay, [](ShippedGame& g) { KickFrom(g, {0, 1, 5}, {0, 30, 1}); },
                   "The ball went out of play", "ボールがピッチの外に出た"},
        ReasonCase{"PassOverTheSideWall", LossCause::OutOfPlay, [](ShippedGame& g) { KickFrom(g, {15, 0.5f, 0}, {10, 8, 0}); },
                   "The ball went out of play", "ボールがピッチの外に出た"},
        // Kicked back against the wall behind the attackers, on both pitches (stage 16 is on the
        // narrow one): out of play at the wall, before the rebound can reach a team-mate.
        ReasonCase{"PassBackAgainstTheWallBehind", LossCause::OutOfPlay, [](ShippedGame& g) { KickFrom(g, {0, 0.3f, -22}, {0, 1, -15}); },
                   "The ball went out of play", "ボールがピッチの外に出た"},
        ReasonCase{"PassBackAgainstTheWallBehindOnTheNarrowPitch", LossCause::OutOfPlay,
                   [](ShippedGame& g) { KickFrom(g, {2, 0.3f, -22}, {-1, 1, -15}); }, "The ball went out of play",
                   "ボールがピッチの外に出た", 16}),
    [](const ::testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

// Out of play: a ball kicked over any wall of either pitch, or one below the pitch, ends the
// attempt within 3 s of the kick, and no attacker goes after it.
struct OutCase {
    const char* name;
    int stage;  // 0 plays on the wide pitch, 16 on the narrow one
    Vector3 from, velocity;
};

class ShippedOutOfPlay : public ::testing::TestWithParam<OutCase> {};

// Every attacker is still on the pitch: none ran after a ball that left it.
void ExpectAttackersOnThePitch(ShippedGame& game, const char* name) {
    const FieldManager* field = FieldManager::instance();
    ASSERT_NE(field, nullptr);
    for (const auto& ref : game.players()->m_playerList)
        EXPECT_TRUE(field->IsInPlay(ref->transform()->position() + Vector3{0, 0.5f, 0})) << name << " " << ref->sceneObject()->name();
}

TEST_P(ShippedOutOfPlay, EndsTheAttemptAtOnce) {
    const OutCase& c = GetParam();
    ShippedGame game({.stage = c.stage});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    game.game()->GameStart();
    game.game()->m_isInvincible = true;  // no defender on the way decides it first
    KickFrom(game, c.from, c.velocity);
    ASSERT_TRUE(game.StepUntil([&] { return game.game()->isGameOver(); }, 180)) << c.name;
    EXPECT_EQ(game.game()->lossCause(), LossCause::OutOfPlay) << c.name;
    game.Step(120);
    ExpectAttackersOnThePitch(game, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Walls, ShippedOutOfPlay,
    // Low over each wall (under the height limit, which would end it anyway), and below the pitch.
    ::testing::Values(OutCase{"WideLeft", 0, {-15, 0.5f, 0}, {-10, 4, 0}}, OutCase{"WideRight", 0, {15, 0.5f, 0}, {10, 4, 0}},
                      OutCase{"WideFar", 0, {10, 0.5f, 31}, {0, 4, 10}}, OutCase{"WideNear", 0, {0, 0.5f, -27}, {0, 4, -10}},
                      OutCase{"WideBelow", 0, {0, -1.5f, 0}, {0, -1, 1}}, OutCase{"NarrowLeft", 16, {-9, 0.5f, 0}, {-10, 4, 0}},
                      OutCase{"NarrowRight", 16, {9, 0.5f, 0}, {10, 4, 0}}, OutCase{"NarrowFar", 16, {8, 0.5f, 31}, {0, 4, 10}},
                      OutCase{"NarrowNear", 16, {0, 0.5f, -27}, {0, 4, -10}}, OutCase{"NarrowBelow", 16, {0, -1.5f, 0}, {0, -1, 1}}),
    [](const ::testing::TestParamInfo<OutCase>& info) { return std::string(info.param.name); });

// A player's own kick out over a side wall (Drag control: half a screen sideways, up a little or
// a lot): the attempt ends in the frame the ball leaves the playing area, and the team-mate nearest
// the ball does not run out of the stadium after it.
class ShippedKickOutOfPlay : public ::testing::TestWithParam<engine::Vector2> {};

TEST_P(ShippedKickOutOfPlay, EndsTheAttempt) {
    ShippedGame game({.stage = 0, .inputMode = 1});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    game.game()->m_isInvincible = true;
    game.Kick(GetParam());
    const FieldManager* field = FieldManager::instance();
    ASSERT_NE(field, nullptr);
    int left = -1;
    ASSERT_TRUE(game.StepUntil(
        [&] {
            if (left < 0 && !field->IsInPlay(game.ball()->centerTf()->position())) left = game.frame();
            return game.game()->isGameOver();
        },
        600));
    ASSERT_GE(left, 0);
    EXPECT_LE(game.frame() - left, 1);
    EXPECT_EQ(game.game()->lossCause(), LossCause::OutOfPlay);
    game.Step(300);
    ExpectAttackersOnThePitch(game, "kick");
}

INSTANTIATE_TEST_SUITE_P(Drags, ShippedKickOutOfPlay,
                         ::testing::Values(engine::Vector2{360, -100}, engine::Vector2{360, -60}, engine::Vector2{360, -20},
                                           engine::Vector2{-360, -200}));

}  // namespace
}  // namespace strike::test
