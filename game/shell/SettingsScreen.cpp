/*
 * Builds the settings screen in code and ties each button to a stored setting. A press writes the
 * new value to GameProgress, saves it, passes it to whatever keeps its own copy (ShellFeedback,
 * GameData or the text manager) and reports it. Refresh then repaints the buttons from the stored
 * values, so the screen keeps no second copy of a setting. A language change is the exception: it
 * loads the scene again, because most labels get their text only once, in OnCreate.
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

using engine::SystemLanguage;
using engine::Vector2;
using ShellUi::Tr;

namespace {
constexpr Vector2 ROW_LABEL_SIZE{330, 100};
constexpr float LEFT_X = -160.0f;
constexpr float RIGHT_X = 190.0f;

// English names and hints, shown until the text table is loaded.
const char* ModeFallback(int mode, bool hint) {
    // Mode 2 takes the default branch, as does a number outside 0 to 2, so the result is never
    // null; the two key functions below follow the same pattern and must stay in step with this
    // one.
    switch (mode) {
        case 0: return hint ? "Hold left or right of the middle to turn" : "Steer";
        case 1: return hint ? "Drag sideways from where you press to aim" : "Drag";
        default: return hint ? "You face where you touch; the view follows" : "Point";
    }
}

const char* OnOffKey(bool on) { return on ? "ON" : "OFF"; }
std::string OnOffText(bool on) { return Tr(OnOffKey(on), on ? "On" : "Off"); }
}  // namespace

// Outside the unnamed namespace because the header declares it for other callers too.
void ReportSettingChanged(const char* setting, const std::string& value) {
    engine::AnalyticsService::Current().ScreenEvent("settings_changed", {{"setting", setting}, {"value", value}});
}

const char* SettingsScreen::ModeNameKey(int inputMode) {
    switch (inputMode) {
        case 0: return "MODE_STEER";
        case 1: return "MODE_DRAG";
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
    // The range check comes before the index, so a wrong mode gives nullptr instead of reading
    // past the array. A valid mode also gives nullptr until OnCreate has built its button.
    return inputMode >= 0 && inputMode < 3 ? m_modes[static_cast<size_t>(inputMode)] : nullptr;
}

ShellButton* SettingsScreen::languageButton(SystemLanguage language) const {
    return language == SystemLanguage::Japanese ? m_japanese : m_english;
}

void SettingsScreen::OnCreate() {
    engine::RectTransform* root = m_root.get();
    // Without a canvas nothing is built and the button fields stay null.
    if (!root) return;
    engine::SceneObject* screen = ShellUi::AddFill(root->sceneObject(), "Settings")->sceneObject();
    ShellUi::AddPanel(screen, "Background", {720, 1280}, {0, 0}, ShellUi::BACKGROUND)->rectTransform()->StretchToParent();

    m_back = ShellButton::Add(screen, "Back", "\u25C0", {110, 110}, {30, -50}, ShellUi::BUTTON_QUIET, 64);
    engine::RectTransform* backRect = m_back->background()->rectTransform();
    // Anchors and pivot on the top-left corner turn {30, -50} into 30 to the right and 50 down
    // from that corner.
    backRect->SetAnchorMin({0, 1});
    backRect->SetAnchorMax({0, 1});
    backRect->SetPivot({0, 1});
    m_back->SetAction([this] { ShellNav::Go(this, m_move, ShellNav::TITLE); });
    ShellUi::AddLabel(screen, "Heading", Tr("SETTINGS", "Settings"), 64, {440, 110}, {0, 535});

    // Sound and haptics: a name on the left, an on/off switch on the right.
    ShellUi::AddLabel(screen, "SoundLabel", Tr("SOUND", "Sound"), 44, ROW_LABEL_SIZE, {LEFT_X, 380}, ShellUi::TEXT, engine::TextAnchor::MiddleLeft);
    m_sound = ShellButton::Add(screen, "Sound", "", {220, 96}, {RIGHT_X, 380}, ShellUi::BUTTON, 40);
    // The order matters: ShellFeedback::Refresh reads the setting back from GameProgress, so the
    // new value must be written first. That call also stops or restarts the ambience loop, so the
    // switch is heard at once.
    m_sound->SetAction([this] {
        const bool on = !GameProgress::SoundOn();
        GameProgress::SetSoundOn(on);
        GameProgress::Save();
        ShellFeedback::Refresh();
        ReportSettingChanged("sound", on ? "on" : "off");
        Refresh();
    });
    ShellUi::AddLabel(screen, "HapticsLabel", Tr("HAPTICS", "Vibration"), 44, ROW_LABEL_SIZE, {LEFT_X, 260}, ShellUi::TEXT, engine::TextAnchor::MiddleLeft);
    m_haptics = ShellButton::Add(screen, "Haptics", "", {220, 96}, {RIGHT_X, 260}, ShellUi::BUTTON, 40);
    // Same order as for sound; without ShellFeedback::Refresh, vibrations would go on following
    // the old cached value.
    m_haptics->SetAction([this] {
        const bool on = !GameProgress::HapticsOn();
        GameProgress::SetHapticsOn(on);
        GameProgress::Save();
        ShellFeedback::Refresh();
        ReportSettingChanged("haptics", on ? "on" : "off");
        Refresh();
    });

    // Controls: one wide button per mode, its name and how it aims.
    ShellUi::AddLabel(screen, "ControlsLabel", Tr("CONTROLS", "Controls"), 44, {620, 80}, {0, 140}, ShellUi::TEXT, engine::TextAnchor::MiddleLeft);
    float y = 40.0f;
    // The loop runs in display order while m_modes is indexed by input mode. Drag (1) is placed at
    // y 40 and stored in m_modes[1], Steer (0) at -100 in m_modes[0], and Point (2) at -240 in
    // m_modes[2].
    for (int mode : MODE_ORDER) {
        ShellButton* b = ShellButton::Add(screen, std::string("Mode") + std::to_string(mode), "", {620, 124}, {0, y}, ShellUi::BUTTON_QUIET);
        engine::SceneObject* bo = b->sceneObject();
        ShellUi::AddLabel(bo, "Name", Tr(ModeNameKey(mode), ModeFallback(mode, false)), 44, {560, 56}, {0, 22}, ShellUi::TEXT, engine::TextAnchor::MiddleLeft);
        ShellUi::AddLabel(bo, "Hint", Tr(ModeHintKey(mode), ModeFallback(mode, true)), 26, {560, 40}, {0, -30}, {0.9f, 0.95f, 0.9f, 0.8f}, engine::TextAnchor::MiddleLeft);
        // mode is captured by value because the loop variable is gone by the time the button is
        // pressed.
        b->SetAction([this, mode] {
            // Pressing the mode in use does nothing: no save and no event. On a first run this
            // holds for Drag, since InputMode() gives 1 when nothing is stored.
            if (GameProgress::InputMode() == mode) return;
            GameProgress::SetInputMode(mode);
            GameProgress::Save();
            // GameData holds its own copy of the mode, which would otherwise keep the old value
            // after this press.
            if (GameData* data = GameData::instance()) data->inputMode = mode;
            ReportSettingChanged("control", std::to_string(mode));
            Refresh();
        });
        m_modes[static_cast<size_t>(mode)] = b;
        y -= 140.0f;
    }

    // Language: each button names its language in that language.
    ShellUi::AddLabel(screen, "LanguageLabel", Tr("LANGUAGE", "Language"), 44, {620, 80}, {0, -400}, ShellUi::TEXT, engine::TextAnchor::MiddleLeft);
    m_english = ShellButton::Add(screen, "English", "English", {300, 100}, {-160, -500}, ShellUi::BUTTON_QUIET, 40);
    m_english->SetAction([this] { SetLanguage(SystemLanguage::English); });
    m_japanese = ShellButton::Add(screen, "Japanese", "\u65e5\u672c\u8a9e", {300, 100}, {160, -500}, ShellUi::BUTTON_QUIET, 40);
    m_japanese->SetAction([this] { SetLanguage(SystemLanguage::Japanese); });
    // The two switches were created with empty labels and no button shows its state yet; this call
    // fills in both.
    Refresh();
}

void SettingsScreen::OnFirstFrame() { ShellNav::Reveal(); }

void SettingsScreen::Refresh() {
    auto paint = [](ShellButton* b, bool selected) {
        // The highlight colour marks a switch that is on or the option chosen from a group.
        if (b && b->background()) b->background()->SetColor(selected ? ShellUi::BUTTON : ShellUi::BUTTON_QUIET);
    };
    const bool sound = GameProgress::SoundOn(), haptics = GameProgress::HapticsOn();
    if (m_sound) m_sound->label()->SetText(OnOffText(sound));
    if (m_haptics) m_haptics->label()->SetText(OnOffText(haptics));
    paint(m_sound, sound);
    paint(m_haptics, haptics);
    const int mode = GameProgress::InputMode();
    // InputMode() returns only 0, 1 or 2, so exactly one of the three buttons is highlighted.
    for (int m = 0; m < 3; ++m) paint(m_modes[static_cast<size_t>(m)], m == mode);
    // Needed only while no language is stored: GameProgress::Language then follows the device,
    // with English assumed if there is no Device subsystem.
    SystemLanguage device = SystemLanguage::English;
    if (auto* d = sceneObject()->engine().FindSubsystem<engine::Device>()) device = d->state().language;
    const SystemLanguage lang = GameProgress::Language(device);
    paint(m_english, lang == SystemLanguage::English);
    paint(m_japanese, lang == SystemLanguage::Japanese);
}

void SettingsScreen::SetLanguage(SystemLanguage language) {
    SystemLanguage device = SystemLanguage::English;
    if (auto* d = sceneObject()->engine().FindSubsystem<engine::Device>()) device = d->state().language;
    // Compares with the language in effect, stored or taken from the device, so pressing the
    // current one does not reload the scene.
    if (GameProgress::Language(device) == language) return;
    GameProgress::SetLanguage(language);
    GameProgress::Save();
    // Must come before the scene load below, since the new screen asks for its texts while it is
    // being built.
    if (auto* texts = BaseSystem::LocalizeTextManager::Instance()) texts->ChangeLanguage(language);
    ReportSettingChanged("language", language == SystemLanguage::Japanese ? "ja" : "en");
    // The screen is built again in the new language.
    engine::SceneManager::Current().LoadScene(ShellNav::SETTINGS);
}
