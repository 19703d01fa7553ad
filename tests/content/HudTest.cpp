// The shipped HUD as the player sees it: the power gauge fills the same share of its bar for each
// level on 720, 1080 and 1440 pixel wide screens; the stage number shows during play; the start
// hint leaves the nearest defender in sight, reads in the order of the gesture and says how to aim
// in the control mode being played; the gauge shows its levels as segments and marks the level a
// fully charged shot needs on the stage.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "frame/LocalizeTextManager.h"
#include "frame/SetLocalize.h"
#include "game/characters/Enemy.h"
#include "game/characters/EnemyManager.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"
#include "game/flow/GameStartControl.h"
#include "game/flow/StageLabel.h"
#include "game/hud/GestureUI.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/UIManager.h"
#include "game/hud/PowerGauge.h"
#include "tests/support/ScreenRects.h"
#include "tests/support/ShippedGame.h"

namespace strike::test {
namespace {

// Whole pixels, so the pixel tests can use the sizes directly as row and column numbers; the
// game's own screen setting takes them as floats.
struct Screen {
    int width, height;
};
// All three have the same 9:16 shape (720 / 1280 = 1080 / 1920 = 1440 / 2560 = 0.5625), so between
// them only the scale of the HUD changes.
constexpr Screen SCREENS[] = {{720, 1280}, {1080, 1920}, {1440, 2560}};

// The gauge's bar: the mask's rectangle in screen pixels (x from the left, width).
engine::Rect BarRect(PowerGauge* gauge) {
    engine::Vector3 c[4];
    // Corner 0 is used as the bottom left and corner 2 as the diagonally opposite one, so their
    // difference gives the size; y counts up from the bottom of the screen.
    gauge->m_mask->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

TEST(ShippedHud, GaugeFillPerLevelIsTheSameShareOfTheBarAtEveryScreenWidth) {
    // Each level fills a fifth more of the bar: empty at 0, full at 5.
    const float expected[] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    for (Screen s : SCREENS) {
        SCOPED_TRACE(std::to_string(s.width) + " px wide");
        ShippedGame game({.screen = {static_cast<float>(s.width), static_cast<float>(s.height)}});
        ASSERT_TRUE(game.StartPlay()) << game.error();
        PowerGauge* gauge = UIManager::instance()->powerGauge();
        ASSERT_NE(gauge, nullptr);
        // One padding entry for each level from 0 to 5; checked before the loop below goes through
        // all six levels.
        ASSERT_EQ(gauge->m_paddingList.size(), 6u);
        for (int level = 0; level < 6; ++level) {
            gauge->SetPowerLevel(level, true);
            game.Step();
            const engine::Rect bar = BarRect(gauge);
            const engine::Rect clip = gauge->m_mask->clipRect();
            ASSERT_GT(bar.width, 0.0f);
            // An empty clip may come out with a negative width, which counts as a fill of 0. With
            // a bar 300 wide, level 3 needs a clip about 180 wide, 180 / 300 = 0.6.
            EXPECT_NEAR(std::max(clip.width, 0.0f) / bar.width, expected[level], 0.01f) << "level " << level;
        }
    }
}

TEST(ShippedHud, GaugeFillOnScreenAtLevelsOneToThreeAtEveryScreenWidth) {
    // Read from the drawn pixels: the share of the bar's middle row that shows the orange fill.
    for (Screen s : SCREENS) {
        SCOPED_TRACE(std::to_string(s.width) + " px wide");
        ShippedGame game({.screen = {static_cast<float>(s.width), static_cast<float>(s.height)}, .render = true});
        ASSERT_TRUE(game.StartPlay()) << game.error();
        PowerGauge* gauge = UIManager::instance()->powerGauge();
        const engine::Rect bar = BarRect(gauge);
        // The bar is measured up from the bottom while image rows count down from the top, hence
        // the flip: on a 1280 high screen a bar at y 100 and 40 high has its middle at 120, which
        // is row 1160.
        const int y = s.height - static_cast<int>(bar.y + bar.height * 0.5f);  // top-left rows
        // Two pixels are left out at each end so that the bar's border columns don't enter the
        // share.
        const int x0 = static_cast<int>(bar.x) + 2, x1 = static_cast<int>(bar.x + bar.width) - 2;
        for (int level = 1; level <= 3; ++level) {
            gauge->SetPowerLevel(level, true);
            game.Step();
            const float share = ColorShare(game.Pixels(), s.width, {x0, y - 2, x1, y + 2}, {1.0f, 0.4f, 0.15f}, 0.2f);
            // The tolerance is wider than for the clip rectangle because this share is counted
            // from drawn pixels over a slightly shortened bar; level 2 passes from 0.37 to 0.43.
            EXPECT_NEAR(share, 0.2f * static_cast<float>(level), 0.03f) << "level " << level;
            if (const char* dir = std::getenv("STRIKE_TEST_SHOTS"))
                game.SavePng(std::string(dir) + "/gauge_" + std::to_string(s.width) + "_" + std::to_string(level) + ".png");
        }
    }
}

TEST(ShippedHud, TheStageLabelShowsTheStageNumberDuringPlay) {
    for (int stage : ShippedGame::ShippedStages()) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        ShippedGame game({.stage = stage});
        ASSERT_TRUE(game.StartPlay()) << game.error();
        engine::SceneObject* o = game.Find("Canvas/StageLabel");
        ASSERT_NE(o, nullptr);
        ASSERT_NE(o->GetComponent<StageLabel>(), nullptr);
        // Stages are numbered from 0 in the game but from 1 for the player, so stage 0 must read
        // "STAGE 1".
        EXPECT_EQ(o->GetComponent<engine::Text>()->text(), "STAGE " + std::to_string(stage + 1));
        // The right text alone proves nothing visible: an inactive object or a disabled text
        // component would still hold it.
        EXPECT_TRUE(o->activeInHierarchy() && o->GetComponent<engine::Text>()->enabled());
    }
}

TEST(ShippedHud, TheStartHintLeavesTheNearestDefenderInSightOnEveryStage) {
    for (int stage : ShippedGame::ShippedStages()) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        ShippedGame game({.stage = stage});
        ASSERT_TRUE(game.StartPlay()) << game.error();
        engine::SceneObject* prompt = game.Find("Canvas/StartPrompt");
        ASSERT_NE(prompt, nullptr);
        // Everything the hint draws: its graphics, and the hand over one whole loop of its motion.
        std::vector<engine::Graphic*> graphics;
        prompt->GetComponentsInChildren(graphics);
        ASSERT_FALSE(graphics.empty());
        // Starts from a real graphic's box, since an empty box at 0, 0 would stretch the union to
        // the screen's corner.
        engine::Rect covered = graphics.front()->rectTransform()->worldRect();
        for (engine::Graphic* g : graphics) covered = Union(covered, g->rectTransform()->worldRect());
        GestureUI* gesture = prompt->GetComponentInChildren<GestureUI>();
        ASSERT_NE(gesture, nullptr);
        // At 60 frames a second a loop of 1.5 s takes 90 frames; the two extra ones make up for
        // the fraction cut off by the cast and carry the hand past the end of its loop.
        for (int f = 0; f < static_cast<int>(gesture->m_loopTime * 60.0f) + 2; ++f) {
            game.Step();
            covered = Union(covered, gesture->m_hand->worldRect());
        }
        // Taken after the hand's loop, so the defender's place and the camera's view belong to the
        // same last frame. Distance is measured on the pitch, not on screen, and the goalkeeper
        // isn't left out.
        const engine::Vector3 from = game.players()->activePlayer()->transform()->position();
        const Enemy* nearest = nullptr;
        for (const auto& e : EnemyManager::instance()->enemyList())
            if (e && (!nearest || engine::Vector3::Distance(e->transform()->position(), from) <
                                      engine::Vector3::Distance(nearest->transform()->position(), from)))
                nearest = e.get();
        ASSERT_NE(nearest, nullptr);
        const engine::Rect body = BodyOnScreen(nearest->transform());
        EXPECT_FALSE(Overlap(covered, body)) << nearest->sceneObject()->name() << " at screen (" << body.x << ", " << body.y << ", "
                                             << body.width << " x " << body.height << ") is under the hint (" << covered.x << ", "
                                             << covered.y << ", " << covered.width << " x " << covered.height << ")";
    }
}

TEST(ShippedHud, TheStartHintReadsInTheOrderOfTheGesture) {
    // First press and aim, then power and release: the aiming line stands above the power line.
    ShippedGame game;
    ASSERT_TRUE(game.StartPlay()) << game.error();
    const engine::Text* aim = nullptr;
    const engine::Text* power = nullptr;
    std::vector<engine::Text*> texts;
    game.Find("Canvas/StartPrompt")->GetComponentsInChildren(texts);
    for (const engine::Text* t : texts) {
        // The lines are recognised by their text id rather than by their wording, so the test
        // holds in whatever language the game shows.
        const auto* key = t->sceneObject()->GetComponent<BaseSystem::SetLocalize>();
        if (key && key->m_textId == "HINT_AIM") aim = t;
        if (key && key->m_textId == "HINT_POWER") power = t;
    }
    ASSERT_NE(aim, nullptr);
    ASSERT_NE(power, nullptr);
    const engine::Rect a = aim->rectTransform()->worldRect(), p = power->rectTransform()->worldRect();
    // With y counting upwards, the aiming line's bottom edge must lie above the middle of the
    // power line: if that one starts at 200 and is 60 high, the aiming line must start above 230.
    // The boxes may thus overlap a little.
    EXPECT_GT(a.y, p.y + p.height * 0.5f) << "the power line is read before the aiming line";
}

// The full-charge mark stands where the fill of the stage's full-charge level ends (one level per
// team-mate, at most the top level), and a divider parts every two neighbouring levels.
struct ChargeMarkCase {
    int stage;
    int level;  // attackers - 1, at most 5
};

class ShippedChargeMark : public ::testing::TestWithParam<ChargeMarkCase> {};

TEST_P(ShippedChargeMark, StandsAtTheEndOfTheFullChargeFill) {
    const ChargeMarkCase& c = GetParam();
    ShippedGame game({.stage = c.stage});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    PowerGauge* gauge = UIManager::instance()->powerGauge();
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->targetLevel(), c.level);
    EXPECT_EQ(gauge->dividerCount(), static_cast<int>(gauge->m_paddingList.size()) - 2);
    engine::RectTransform* mark = gauge->m_targetMark.get();
    ASSERT_NE(mark, nullptr);
    ASSERT_TRUE(mark->sceneObject()->activeInHierarchy());
    gauge->SetPowerLevel(c.level, false);
    game.Step();
    const engine::Rect clip = gauge->m_mask->clipRect();
    engine::Vector3 corners[4];
    mark->GetWorldCorners(corners);
    const float markX = (corners[0].x + corners[2].x) * 0.5f;
    EXPECT_NEAR(markX, clip.x + clip.width, 1.0f) << "the mark is not at the end of the level's fill";
}

