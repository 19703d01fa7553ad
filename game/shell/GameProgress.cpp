/*
 * Turns the player's progress and settings into keyed values in the save store and back. Reads and
 * writes go through Store(), which sets the merge rules before it hands out the shared store.
 * Numbers read back are clamped or replaced, so callers get values in range whatever the store
 * holds. The setters for sound, haptics, levels, input mode and language change the store without
 * writing it out, so the caller has to follow them with Save(); RecordClear() and
 * MarkReviewAsked() do that themselves.
 */
#include "game/shell/GameProgress.h"

#include <algorithm>

#include "util/LocalSaveData.h"

namespace GameProgress {

using KestrelLib::LocalSaveData;

namespace {
// Progress only grows: when another process saved to the same file meanwhile, the best stars,
// the unlocked count and the review mark that are larger win the merge.
LocalSaveData* Store() {
    // A function-local static is initialised on the first call only, so the rules are registered
    // once, before this code reads or writes a value.
    static const bool rulesSet = [] {
        for (const char* prefix : {KEY_UNLOCKED, KEY_STARS_PREFIX, KEY_REVIEW_ASKED})
            LocalSaveData::SetMergeRule(prefix, LocalSaveData::MergeRule::Larger);
        return true;
    }();
    (void)rulesSet;
    return LocalSaveData::instance();
}

int ReadInt(const char* key, int fallback) {
    LocalSaveData* s = Store();
    return s ? s->GetInt(key, fallback) : fallback;
}

void WriteInt(const std::string& key, int value) {
    if (LocalSaveData* s = Store()) s->SetInt(key, value);
}

std::string StarsKey(int stage) { return KEY_STARS_PREFIX + std::to_string(stage); }
}  // namespace

int UnlockedCount(int stageCount) {
    // std::clamp needs a lower bound no larger than its upper one, so a stage count below 1 is
    // answered before it. With 10 stages, a stored 0 becomes 1 and a stored 14 becomes 10.
    if (stageCount < 1) return 1;
    return std::clamp(ReadInt(KEY_UNLOCKED, 1), 1, stageCount);
}

bool IsUnlocked(int stage, int stageCount) { return stage >= 0 && stage < UnlockedCount(stageCount); }

int BestStars(int stage) {
    if (stage < 0) return 0;
    return std::clamp(ReadInt(StarsKey(stage).c_str(), 0), 0, MAX_STARS);
}

int TotalStars(int stageCount) {
    int total = 0;
    for (int i = 0; i < stageCount; ++i) total += BestStars(i);
    return total;
}

int NextStageToPlay(int stageCount) {
    const int unlocked = UnlockedCount(stageCount);
    for (int i = 0; i < unlocked; ++i)
        if (BestStars(i) == 0) return i;
    // Reached when every unlocked stage has stars. The count is at least 1, so the index is never
    // negative.
    return unlocked - 1;
}

ClearResult RecordClear(int stage, int stars, int stageCount) {
    ClearResult result;
    if (stage < 0 || stage >= stageCount) return result;
    // Zero stars stand for a stage not cleared, so a clear counts as at least 1.
    stars = std::clamp(stars, 1, MAX_STARS);
    const int best = BestStars(stage);
    result.firstClear = best == 0;
    result.newBest = stars > best;
    if (result.newBest) WriteInt(StarsKey(stage), stars);
    const int unlocked = UnlockedCount(stageCount);
    // The stored value is a count while stage is an index: clearing stage 3 opens stage 4, which
    // takes a count of 5. Replaying an early stage leaves a larger count alone.
    if (stage + 1 < stageCount && unlocked < stage + 2) {
        WriteInt(KEY_UNLOCKED, stage + 2);
        result.unlockedNext = true;
    }
    Save();
    return result;
}

bool SoundOn() { return ReadInt(KEY_SOUND, 1) != 0; }
void SetSoundOn(bool on) { WriteInt(KEY_SOUND, on ? 1 : 0); }
bool HapticsOn() { return ReadInt(KEY_HAPTICS, 1) != 0; }
void SetHapticsOn(bool on) { WriteInt(KEY_HAPTICS, on ? 1 : 0); }

int MusicVolume() { return std::clamp(ReadInt(KEY_MUSIC_VOLUME, DEFAULT_MUSIC_VOLUME), 0, 100); }
void SetMusicVolume(int percent) { WriteInt(KEY_MUSIC_VOLUME, std::clamp(percent, 0, 100)); }
int EffectsVolume() { return std::clamp(ReadInt(KEY_EFFECTS_VOLUME, DEFAULT_EFFECTS_VOLUME), 0, 100); }
void SetEffectsVolume(int percent) { WriteInt(KEY_EFFECTS_VOLUME, std::clamp(percent, 0, 100)); }

int InputMode() {
    const int mode = ReadInt(KEY_INPUT_MODE, DEFAULT_INPUT_MODE);
    return mode >= 0 && mode <= 2 ? mode : DEFAULT_INPUT_MODE;
}
void SetInputMode(int mode) {
    if (mode >= 0 && mode <= 2) WriteInt(KEY_INPUT_MODE, mode);
}

engine::SystemLanguage Language(engine::SystemLanguage deviceLanguage) {
    LocalSaveData* s = Store();
    const std::string stored = s ? s->GetString(KEY_LANGUAGE, "") : std::string();
    if (stored == "ja") return engine::SystemLanguage::Japanese;
    if (stored == "en") return engine::SystemLanguage::English;
    // Reached for any stored text but the two codes; a device set to a third language gets
    // English.
    return deviceLanguage == engine::SystemLanguage::Japanese ? engine::SystemLanguage::Japanese
                                                              : engine::SystemLanguage::English;
}
void SetLanguage(engine::SystemLanguage language) {
    if (LocalSaveData* s = Store()) s->SetString(KEY_LANGUAGE, language == engine::SystemLanguage::Japanese ? "ja" : "en");
}

bool ReviewAsked() { return ReadInt(KEY_REVIEW_ASKED, 0) != 0; }
void MarkReviewAsked() {
    WriteInt(KEY_REVIEW_ASKED, 1);
    Save();
}

void Save() {
    if (LocalSaveData* s = Store()) s->Save();
}

}  // namespace GameProgress
