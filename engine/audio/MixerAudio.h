// MixerAudio: the game's sounds through SDL_mixer. At construction it opens the audio device
// (44.1 kHz stereo, 16 mixing channels) and loads every "*.wav" of a folder, named by file name
// without the extension: at once, or on a thread of its own (decoding and resampling the sounds
// takes longer than several frames), in which case soundsLoaded() says when they are in. Without an audio device (none present, or refused) it stays silent and
// says so once in the log; the game runs the same. One loop per name at a time. The music has a
// mixing channel of its own, whose samples pass a gain stage that ducks and recovers them on the
// audio thread (30 ms down, 400 ms back up), so a duck needs no call per frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"

struct Mix_Chunk;

namespace engine {

class MixerAudio : public Audio {
public:
    enum class Loading { Now, InBackground };
    /// Opens the device and loads the sounds of `soundFolder` (see ok()): before it returns, or
    /// in the background (where the platform has threads; see soundsLoaded()).
    explicit MixerAudio(const std::string& soundFolder, Loading loading = Loading::Now);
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
    /// Whether the sounds are in. Sounds loaded in the background are taken in (and their errors
    /// logged) by the first call that finds the loading done; until then nothing sounds.
    bool soundsLoaded();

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
    using Chunks = std::map<std::string, Mix_Chunk*, std::less<>>;
    /// Decodes every WAV of the folder into `chunks`; what failed goes to `errors`.
    static void LoadSounds(const std::string& soundFolder, Chunks& chunks, std::vector<std::string>& errors);
    Mix_Chunk* Find(std::string_view name) const;
    void ApplyVolumes();
    Chunks m_chunks;
    // Background loading: the loader alone writes m_loading and m_loadErrors until m_loaderDone.
    std::thread m_loader;
    std::atomic<bool> m_loaderDone{false};
    Chunks m_loading;
    std::vector<std::string> m_loadErrors;
    std::string m_soundFolder;
    std::map<std::string, int, std::less<>> m_loopChannels;  // loop name -> mixing channel
    std::string m_music;
    Duck m_duck;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    bool m_open = false;
    bool m_muted = false;
};

}  // namespace engine
