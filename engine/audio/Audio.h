// Audio: the sound effects, ambience loops and music of the game, asked for by name ("kick",
// "crowd", "music_menu").
//
// A name is the file name without ".wav" of a sound below the content root's "sounds/" folder.
// Music is one loop at a time with a level of its own; a cue that must be heard over it ducks it
// for a while, after which it comes back smoothly. The effects level applies to every other sound.
// The back end in use is a process-wide setting: silent until the app installs one (the mixer
// on a desktop or phone, a recorder in tests). Asking for a sound allocates nothing in the
// mixer back end. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Audio {
public:
    virtual ~Audio() = default;

    /// Plays a sound once; an unknown name or a muted output plays nothing.
    virtual void Play(std::string_view name) = 0;
    /// Starts a sound looping unless that loop already runs.
    virtual void PlayLoop(std::string_view name) = 0;
    /// Stops the loop of that name, if it runs.
    virtual void StopLoop(std::string_view name) = 0;
    /// Muted output plays nothing (running loops are silenced too) until unmuted.
    virtual void SetMuted(bool muted) = 0;
    virtual bool muted() const = 0;

    /// Starts the music loop `name`, replacing the one that runs (the same name keeps running);
    /// an empty name stops the music.
    virtual void PlayMusic(std::string_view name) = 0;
    /// Lowers the music by DUCK_DB for `seconds` (at least; a longer duck already running wins).
    virtual void DuckMusic(float seconds) = 0;
    /// Levels of the music and of every other sound, each 0 (silent) to 1 (as recorded).
    virtual void SetVolumes(float music, float effects) = 0;

    /// How far a duck lowers the music.
    static constexpr float DUCK_DB = -12.0f;

    /// The output in use; a silent one until SetCurrent installs another.
    static Audio& Current();
    /// Installs an output (not owned; it must outlive its use); nullptr restores the silent one.
    static void SetCurrent(Audio* audio);
};

/// Plays nothing; remembers only whether it is muted.
class SilentAudio : public Audio {
public:
    void Play(std::string_view) override {}
    void PlayLoop(std::string_view) override {}
    void StopLoop(std::string_view) override {}
    void SetMuted(bool muted) override { m_muted = muted; }
    bool muted() const override { return m_muted; }
    void PlayMusic(std::string_view) override {}
    void DuckMusic(float) override {}
    void SetVolumes(float, float) override {}

private:
    bool m_muted = false;
};

/// Records what it was asked to play, in order, so tests can read it (no audio device).
class RecordingAudio : public Audio {
public:
    enum class Kind : int { Play = 0, Loop = 1, StopLoop = 2, Music = 3, Duck = 4 };
    struct Call {
        Kind kind;
        std::string name;
    };

    void Play(std::string_view name) override { Record(Kind::Play, name); }
    void PlayLoop(std::string_view name) override;
    void StopLoop(std::string_view name) override;
    void SetMuted(bool muted) override { m_muted = muted; }
    bool muted() const override { return m_muted; }
    /// Recorded as a Music call (the name; empty when stopped) when the music changes.
    void PlayMusic(std::string_view name) override;
    /// Recorded as a Duck call named after the music that runs; nothing without music.
    void DuckMusic(float seconds) override;
    void SetVolumes(float music, float effects) override {
        m_musicVolume = music;
        m_effectsVolume = effects;
    }

    const std::vector<Call>& calls() const { return m_calls; }
    /// Names of the one-shot sounds played, in order.
    std::vector<std::string> played() const;
    /// Loops running now.
    const std::vector<std::string>& loops() const { return m_loops; }
    /// The music that runs now ("" for none).
    const std::string& music() const { return m_music; }
    /// Number of ducks asked for while music ran.
    int ducks() const { return m_ducks; }
    float musicVolume() const { return m_musicVolume; }
    float effectsVolume() const { return m_effectsVolume; }
    void Clear() { m_calls.clear(); }

private:
    void Record(Kind kind, std::string_view name);
    std::vector<Call> m_calls;
    std::vector<std::string> m_loops;
    std::string m_music;
    int m_ducks = 0;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    bool m_muted = false;
};

}  // namespace engine
