/*
 * Turns game cues and menu taps into sounds and vibrations. Install reads the settings into
 * g_settings and registers the one listener; each cue then goes through PlaySound or Vibrate,
 * which check the cached setting first. Because the settings are cached, Refresh must be called
 * after a change in GameProgress. The ambience loop depends on both its own request and the sound
 * setting.
 */
#include "game/shell/ShellFeedback.h"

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
    bool ambience = false;
};
Settings g_settings;

void PlaySound(const char* name) {
    // With sound off nothing is logged either, so the event log holds only sounds that were asked
    // of the audio output.
    if (!g_settings.sound) return;
    engine::Audio::Current().Play(name);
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
        switch (cue) {
            case GameCue::Kick: PlaySound("kick"); Vibrate(DeviceVibration::VibType::Small); break;
            case GameCue::PassReceived: PlaySound("receive"); break;
            case GameCue::KnockAway: PlaySound("knock"); Vibrate(DeviceVibration::VibType::Middle); break;
            case GameCue::FrameHit: PlaySound("post"); break;
            case GameCue::Goal: PlaySound("goal"); Vibrate(DeviceVibration::VibType::Middle); break;
            case GameCue::WhistleStart: PlaySound("whistle_start"); break;
            case GameCue::WhistleEnd: PlaySound("whistle_end"); break;
            // Listed without a default branch, so a compiler can warn when a new cue has no case
            // here.
            case GameCue::Count: break;
        }
    }
};
CueListener g_listener;

void ApplyAmbience() {
    engine::Audio& audio = engine::Audio::Current();
    // The request is kept apart from the sound setting: if sound is turned off and on again during
    // a stage, Refresh starts the loop again without a new SetAmbience call.
    if (g_settings.ambience && g_settings.sound) audio.PlayLoop(AMBIENCE);
    else audio.StopLoop(AMBIENCE);
}

}  // namespace

void Install() {
    // Settings are read before listening starts, so the first cue already follows the player's
    // choice.
    Refresh();
    GameCues::AddListener(&g_listener);
}

void Uninstall() { GameCues::RemoveListener(&g_listener); }

void Refresh() {
    g_settings.sound = GameProgress::SoundOn();
    g_settings.haptics = GameProgress::HapticsOn();
    ApplyAmbience();
}

void Tap() { PlaySound("tap"); }

void SetAmbience(bool on) {
    g_settings.ambience = on;
    ApplyAmbience();
}

bool soundOn() { return g_settings.sound; }
bool hapticsOn() { return g_settings.haptics; }

}  // namespace ShellFeedback
