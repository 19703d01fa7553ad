// The shipped HUD as the player sees it at several screen sizes: the power gauge fills the same
// share of its bar for each level on 720, 1080 and 1440 pixel wide screens.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/UIManager.h"
#include "game/hud/PowerGauge.h"
#include "tests/support/ShippedGame.h"

namespace strike::test {
namespace {

struct Screen {
    int width, height;
};
constexpr Screen SCREENS[] = {{720, 1280}, {1080, 1920}, {1440, 2560}};

// The gauge's bar: the mask's rectangle in screen pixels (x from the left, width).
engine::Rect BarRect(PowerGauge* gauge) {
    engine::Vector3 c[4];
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
        ASSERT_EQ(gauge->m_paddingList.size(), 6u);
        for (int level = 0; level < 6; ++level) {
            gauge->SetPowerLevel(level, true);
            game.Step();
            const engine::Rect bar = BarRect(gauge);
            const engine::Rect clip = gauge->m_mask->clipRect();
            ASSERT_GT(bar.width, 0.0f);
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
        const int y = s.height - static_cast<int>(bar.y + bar.height * 0.5f);  // top-left rows
        const int x0 = static_cast<int>(bar.x) + 2, x1 = static_cast<int>(bar.x + bar.width) - 2;
        for (int level = 1; level <= 3; ++level) {
            gauge->SetPowerLevel(level, true);
            game.Step();
            const float share = ColorShare(game.Pixels(), s.width, {x0, y - 2, x1, y + 2}, {1.0f, 0.4f, 0.15f}, 0.2f);
            EXPECT_NEAR(share, 0.2f * static_cast<float>(level), 0.03f) << "level " << level;
            if (const char* dir = std::getenv("STRIKE_TEST_SHOTS"))
                game.SavePng(std::string(dir) + "/gauge_" + std::to_string(s.width) + "_" + std::to_string(level) + ".png");
        }
    }
}

}  // namespace
}  // namespace strike::test
