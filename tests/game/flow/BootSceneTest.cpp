// The boot menu driven through the immediate GUI with the headless device's pointer: button
// geometry and font size for several screen heights, the input mode per row, and one press only.
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/render/Gui.h"
#include "game/flow/BootScene.h"
#include "game/flow/GameData.h"
#include "game/flow/SceneFlowTypes.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace strike::test {
namespace {

class BootMenu : public EngineFixture {
protected:
    BootMenu() : m_device(*m_engine) {
        m_gui = std::make_unique<GuiLayer>(*m_engine, m_device);
        m_scenes->RegisterDocument("Game", Json{{"objects", Json::array()}});
        m_data = GameData::Create();
    }
    ~BootMenu() override { m_gui.reset(); }  // the GUI layer leaves the engine before it goes
    void SetScreen(int width, int height) {
        m_w = width;
        m_h = height;
        m_device.SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
    }
    /// A fresh menu that survives the load it triggers, so later presses reach it.
    Boot::BootScene* MakeMenu() {
        SceneObject* o = SceneObject::Create("BootScene");
        m_engine->MarkSurviveLoads(o);
        auto* menu = o->AddComponent<Boot::BootScene>();
        Step(1);
        return menu;
    }
    /// Press and release at a GUI point (top-left origin, y down).
    void Tap(float x, float yFromTop) {
        Vector2 p(x, static_cast<float>(m_h) - yFromTop);
        m_device.QueuePointerDown(p);
        m_device.QueuePointerUp(p);
        Step(3);
    }

    HeadlessDevice m_device;
    std::unique_ptr<GuiLayer> m_gui;
    GameData* m_data = nullptr;
    int m_w = 720, m_h = 1280;
};

struct ScreenCase {
    int width, height, fontSize;
};

class BootMenuScreens : public BootMenu, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(BootMenuScreens, FontFromHeightAndButtonsFillTheMiddleFourteenSixteenths) {
    const ScreenCase c = GetParam();
    SetScreen(c.width, c.height);
    EXPECT_EQ(Boot::BootScene::Resize(32, static_cast<float>(c.height)), c.fontSize);

    // Edges of the stacked buttons, worked out from the screen size.
    const float left = static_cast<float>(c.width / 16), right = left + static_cast<float>(c.width * 14 / 16);
    const float top = static_cast<float>(c.height / 16);
    const float rowHeight = static_cast<float>(c.height * 14 / 16) / 3.0f;
    const float midX = (left + right) * 0.5f;
    struct Probe {
        float x, y;
        int row;  // -1: no button there
    } probes[] = {
        {midX, top + rowHeight * 0.5f, 0},
        {midX, top + rowHeight * 1.5f, 1},
        {midX, top + rowHeight * 2.5f, 2},
        {left + 2, top + 2, 0},                       // just inside the top-left corner
        {midX, top + rowHeight - 2, 0},               // the rows meet without a gap
        {midX, top + rowHeight + 2, 1},
        {right - 2, top + rowHeight * 3 - 2, 2},      // just inside the bottom-right corner
        {left - 2, top + rowHeight * 0.5f, -1},       // left margin
        {midX, top - 2, -1},                          // top margin
        {midX, top + rowHeight * 3 + 2, -1},          // below the last row
        {right + 2, top + rowHeight * 1.5f, -1},      // right margin
    };
    int loads = m_scenes->loadCount();
    for (const Probe& p : probes) {
        m_data->inputMode = -1;
        Boot::BootScene* menu = MakeMenu();
        ASSERT_TRUE(menu->guiStyle().has_value());
        EXPECT_EQ(menu->guiStyle()->fontSize, c.fontSize);
        Tap(p.x, p.y);
        EXPECT_EQ(m_data->inputMode, p.row) << "tap at (" << p.x << ", " << p.y << ") on " << c.width << "x" << c.height;
        EXPECT_EQ(menu->changedScene(), p.row >= 0);
        if (p.row >= 0) ++loads;
        EXPECT_EQ(m_scenes->loadCount(), loads);
        SceneObject::Destroy(menu->sceneObject());
        Step(1);
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, BootMenuScreens,
                         ::testing::Values(ScreenCase{720, 1280, 40}, ScreenCase{1080, 1920, 60}, ScreenCase{1080, 2340, 73}),
                         [](const auto& info) { return std::to_string(info.param.height); });

TEST_F(BootMenu, MenuTableAndTheGameSceneLoadedOnPress) {
    SetScreen(720, 1280);
    Boot::BootScene* menu = MakeMenu();
    ASSERT_EQ(menu->menuTable().size(), 3u);
    EXPECT_EQ(menu->menuTable()[0].titleName, "モード1");
    EXPECT_EQ(menu->menuTable()[1].titleName, "モード2");
    EXPECT_EQ(menu->menuTable()[2].titleName, "モード3");
    for (const auto& row : menu->menuTable()) EXPECT_EQ(row.sceneName, "Game");
    // Third row: 80 + 373.33 × 2.5 from the top.
    Tap(360, 80 + 1120.0f / 3.0f * 2.5f);
    EXPECT_EQ(m_data->inputMode, 2);
    EXPECT_NE(m_scenes->FindScene("Game"), nullptr);
}

TEST_F(BootMenu, OnlyTheFirstPressCounts) {
    SetScreen(720, 1280);
    Boot::BootScene* menu = MakeMenu();
    Tap(360, 80 + 1120.0f / 3.0f * 2.5f);  // モード3
    ASSERT_EQ(m_data->inputMode, 2);
    ASSERT_EQ(m_scenes->loadCount(), 1);
    // The menu is still there (it survives loads here); presses on any row change nothing.
    Tap(360, 80 + 1120.0f / 3.0f * 0.5f);
    Tap(360, 80 + 1120.0f / 3.0f * 2.5f);
    EXPECT_EQ(m_data->inputMode, 2);
    EXPECT_EQ(m_scenes->loadCount(), 1);
    EXPECT_TRUE(menu->changedScene());
}

}  // namespace
}  // namespace strike::test
