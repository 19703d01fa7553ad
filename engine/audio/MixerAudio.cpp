/*
 * Plays sounds through SDL_mixer from chunks loaded once in the constructor and freed in the
 * destructor. m_open decides whether the other methods touch the mixer, so a failed start leaves a
 * usable silent object. One-shots take a free channel and are forgotten, while a loop's channel is
 * kept by name so that it can be halted later.
 */
#include "engine/audio/MixerAudio.h"

#include <filesystem>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int SAMPLE_RATE = 44100;
constexpr int CHANNELS = 2;
constexpr int CHUNK_SIZE = 1024;
constexpr int MIXING_CHANNELS = 16;
}  // namespace

MixerAudio::MixerAudio(const std::string& soundFolder) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no audio device, the game stays silent (") + SDL_GetError() + ")");
        return;
    }
    if (Mix_OpenAudio(SAMPLE_RATE, MIX_DEFAULT_FORMAT, CHANNELS, CHUNK_SIZE) != 0) {
        Log::Warning(std::string("audio: the audio device could not be opened, the game stays silent (") + Mix_GetError() + ")");
        // Undoes the init above, because the destructor returns early when m_open is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    m_open = true;
    Mix_AllocateChannels(MIXING_CHANNELS);
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception. The extension test is case-sensitive, so kick.WAV is skipped while kick.wav is
    // stored as "kick".
    for (const auto& entry : std::filesystem::directory_iterator(soundFolder, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".wav") continue;
        Mix_Chunk* chunk = Mix_LoadWAV(entry.path().string().c_str());
        if (!chunk) {
            Log::Error("audio: " + entry.path().string() + ": " + Mix_GetError());
            continue;
        }
        m_chunks.emplace(entry.path().stem().string(), chunk);
    }
    if (m_chunks.empty()) Log::Warning("audio: no sounds found in " + soundFolder);
}

MixerAudio::~MixerAudio() {
    if (!m_open) return;
    // Channels halt first so that none still reads a chunk being freed, and the chunks go before
    // the device closes.
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : m_chunks) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::Find(std::string_view name) const {
    auto it = m_chunks.find(name);
    return it == m_chunks.end() ? nullptr : it->second;
}

void MixerAudio::Play(std::string_view name) {
    if (!m_open || m_muted) return;
    if (Mix_Chunk* chunk = Find(name)) Mix_PlayChannel(-1, chunk, 0);
}

void MixerAudio::PlayLoop(std::string_view name) {
    // Unlike Play, a muted output still starts the loop, at volume 0, so that unmuting makes it
    // audible.
    if (!m_open) return;
    Mix_Chunk* chunk = Find(name);
    if (!chunk) return;
    auto it = m_loopChannels.find(name);
    if (it != m_loopChannels.end() && Mix_Playing(it->second)) return;
    int channel = Mix_PlayChannel(-1, chunk, -1);
    if (channel < 0) return;
    if (m_muted) Mix_Volume(channel, 0);
    if (it != m_loopChannels.end()) it->second = channel;
    else m_loopChannels.emplace(std::string(name), channel);
}

void MixerAudio::StopLoop(std::string_view name) {
    auto it = m_loopChannels.find(name);
    if (it == m_loopChannels.end()) return;
    if (m_open) Mix_HaltChannel(it->second);
    m_loopChannels.erase(it);
}

void MixerAudio::SetMuted(bool muted) {
    m_muted = muted;
    if (!m_open) return;
    // Every channel's volume follows the switch, so running loops go quiet too.
    Mix_Volume(-1, muted ? 0 : MIX_MAX_VOLUME);
}

}  // namespace engine