INSTANTIATE_TEST_SUITE_P(Stages, ShippedChargeMark,
                         ::testing::Values(ChargeMarkCase{0, 1}, ChargeMarkCase{7, 3}, ChargeMarkCase{16, 3}, ChargeMarkCase{22, 5},
                                           ChargeMarkCase{29, 5}));

// The start prompt's aim hint in each control mode: the mode's own text, fitting its line.
struct HintCase {
    int inputMode;
    const char* key;
};

class ShippedStartHint : public ::testing::TestWithParam<HintCase> {};

TEST_P(ShippedStartHint, SaysHowToAimInTheControlMode) {
    const HintCase& c = GetParam();
    ShippedGame game({.inputMode = c.inputMode});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    engine::SceneObject* sub = game.Find("Canvas/StartPrompt/Sub");
    ASSERT_NE(sub, nullptr);
    const std::string* expected = BaseSystem::LocalizeTextManager::Instance()->Find(c.key);
    ASSERT_NE(expected, nullptr) << c.key;
    engine::Text* hint = sub->GetComponent<engine::Text>();
    EXPECT_EQ(hint->text(), *expected);
    EXPECT_LE(hint->PreferredHeight(), hint->rectTransform()->rect().height + 0.5f) << "the hint does not fit its line";
}

INSTANTIATE_TEST_SUITE_P(Modes, ShippedStartHint,
                         ::testing::Values(HintCase{0, "MODE_STEER_HINT"}, HintCase{1, "HINT_AIM"}, HintCase{2, "MODE_POINT_HINT"}));

}  // namespace
}  // namespace strike::test
