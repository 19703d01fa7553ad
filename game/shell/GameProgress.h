// GameProgress: the player's progress and settings, kept in the encrypted save store
// (KestrelLib::LocalSaveData) and written at its save points and after every change made here.
//
// Progress: how many stages are unlocked (stage 0 always is) and the best stars per stage
// (0 = not cleared, 1 to 3). Settings: sound, haptics, the music and effects levels, the control
// mode (input mode 0, 1 or 2) and the language. Without a save store every read gives the first-run value and writes do
// nothing. Main thread only.
#pragma once

#include <string>

#include "engine/platform/Device.h"

namespace GameProgress {

inline constexpr int MAX_STARS = 3;
/// Music and effects levels in percent go in steps of VOLUME_STEP from 0 to 100.
inline constexpr int VOLUME_STEP = 25;
inline constexpr int DEFAULT_MUSIC_VOLUME = 75;
inline constexpr int DEFAULT_EFFECTS_VOLUME = 100;
/// The control mode of a first run: drag sideways from the press point to aim.
inline constexpr int DEFAULT_INPUT_MODE = 1;

// Save store keys.
inline constexpr const char* KEY_UNLOCKED = "progress.unlocked";
inline constexpr const char* KEY_STARS_PREFIX = "progress.stars.";
inline constexpr const char* KEY_SOUND = "settings.sound";
inline constexpr const char* KEY_HAPTICS = "settings.haptics";
inline constexpr const char* KEY_MUSIC_VOLUME = "settings.musicVolume";
inline constexpr const char* KEY_EFFECTS_VOLUME = "settings.effectsVolume";
inline constexpr const char* KEY_INPUT_MODE = "settings.inputMode";
inline constexpr const char* KEY_LANGUAGE = "settings.language";
inline constexpr const char* KEY_REVIEW_ASKED = "review.asked";

/// Stages the player may start: 1 to `stageCount` (at least 1 even on a damaged save).
int UnlockedCount(int stageCount);
bool IsUnlocked(int stage, int stageCount);
/// Best stars of a stage, 0 to 3 (0: never cleared).
int BestStars(int stage);
/// Sum of the best stars of stages 0 .. stageCount - 1.
int TotalStars(int stageCount);
/// The stage a player would go on with: the first unlocked stage not yet cleared, else the
/// last unlocked one.
int NextStageToPlay(int stageCount);

struct ClearResult {
    bool firstClear = false;  ///< the stage had never been cleared before
    bool newBest = false;     ///< more stars than the stage's best so far
    bool unlockedNext = false;
};
/// Records a clear of `stage` with `stars` (clamped to 1..3): keeps the best stars, unlocks the
/// next stage when there is one, and saves.
ClearResult RecordClear(int stage, int stars, int stageCount);

bool SoundOn();
void SetSoundOn(bool on);
bool HapticsOn();
void SetHapticsOn(bool on);
/// Levels in percent, 0 to 100 (a stored value outside is clamped; none gives the default).
int MusicVolume();
void SetMusicVolume(int percent);
int EffectsVolume();
void SetEffectsVolume(int percent);
/// 0, 1 or 2; DEFAULT_INPUT_MODE when none was chosen or the stored value is not one of them.
int InputMode();
void SetInputMode(int mode);
/// English or Japanese; `deviceLanguage` decides until the player chooses.
engine::SystemLanguage Language(engine::SystemLanguage deviceLanguage);
void SetLanguage(engine::SystemLanguage language);

/// Whether the store review was asked for already; MarkReviewAsked records that it has been.
bool ReviewAsked();
void MarkReviewAsked();

/// Writes the store now (after a change the player made).
void Save();

}  // namespace GameProgress
