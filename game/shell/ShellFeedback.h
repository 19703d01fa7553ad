// ShellFeedback: what the player hears and feels at the moments of play. It listens to the game
// cues and plays their sounds through the audio output and short vibrations through the device
// vibration layer, each only while its setting is on:
//
//   cue            sound            vibration
//   kick           "kick"           Small (20 ms)
//   pass received  "receive"        -
//   knock-away     "knock"          Middle (100 ms)
//   frame hit      "post"           -
//   goal           "goal" (crowd)   Middle (100 ms)
//   whistles       "whistle_start", "whistle_end"
//
// Menu taps play "tap"; the crowd ambience "crowd" loops while a stage is on screen. With the
// event log on, every sound and vibration is also reported there ("sound", "haptic").
#pragma once

#include <string_view>

namespace ShellFeedback {

inline constexpr const char* AMBIENCE = "crowd";

/// Starts listening to the game cues and reads the sound and haptics settings.
void Install();
/// Stops listening.
void Uninstall();
/// Reads the sound and haptics settings again (after the player changed one).
void Refresh();

/// The menu tap sound.
void Tap();
/// Starts or stops the crowd ambience loop.
void SetAmbience(bool on);

bool soundOn();
bool hapticsOn();

}  // namespace ShellFeedback
