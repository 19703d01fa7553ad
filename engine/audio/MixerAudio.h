// MixerAudio: the game's sounds through SDL_mixer. At construction it opens the audio device
// (44.1 kHz stereo, 16 mixing channels) and loads every "*.wav" of a folder, named by file name
// without the extension. Without an audio device (none present, or refused) it stays silent and
// says so once in the log; the game runs the same. One loop per name at a time.
#pragma once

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

    /// Whether an audio device is open.
    bool ok() const { return m_open; }
    /// Number of sounds loaded.
    int soundCount() const { return static_cast<int>(m_chunks.size()); }

    void Play(std::string_view name) override;
    void PlayLoop(std::string_view name) override;
    void StopLoop(std::string_view name) override;
    void SetMuted(bool muted) override;
    bool muted() const override { return m_muted; }

private:
    Mix_Chunk* Find(std::string_view name) const;
    std::map<std::string, Mix_Chunk*, std::less<>> m_chunks;
    std::map<std::string, int, std::less<>> m_loopChannels;  // loop name -> mixing channel
    bool m_open = false;
    bool m_muted = false;
};

}  // namespace engine
