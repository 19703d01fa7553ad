// SettingsScreen: sound on/off, the music and effects levels (0 to 100 % in steps of 25; a tap
// goes one step up, from 100 % to off), haptics on/off, the control mode (the three input modes under
// player names: Drag, Steer, Point) and the language (English, Japanese). Every change is kept in
// the save store at once, takes effect at once and is reported as the analytics screen event
// "settings_changed" (setting, value). "‹" goes back to the title.
#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/platform/Device.h"
#include "engine/scene/Reflect.h"

namespace engine {
class RectTransform;
}
class ShellButton;

class SettingsScreen : public engine::Component {
public:
    /// The control modes in the order shown, as input modes: Drag (1), Steer (0), Point (2).
    static constexpr std::array<int, 3> MODE_ORDER{1, 0, 2};
    /// Text keys of a mode's name and one-line description.
    static const char* ModeNameKey(int inputMode);
    static const char* ModeHintKey(int inputMode);

    engine::Ref<engine::RectTransform> m_root;  ///< the canvas the screen is built on (scene setting)
    static void Reflect(engine::TypeBuilder<SettingsScreen>& t);

    ShellButton* soundButton() const { return m_sound; }
    ShellButton* hapticsButton() const { return m_haptics; }
    ShellButton* musicButton() const { return m_music; }
    ShellButton* effectsButton() const { return m_effects; }
    /// The level a tap on a level switch goes to from `percent`.
    static int NextVolume(int percent);
    /// The button of an input mode (0, 1 or 2), or nullptr.
    ShellButton* modeButton(int inputMode) const;
    ShellButton* languageButton(engine::SystemLanguage language) const;
    ShellButton* backButton() const { return m_back; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    void Refresh();
    /// Saves a changed sound setting, applies it and reports it.
    void ApplyChange(const char* setting, const std::string& value);
    void SetLanguage(engine::SystemLanguage language);

    ShellButton* m_sound = nullptr;
    ShellButton* m_haptics = nullptr;
    ShellButton* m_music = nullptr;
    ShellButton* m_effects = nullptr;
    std::array<ShellButton*, 3> m_modes{};  // by input mode
    ShellButton* m_english = nullptr;
    ShellButton* m_japanese = nullptr;
    ShellButton* m_back = nullptr;
    engine::TaskHandle m_move;
};

/// Reports a settings change to the analytics service.
void ReportSettingChanged(const char* setting, const std::string& value);
