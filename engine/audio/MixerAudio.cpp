/*
 * Plays sounds through SDL_mixer from chunks decoded up front into a map by name. The constructor
 * opens the device and loads the folder, either directly or on a loader thread whose result
 * soundsLoaded moves into the map on the calling thread. Until that happens lookups find nothing,
 * so requests made meanwhile stay silent. Music has its own channel, with an effect callback that
 * lowers and restores its gain on the audio thread. The main thread steers that callback through
 * atomic frame counters.
 */
#include "engine/audio/MixerAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Log.h"
#include "engine/core/TextFile.h"

namespace engine {

namespace {
constexpr int SAMPLE_RATE = 44100;
constexpr int CHANNELS = 2;
constexpr int CHUNK_SIZE = 1024;
constexpr int MIXING_CHANNELS = 16;
constexpr int MUSIC_CHANNEL = 0;  // reserved: one-shots and loops never take it
constexpr float DUCK_ATTACK_SECONDS = 0.03f;
constexpr float DUCK_RELEASE_SECONDS = 0.4f;
constexpr int MUSIC_FADE_IN_MS = 400;

// Maps a level of 0 to 1 onto SDL_mixer's 0 to 128, so 0.5 gives 64. Levels outside the range are
// clamped.
int MixVolume(float level) { return static_cast<int>(std::lround(std::clamp(level, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// The music channel's gain stage: runs on the audio thread on the device's 16-bit samples.
void DuckEffect(int, void* stream, int len, void* udata) {
    auto* duck = static_cast<MixerAudio::Duck*>(udata);
    auto* samples = static_cast<std::int16_t*>(stream);
    const int channels = duck->channels;
    // `len` is in bytes: 4096 bytes of 16-bit stereo are 1024 frames.
    const int frames = len / static_cast<int>(sizeof(std::int16_t)) / channels;
    // -12 dB is a factor of about 0.251. The steps below are per frame: at 44100 Hz the way down
    // takes 1323 frames and the way back 17640.
    const float ducked = std::pow(10.0f, Audio::DUCK_DB / 20.0f);
    const float down = (1.0f - ducked) / (DUCK_ATTACK_SECONDS * static_cast<float>(duck->rate));
    const float up = (1.0f - ducked) / (DUCK_RELEASE_SECONDS * static_cast<float>(duck->rate));
    std::int64_t position = duck->position.load(std::memory_order_relaxed);
    // Read once per buffer, so a duck requested while this runs takes effect with the next buffer.
    const std::int64_t until = duck->until.load(std::memory_order_relaxed);
    float gain = duck->gain;
    for (int f = 0; f < frames; ++f, ++position) {
        // Moves one step per frame towards the target and stops at it. The ramp starts from the
        // current gain, so a duck that begins during recovery causes no jump.
        gain = position < until ? std::max(ducked, gain - down) : std::min(1.0f, gain + up);
        for (int c = 0; c < channels; ++c) {
            std::int16_t& s = samples[f * channels + c];
            // The gain never exceeds 1, so the product still fits 16 bits.
            s = static_cast<std::int16_t>(static_cast<float>(s) * gain);
        }
    }
    // Carried over to the next buffer so that a ramp continues across buffer borders.
    duck->gain = gain;
    duck->position.store(position, std::memory_order_relaxed);
}
}  // namespace

// A browser build without threads loads the sounds on the game thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool LOADER_THREAD = false;
#else
constexpr bool LOADER_THREAD = true;
#endif

MixerAudio::MixerAudio(const std::string& soundFolder, Loading loading) : m_soundFolder(soundFolder) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no audio device, the game stays silent (") + SDL_GetError() + ")");
        return;
    }
    if (Mix_OpenAudio(SAMPLE_RATE, MIX_DEFAULT_FORMAT, CHANNELS, CHUNK_SIZE) != 0) {
        Log::Warning(std::string("audio: the audio device could not be opened, the game stays silent (") + Mix_GetError() + ")");
        // Undone here because the destructor does nothing while m_open is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    m_open = true;
    Mix_AllocateChannels(MIXING_CHANNELS);
    // Keeps channel 0 out of the search for a free channel that Mix_PlayChannel makes when given
    // -1.
    Mix_ReserveChannels(MUSIC_CHANNEL + 1);
    int rate = SAMPLE_RATE, channels = CHANNELS;
    // The device may run at another rate or channel count than requested. The gain stage needs the
    // real values to time its ramps and split the buffer into frames.
    if (Mix_QuerySpec(&rate, nullptr, &channels) != 0 && channels > 0) {
        m_duck.rate = rate;
        m_duck.channels = channels;
    }
    if (loading == Loading::InBackground && LOADER_THREAD) {
        // Decoding reads only the device's format, fixed once it is open; nothing plays these
        // chunks before they are taken in.
        m_loader = std::thread([this] {
            LoadSounds(m_soundFolder, m_loading, m_loadErrors);
            // The release store pairs with the acquire load in soundsLoaded, which makes the
            // loader's writes visible there. It must stay the last step of the thread.
            m_loaderDone.store(true, std::memory_order_release);
        });
        return;
    }
    std::vector<std::string> errors;
    LoadSounds(m_soundFolder, m_chunks, errors);
    for (const std::string& e : errors) Log::Error(e);
    if (m_chunks.empty()) Log::Warning("audio: no sounds found in " + m_soundFolder);
}

// Touches only the containers it is given, so it can run on either thread. Errors are collected,
// not logged, and a bad file does not stop the others.
void MixerAudio::LoadSounds(const std::string& soundFolder, Chunks& chunks, std::vector<std::string>& errors) {
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception. Subfolders are not searched.
    for (const auto& entry : std::filesystem::directory_iterator(soundFolder, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".wav") continue;
        std::string bytes, error;
        if (!ReadFile(entry.path().string(), bytes, error, MAX_FILE_SIZE)) {
            errors.push_back("audio: " + error);
            continue;
        }
        // The 1 makes SDL_mixer close the stream, also on failure. The chunk owns its decoded
        // samples, so `bytes` may go afterwards.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!chunk) {
            errors.push_back("audio: " + entry.path().string() + ": " + Mix_GetError());
            continue;
        }
        chunks.emplace(entry.path().stem().string(), chunk);
    }
}

// A joinable thread means its sounds have not been taken in yet. After the join it no longer is,
// so later calls return true at once and nothing is logged twice.
bool MixerAudio::soundsLoaded() {
    if (!m_loader.joinable()) return true;
    if (!m_loaderDone.load(std::memory_order_acquire)) return false;
    m_loader.join();
    m_chunks = std::move(m_loading);
    for (const std::string& e : m_loadErrors) Log::Error(e);
    if (m_chunks.empty()) Log::Warning("audio: no sounds found in " + m_soundFolder);
    return true;
}

bool MixerAudio::CheckSoundFile(const std::string& path, std::string& error) {
    std::string bytes;
    if (!ReadFile(path, bytes, error, MAX_FILE_SIZE)) return false;
    // Ogg files are checked by their first four bytes only; any other extension is decoded as WAV.
    if (std::filesystem::path(path).extension() == ".ogg") {
        if (bytes.starts_with("OggS")) return true;
        error = path + ": not an Ogg file";
        return false;
    }
    SDL_AudioSpec format{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &format, &samples, &length)) {
        error = path + ": not a WAV file SDL can decode (" + SDL_GetError() + ")";
        return false;
    }
    SDL_FreeWAV(samples);
    return true;
}

// The loader is joined first because it writes to members. Its chunks are merged in so that the
// one loop below frees them too, and playback halts before any chunk is freed.
MixerAudio::~MixerAudio() {
    if (m_loader.joinable()) {
        m_loader.join();
        m_chunks.merge(m_loading);
    }
    if (!m_open) return;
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
    // -1 picks a free unreserved channel and 0 means no repeats. If all 15 are busy, the sound is
    // dropped.
    if (Mix_Chunk* chunk = Find(name)) Mix_PlayChannel(-1, chunk, 0);
}

void MixerAudio::PlayLoop(std::string_view name) {
    if (!m_open) return;
    Mix_Chunk* chunk = Find(name);
    if (!chunk) return;
    auto it = m_loopChannels.find(name);
    if (it != m_loopChannels.end() && Mix_Playing(it->second)) return;
    int channel = Mix_PlayChannel(-1, chunk, -1);
    if (channel < 0) return;
    // A loop started while muted runs at volume 0, so unmuting makes it audible without a new
    // request.
    Mix_Volume(channel, m_muted ? 0 : MixVolume(m_effectsVolume));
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
    ApplyVolumes();
}

void MixerAudio::SetVolumes(float music, float effects) {
    m_musicVolume = music;
    m_effectsVolume = effects;
    ApplyVolumes();
}

void MixerAudio::ApplyVolumes() {
    if (!m_open) return;
    // Every channel's volume follows the switch and the levels, so running loops follow too.
    Mix_Volume(-1, m_muted ? 0 : MixVolume(m_effectsVolume));
    // Must follow the call for -1, which sets the music channel to the effects level as well.
    Mix_Volume(MUSIC_CHANNEL, m_muted ? 0 : MixVolume(m_musicVolume));
}

void MixerAudio::PlayMusic(std::string_view name) {
    if (!m_open || name == m_music) return;
    Mix_HaltChannel(MUSIC_CHANNEL);  // also drops the channel's gain stage
    m_music = std::string(name);
    Mix_Chunk* chunk = Find(name);
    if (!chunk) return;
    // Ends any duck left from the previous track. `position` itself is not reset; it keeps
    // counting across tracks.
    m_duck.until.store(m_duck.position.load(std::memory_order_relaxed), std::memory_order_relaxed);
    m_duck.gain = 1.0f;  // the channel is halted: the audio thread does not run the stage now
    if (Mix_FadeInChannel(MUSIC_CHANNEL, chunk, -1, MUSIC_FADE_IN_MS) < 0) return;
    // Registered anew for each track, because halting the channel removed the effect.
    Mix_RegisterEffect(MUSIC_CHANNEL, DuckEffect, nullptr, &m_duck);
    ApplyVolumes();
}

void MixerAudio::DuckMusic(float seconds) {
    if (!m_open || m_music.empty()) return;
    // Converts seconds to frames: 0.5 s at 44100 Hz is 22050, so at position 100000 the duck lasts
    // until 122050. Negative durations count as 0.
    const auto frames = static_cast<std::int64_t>(std::max(seconds, 0.0f) * static_cast<float>(m_duck.rate));
    const std::int64_t until = m_duck.position.load(std::memory_order_relaxed) + frames;
    // Only ever moves the end later, so a short duck cannot cut a longer one.
    if (until > m_duck.until.load(std::memory_order_relaxed)) m_duck.until.store(until, std::memory_order_relaxed);
}

}  // namespace engine
