/*
 * Builds the settings page in code and wires each button to a change in GameProgress, which holds
 * the values; the screen keeps no copy of its own. A tap reads the current value, stores the new
 * one, saves, applies it and reports it. Refresh() then reads everything back to set texts and
 * colours, so what is shown follows the store. Language is the exception: its texts are fixed when
 * the page is built, so a change loads the scene again instead of refreshing it.
 */
#include "game/shell/SettingsScreen.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/LocalizeTextManager.h"
#include "game/flow/GameData.h"
#include "game/shell/GameProgress.h"
#include "game/shell/ShellFeedback.h"
#include "game/shell/ShellNav.h"
#include "game/shell/ShellUi.h"
#include "engine/scene/TypeRegistry.h"

using engine::SystemLanguage;
using engine::Vector2;
using ShellUi::Tr;

namespace {
constexpr Vector2 ROW_LABEL_SIZE{330, 100};
constexpr float LEFT_X = -160.0f;
constexpr float RIGHT_X = 190.0f;

const char* OnOffKey(bool on) { return on ? "ON" : "OFF"; }
std::string OnOffText(bool on) { return Tr(OnOffKey(on)); }
// Level 0 shows the same word as a switched-off setting; other levels show their percentage.
std::string VolumeText(int percent) { return percent == 0 ? OnOffText(false) : ShellUi::TrFormat("VOLUME_PERCENT", {std::to_string(percent)}); }
}  // namespace

int SettingsScreen::NextVolume(int percent) {
    const int step = GameProgress::VOLUME_STEP;
    // Integer division drops to the step at or below the level before going one up: 75 gives 100,
    // and a level between steps such as 30 gives 50. From 100 the result is 125, which wraps to 0.
    const int next = (percent / step + 1) * step;
    return next > 100 ? 0 : next;
}

void SettingsScreen::ApplyChange(const char* setting, const std::string& value) {
    // The caller must have put the new value in GameProgress already. ShellFeedback::Refresh()
    // reads the settings from there, so calling this first would apply the old value.
    GameProgress::Save();
    ShellFeedback::Refresh();
    ReportSettingChanged(setting, value);
    Refresh();
}

void ReportSettingChanged(const char* setting, const std::string& value) {
    engine::AnalyticsService::Current().ScreenEvent("settings_changed", {{"setting", setting}, {"value", value}});
}

const char* SettingsScreen::ModeNameKey(int inputMode) {
    switch (inputMode) {
        case 0: return "MODE_STEER";
        case 1: return "MODE_DRAG";
        // Mode 2 and any number outside the range share this case, so the result is never null.
        default: return "MODE_POINT";
    }
}

const char* SettingsScreen::ModeHintKey(int inputMode) {
    switch (inputMode) {
        case 0: return "MODE_STEER_HINT";
        case 1: return "MODE_DRAG_HINT";
        default: return "MODE_POINT_HINT";
    }
}

ShellButton* SettingsScreen::modeButton(int inputMode) const {
    // The range test keeps a bad mode from indexing past the array. A valid mode also gives
    // nullptr while the page has not been built.
    return inputMode >= 0 && inputMode < 3 ? m_modes[static_cast<size_t>(inputMode)] : nullptr;
}

ShellButton* SettingsScreen::languageButton(SystemLanguage language) const {
    return language == SystemLanguage::Japanese ? m_japanese : m_english;
}

