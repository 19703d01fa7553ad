// BootScene: the developer menu that starts the game. Three large buttons drawn with the
// immediate-mode GUI, one per input mode; the first press stores the button's row as
// GameData's input mode and loads its scene, replacing every scene. Later presses do nothing.
//
// Layout (W, H: screen pixels): the buttons fill the middle fourteen sixteenths of the screen
// in both directions, stacked top to bottom without gaps; the label font is H / 1024 × 32 pixels,
// truncated (40 on a screen 1280 pixels high).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Boot {

class BootScene : public engine::Component {
public:
    struct SceneMenu {
        SceneMenu(std::string title, std::string scene) : titleName(std::move(title)), sceneName(std::move(scene)) {}
        std::string titleName;  ///< button text
        std::string sceneName;  ///< scene loaded by the button
    };
    /// The style of the menu buttons: the GUI's default button look at this font size (pixels).
    struct GuiStyle {
        int fontSize = 0;
    };

    BootScene();

    /// (int)(screen height × 0.0009765625 × baseSize): a size for this screen from one designed
    /// for a screen 1024 pixels high. 0 without a device.
    static int Resize(int baseSize);
    /// The same for a given screen height in pixels.
    static int Resize(int baseSize, float screenHeight);
    /// Rectangle of button `row` (top-left origin, pixels) on a W × H screen.
    static engine::Rect ButtonRect(int row, int rowCount, int screenWidth, int screenHeight);

    const std::vector<SceneMenu>& menuTable() const { return m_menuTable; }
    bool changedScene() const { return m_changedScene; }
    /// The button style, made on the first GUI pass.
    const std::optional<GuiStyle>& guiStyle() const { return m_guiStyle; }

    void OnGui() override;

private:
    std::vector<SceneMenu> m_menuTable;
    bool m_changedScene = false;
    std::optional<GuiStyle> m_guiStyle;
};

}  // namespace Boot
