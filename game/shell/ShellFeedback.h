// ShellFeedback: what the player hears and feels. It listens to the game cues and plays their
// sounds through the audio output and short vibrations through the device vibration layer, each
// only while its setting is on; the longer cues duck the music so they stand out:
//
//   cue            sound            vibration        music ducked
//   kick           "kick"           Small (20 ms)    -
//   pass received  "receive"        -                -
//   knock-away     "knock"          Middle (100 ms)  0.4 s
//   frame hit      "post"           -                0.9 s
//   goal           "goal" (crowd)   Middle (100 ms)  2.6 s
//   whistles       "whistle_start", "whistle_end"    0.5 s, 1.4 s
//   retry tap      "retry"          -                0.3 s
//
// The shell's own moments: menu taps play "tap", a revealed star "star_1" to "star_3" (rising),
// a tap on a locked stage "locked", the final screen "fanfare". The menus play the music loop
// "music_menu", a stage "music_play" with the crowd ambience "crowd" under it. The music and
// effects levels of the settings apply to everything. With the event log on, every sound and
// vibration is also reported there ("sound", "haptic").
#pragma once

#include <string_view>

namespace ShellFeedback {

inline constexpr const char* AMBIENCE = "crowd";
inline constexpr const char* MENU_MUSIC = "music_menu";
inline constexpr const char* PLAY_MUSIC = "music_play";

/// Starts listening to the game cues and reads the sound and haptics settings.
void Install();
/// Stops listening.
void Uninstall();
/// Reads the sound, haptics and level settings again (after the player changed one).
void Refresh();

/// The menu tap sound.
void Tap();
/// The sound of the `index`-th star (0 to 2) shown on the clear screen.
void StarShown(int index);
/// A tap on a stage that is still locked.
void LockedTap();
/// The final screen after the last stage.
void Fanfare();
/// Starts or stops the crowd ambience loop.
void SetAmbience(bool on);
/// The music loop to play (MENU_MUSIC, PLAY_MUSIC), or nullptr for none.
void SetMusic(const char* name);

bool soundOn();
bool hapticsOn();

}  // namespace ShellFeedback