void SettingsScreen::OnCreate() {
    engine::RectTransform* root = m_root.get();
    if (!root) return;
    engine::SceneObject* page = ShellUi::AddFill(root->sceneObject(), "Settings")->sceneObject();
    ShellUi::AddBackground(page, "Background", ShellUi::BACKGROUND);
    engine::SceneObject* screen = ShellUi::AddColumn(page, "Column")->sceneObject();

    m_back = ShellButton::Add(screen, "Back", Tr("BACK"), {110, 110}, {30, -50}, ShellUi::BUTTON_QUIET, 64);
    engine::RectTransform* backRect = m_back->background()->rectTransform();
    // Anchor and pivot share the top left corner, so the button's 30, -50 offset is measured from
    // there.
    backRect->SetAnchorMin({0, 1});
    backRect->SetAnchorMax({0, 1});
    backRect->SetPivot({0, 1});
    m_back->SetAction([this] { ShellNav::Go(this, m_move, ShellNav::TITLE); });
    ShellUi::AddLabel(screen, "Heading", Tr("SETTINGS"), 64, {440, 110}, {0, 535});

    // Sound, the two levels and haptics: a name on the left, a switch on the right.
    auto row = [&](const char* name, const char* key, float y) {
        ShellUi::AddLabel(screen, std::string(name) + "Label", Tr(key), 44, ROW_LABEL_SIZE, {LEFT_X, y}, ShellUi::TEXT, engine::TextAnchor::MiddleLeft);
        // The switch starts without text because Refresh(), at the end of OnCreate(), writes the
        // current state on it. Rows are 106 apart and 100 high, which leaves a gap of 6.
        return ShellButton::Add(screen, name, "", {220, 100}, {RIGHT_X, y}, ShellUi::BUTTON, 40);
    };
    m_sound = row("Sound", "SOUND", 420);
    m_sound->SetAction([this] {
        // The state is read at the time of the tap, not when the button was built, so each tap
        // flips the value now in force.
        const bool on = !GameProgress::SoundOn();
        GameProgress::SetSoundOn(on);
        ApplyChange("sound", on ? "on" : "off");
    });
    m_music = row("Music", "MUSIC", 314);
    m_music->SetAction([this] {
        const int level = NextVolume(GameProgress::MusicVolume());
        GameProgress::SetMusicVolume(level);
        ApplyChange("music", std::to_string(level));
    });
    m_effects = row("Effects", "EFFECTS", 208);
    m_effects->SetAction([this] {
        const int level = NextVolume(GameProgress::EffectsVolume());
        GameProgress::SetEffectsVolume(level);
        ApplyChange("effects", std::to_string(level));
    });
    m_haptics = row("Haptics", "HAPTICS", 102);
    m_haptics->SetAction([this] {
        const bool on = !GameProgress::HapticsOn();
        GameProgress::SetHapticsOn(on);
        ApplyChange("haptics", on ? "on" : "off");
    });

    // Controls: one wide button per mode, its name and how it aims.
    ShellUi::AddLabel(screen, "ControlsLabel", Tr("CONTROLS"), 44, {620, 70}, {0, 5}, ShellUi::TEXT, engine::TextAnchor::MiddleLeft);
    float y = -85.0f;
    // Buttons are placed in display order but stored by mode number: mode 1 goes to y -85, mode 0
    // to -213 and mode 2 to -341. Refresh() and modeButton() rely on that indexing.
    for (int mode : MODE_ORDER) {
        ShellButton* b = ShellButton::Add(screen, std::string("Mode") + std::to_string(mode), "", {620, 116}, {0, y}, ShellUi::BUTTON_QUIET);
        engine::SceneObject* bo = b->sceneObject();
        ShellUi::AddLabel(bo, "Name", Tr(ModeNameKey(mode)), 44, {560, 56}, {0, 20}, ShellUi::TEXT, engine::TextAnchor::MiddleLeft);
        ShellUi::AddLabel(bo, "Hint", Tr(ModeHintKey(mode)), 26, {560, 40}, {0, -28}, ShellUi::TEXT, engine::TextAnchor::MiddleLeft);
        // The mode is captured by value because the loop variable is gone by the time of a tap.
        b->SetAction([this, mode] {
            // A tap on the mode already chosen neither saves nor reports anything.
            if (GameProgress::InputMode() == mode) return;
            GameProgress::SetInputMode(mode);
            GameProgress::Save();
            // GameData holds its own copy of the mode, so it is updated beside the store when it
            // exists.
            if (GameData* data = GameData::instance()) data->inputMode = mode;
            ReportSettingChanged("control", std::to_string(mode));
            Refresh();
        });
        m_modes[static_cast<size_t>(mode)] = b;
        y -= 128.0f;
    }

    // Language: each button names its language in that language.
    ShellUi::AddLabel(screen, "LanguageLabel", Tr("LANGUAGE"), 44, {620, 70}, {0, -445}, ShellUi::TEXT, engine::TextAnchor::MiddleLeft);
    m_english = ShellButton::Add(screen, "English", Tr("LANGUAGE_NAME_ENGLISH"), {300, 100}, {-160, -540}, ShellUi::BUTTON_QUIET, 40);
    m_english->SetAction([this] { SetLanguage(SystemLanguage::English); });
    m_japanese = ShellButton::Add(screen, "Japanese", Tr("LANGUAGE_NAME_JAPANESE"), {300, 100}, {160, -540}, ShellUi::BUTTON_QUIET, 40);
    m_japanese->SetAction([this] { SetLanguage(SystemLanguage::Japanese); });
    Refresh();
}

