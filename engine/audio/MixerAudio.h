// MixerAudio: the game's sounds through SDL_mixer. At construction it opens the audio device
// (44.1 kHz stereo, 16 mixing channels) and loads every "*.wav" of a folder, named by file name
// without the extension. Without an audio device (none present, or refused) it stays silent and
// says so once in the log; the game runs the same. One loop per name at a time. The music has a
// mixing channel of its own, whose samples pass a gain stage that ducks and recovers them on the
// audio thread (30 ms down, 400 ms back up), so a duck needs no call per frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/audio/Audio.h"

struct Mix_Chunk;

namespace engine {

class MixerAudio : public Audio {
public:
    /// Opens the device and loads the sounds of `soundFolder`; see ok().
    explicit MixerAudio(const std::string& soundFolder);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    /// Sound files larger than this are refused unread.
    static constexpr size_t MAX_FILE_SIZE = 16 * 1024 * 1024;
    /// Reads and decodes one sound file as the mixer would (WAV through SDL's decoder, Ogg by its
    /// header), without an audio device; false with `error` when the game could not play it.
    static bool CheckSoundFile(const std::string& path, std::string& error);

    /// Whether an audio device is open.
    bool ok() const { return m_open; }
    /// Number of sounds loaded.
    int soundCount() const { return static_cast<int>(m_chunks.size()); }

    void Play(std::string_view name) override;
    void PlayLoop(std::string_view name) override;
    void StopLoop(std::string_view name) override;
    void SetMuted(bool muted) override;
    bool muted() const override { return m_muted; }
    void PlayMusic(std::string_view name) override;
    void DuckMusic(float seconds) override;
    void SetVolumes(float music, float effects) override;

    /// The music channel's gain stage: the frames it has played (written by the audio thread),
    /// the frame up to which it is ducked (written by the main thread) and its gain now.
    struct Duck {
        std::atomic<std::int64_t> position{0};
        std::atomic<std::int64_t> until{0};
        float gain = 1.0f;
        int rate = 44100;
        int channels = 2;
    };

private:
    Mix_Chunk* Find(std::string_view name) const;
    void ApplyVolumes();
    std::map<std::string, Mix_Chunk*, std::less<>> m_chunks;
    std::map<std::string, int, std::less<>> m_loopChannels;  // loop name -> mixing channel
    std::string m_music;
    Duck m_duck;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    bool m_open = false;
    bool m_muted = false;
};

}  // namespace engine
