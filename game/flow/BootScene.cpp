/*
 * Draws a start menu of three full-width buttons and loads the game scene when one is pressed. All
 * rows load the same scene; what differs is the row index, stored as the input mode before the
 * load. Sizes are worked out from the current screen in pixels.
 */
#include "game/flow/BootScene.h"

#include "engine/core/Engine.h"
#include "engine/platform/Device.h"
#include "engine/render/Gui.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/GameData.h"

namespace Boot {

namespace {
constexpr float SIZE_PER_PIXEL = 0.0009765625f;  // 1 / 1024
constexpr int BUTTON_FONT_BASE_SIZE = 32;

// Gives a zero size when there is no engine or no device.
engine::Vector2 ScreenPixels() {
    if (!engine::Engine::HasCurrent()) return {};
    if (auto* device = engine::Engine::Current().FindSubsystem<engine::Device>()) return device->state().screenSize;
    return {};
}
}  // namespace

BootScene::BootScene() {
    m_menuTable.reserve(3);
    m_menuTable.emplace_back("モード1", "Game");
    m_menuTable.emplace_back("モード2", "Game");
    m_menuTable.emplace_back("モード3", "Game");
}

int BootScene::Resize(int baseSize, float screenHeight) {
    // A base size of 32 stays 32 at a height of 1024 and becomes 60 at 1920; fractions are cut
    // off, so 1080 gives 33.
    return static_cast<int>(screenHeight * SIZE_PER_PIXEL * static_cast<float>(baseSize));
}

int BootScene::Resize(int baseSize) { return Resize(baseSize, ScreenPixels().y); }

engine::Rect BootScene::ButtonRect(int row, int rowCount, int screenWidth, int screenHeight) {
    const int x = screenWidth / 16;
    const int y = screenHeight / 16;
    const int width = screenWidth * 14 / 16;
    // On a 1080 x 1920 screen with three rows, x is 67, y 120, width 945 and row height 560, so
    // the last row spans 1240 to 1800. A row count of 0 counts as 1 to avoid dividing by zero.
    const float height = static_cast<float>(screenHeight * 14 / 16) / static_cast<float>(rowCount > 0 ? rowCount : 1);
    return engine::Rect(static_cast<float>(x), static_cast<float>(y) + height * static_cast<float>(row),
                        static_cast<float>(width), height);
}

void BootScene::OnGui() {
    const engine::Vector2 screen = ScreenPixels();
    const int W = static_cast<int>(screen.x);
    const int H = static_cast<int>(screen.y);
    // The font size is fixed on the first call, while the button rectangles follow the screen size
    // on every call.
    if (!m_guiStyle) m_guiStyle = GuiStyle{Resize(BUTTON_FONT_BASE_SIZE, static_cast<float>(H))};
    const int rows = static_cast<int>(m_menuTable.size());
    for (int i = 0; i < rows; ++i) {
        const SceneMenu& menu = m_menuTable[static_cast<size_t>(i)];
        const bool pressed = engine::Gui::Button(ButtonRect(i, rows, W, H), menu.titleName,
                                                 static_cast<float>(m_guiStyle->fontSize));
        // Buttons are still drawn after a choice, but the flag lets only the first press set the
        // mode and load.
        if (pressed && !m_changedScene) {
            if (GameData* data = GameData::instance()) data->inputMode = i;
            m_changedScene = true;
            engine::SceneManager::Current().LoadScene(menu.sceneName);
        }
    }
}

}  // namespace Boot