void SettingsScreen::OnFirstFrame() { ShellNav::Reveal(); }

void SettingsScreen::OnUpdate() {
    // Back goes through the button's own click, so both ways out share one action. The button is
    // null when no canvas was set.
    if (ShellNav::BackPressed(this) && m_back) m_back->Click();
}

void SettingsScreen::Refresh() {
    auto paint = [](ShellButton* b, bool selected) {
        if (b && b->background()) b->background()->SetColor(selected ? ShellUi::BUTTON : ShellUi::BUTTON_QUIET);
    };
    const bool sound = GameProgress::SoundOn(), haptics = GameProgress::HapticsOn();
    if (m_sound) m_sound->label()->SetText(OnOffText(sound));
    if (m_haptics) m_haptics->label()->SetText(OnOffText(haptics));
    const int music = GameProgress::MusicVolume(), effects = GameProgress::EffectsVolume();
    if (m_music) m_music->label()->SetText(VolumeText(music));
    if (m_effects) m_effects->label()->SetText(VolumeText(effects));
    paint(m_sound, sound);
    paint(m_haptics, haptics);
    // A level is highlighted only if it can be heard: with sound off and music at 75 the text
    // still gives the level, but the button takes the quiet colour.
    paint(m_music, sound && music > 0);
    paint(m_effects, sound && effects > 0);
    const int mode = GameProgress::InputMode();
    for (int m = 0; m < 3; ++m) paint(m_modes[static_cast<size_t>(m)], m == mode);
    // English stands in when the engine has no Device subsystem.
    SystemLanguage device = SystemLanguage::English;
    if (auto* d = sceneObject()->engine().FindSubsystem<engine::Device>()) device = d->state().language;
    const SystemLanguage lang = GameProgress::Language(device);
    paint(m_english, lang == SystemLanguage::English);
    paint(m_japanese, lang == SystemLanguage::Japanese);
}

void SettingsScreen::SetLanguage(SystemLanguage language) {
    SystemLanguage device = SystemLanguage::English;
    if (auto* d = sceneObject()->engine().FindSubsystem<engine::Device>()) device = d->state().language;
    // The comparison is with the language in effect, including one that comes from the device, so
    // tapping the highlighted button does not reload the scene.
    if (GameProgress::Language(device) == language) return;
    GameProgress::SetLanguage(language);
    GameProgress::Save();
    // The text manager switches before the load, since OnCreate() looks up its texts while it
    // builds the page.
    if (auto* texts = BaseSystem::LocalizeTextManager::Instance()) texts->ChangeLanguage(language);
    ReportSettingChanged("language", language == SystemLanguage::Japanese ? "ja" : "en");
    // The screen is built again in the new language.
    engine::SceneManager::Current().LoadScene(ShellNav::SETTINGS);
}

void SettingsScreen::Reflect(engine::TypeBuilder<SettingsScreen>& t) { t.Field("m_root", &SettingsScreen::m_root); }
