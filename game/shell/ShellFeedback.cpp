/*
 * Turns game cues and menu moments into sounds, music ducking and vibrations, filtered by a cached
 * copy of the player's settings. Cues reach the listener, which looks up a table row and passes it
 * to PlaySound() and Vibrate(); the menu functions call PlaySound() directly. Refresh() must run
 * after a setting changes, because playback consults the cache and not GameProgress. The two loops
 * are handled apart from the single sounds: ApplyLoops() works out both again whenever a setting
 * or a request changes.
 */
#include "game/shell/ShellFeedback.h"

#include <array>

#include "engine/audio/Audio.h"
#include "engine/core/EventLog.h"
#include "game/GameCues.h"
#include "game/shell/GameProgress.h"
#include "util/DeviceVibration.h"

namespace ShellFeedback {

using GameCues::GameCue;
using KestrelLib::DeviceVibration;

namespace {

struct Settings {
    bool sound = true;
    bool haptics = true;
    // Ambience and music are what the scene asked for, kept even while sound is off, so that
    // switching sound on brings them back.
    bool ambience = false;
    // Only the pointer is kept, so the name must outlive its use here, as a string constant does.
    const char* music = nullptr;
};
Settings g_settings;

/// What a cue sounds like, how it vibrates, and how long it holds the music down (0: not at all).
struct CueFeedback {
    const char* sound;
    bool vibrates;
    // Ignored when vibrates is false; such rows carry Small merely to fill the field.
    DeviceVibration::VibType vibration;
    float duckSeconds;
};
// The listener indexes this table by cue value, so the rows must stay in the order of the GameCue
// enum. A new cue without a row would get a null sound name.
constexpr std::array<CueFeedback, static_cast<size_t>(GameCue::Count)> CUES{{
    {"kick", true, DeviceVibration::VibType::Small, 0.0f},         // Kick
    {"receive", false, DeviceVibration::VibType::Small, 0.0f},     // PassReceived
    {"knock", true, DeviceVibration::VibType::Middle, 0.4f},       // KnockAway
    {"post", false, DeviceVibration::VibType::Small, 0.9f},        // FrameHit
    {"goal", true, DeviceVibration::VibType::Middle, 2.6f},        // Goal
    {"whistle_start", false, DeviceVibration::VibType::Small, 0.5f},  // WhistleStart
    {"whistle_end", false, DeviceVibration::VibType::Small, 1.4f},    // WhistleEnd
    {"retry", false, DeviceVibration::VibType::Small, 0.3f},          // Retry
}};

constexpr float STAR_DUCK_SECONDS = 0.5f;
constexpr float LOCKED_DUCK_SECONDS = 0.3f;
constexpr float FANFARE_DUCK_SECONDS = 2.0f;

void PlaySound(const char* name, float duckSeconds = 0.0f) {
    // With sound off the music is not ducked either, and no event is logged.
    if (!g_settings.sound) return;
    engine::Audio& audio = engine::Audio::Current();
    if (duckSeconds > 0.0f) audio.DuckMusic(duckSeconds);
    audio.Play(name);
    if (engine::EventLog::enabled()) engine::EventLog::Emit("sound", {{"name", name}});
}

void Vibrate(DeviceVibration::VibType type) {
    if (!g_settings.haptics) return;
    DeviceVibration::Vibrate(type);
    if (engine::EventLog::enabled()) engine::EventLog::Emit("haptic", {{"type", static_cast<int>(type)}});
}

class CueListener : public GameCues::Listener {
public:
    void OnGameCue(GameCue cue, const void*) override {
        const auto i = static_cast<size_t>(cue);
        // Count itself, or any value beyond it, has no row and is dropped.
        if (i >= CUES.size()) return;
        const CueFeedback& f = CUES[i];
        PlaySound(f.sound, f.duckSeconds);
        if (f.vibrates) Vibrate(f.vibration);
    }
};
CueListener g_listener;

void ApplyLoops() {
    engine::Audio& audio = engine::Audio::Current();
    if (g_settings.ambience && g_settings.sound) audio.PlayLoop(AMBIENCE);
    else audio.StopLoop(AMBIENCE);
    audio.PlayMusic(g_settings.sound && g_settings.music ? g_settings.music : "");
}

}  // namespace

void Install() {
    // The settings are loaded before the listener is added, so the first cue already obeys them.
    Refresh();
    GameCues::AddListener(&g_listener);
}

void Uninstall() { GameCues::RemoveListener(&g_listener); }

void Refresh() {
    g_settings.sound = GameProgress::SoundOn();
    g_settings.haptics = GameProgress::HapticsOn();
    // Percent becomes a factor from 0 to 1, so 75 gives 0.75. The levels are set before the loops,
    // so a loop started here begins at the new level.
    engine::Audio::Current().SetVolumes(static_cast<float>(GameProgress::MusicVolume()) / 100.0f,
                                        static_cast<float>(GameProgress::EffectsVolume()) / 100.0f);
    ApplyLoops();
}

void Tap() { PlaySound("tap"); }

void StarShown(int index) {
    static constexpr std::array<const char*, 3> STARS{"star_1", "star_2", "star_3"};
    // An index outside 0 to 2 plays nothing.
    if (index >= 0 && index < static_cast<int>(STARS.size())) PlaySound(STARS[static_cast<size_t>(index)], STAR_DUCK_SECONDS);
}

void LockedTap() { PlaySound("locked", LOCKED_DUCK_SECONDS); }

void Fanfare() { PlaySound("fanfare", FANFARE_DUCK_SECONDS); }

void SetAmbience(bool on) {
    g_settings.ambience = on;
    ApplyLoops();
}

void SetMusic(const char* name) {
    g_settings.music = name;
    ApplyLoops();
}

bool soundOn() { return g_settings.sound; }
bool hapticsOn() { return g_settings.haptics; }

}  // namespace ShellFeedback
