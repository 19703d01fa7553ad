// Audio: the sound effects and ambience loops of the game, asked for by name ("kick", "crowd").
//
// A name is the file name without ".wav" of a sound below the content root's "sounds/" folder.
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

private:
    bool m_muted = false;
};

/// Records what it was asked to play, in order, so tests can read it (no audio device).
class RecordingAudio : public Audio {
public:
    enum class Kind : int { Play = 0, Loop = 1, StopLoop = 2 };
    struct Call {
        Kind kind;
        std::string name;
    };

    void Play(std::string_view name) override { Record(Kind::Play, name); }
    void PlayLoop(std::string_view name) override;
    void StopLoop(std::string_view name) override;
    void SetMuted(bool muted) override { m_muted = muted; }
    bool muted() const override { return m_muted; }

    const std::vector<Call>& calls() const { return m_calls; }
    /// Names of the one-shot sounds played, in order.
    std::vector<std::string> played() const;
    /// Loops running now.
    const std::vector<std::string>& loops() const { return m_loops; }
    void Clear() { m_calls.clear(); }

private:
    void Record(Kind kind, std::string_view name);
    std::vector<Call> m_calls;
    std::vector<std::string> m_loops;
    bool m_muted = false;
};

}  // namespace engine
