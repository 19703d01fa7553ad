/*
 * Keeps the process-wide audio output and implements the recorder that notes requests instead of
 * playing them. Current falls back to a static silent output, so callers need no null check. In
 * the recorder, the loop list and music name hold the present state, while the call list holds the
 * history.
 */
#include "engine/audio/Audio.h"

#include <algorithm>

namespace engine {
namespace {
SilentAudio g_silent;
Audio* g_current = nullptr;
}  // namespace

Audio& Audio::Current() { return g_current ? *g_current : g_silent; }
void Audio::SetCurrent(Audio* audio) { g_current = audio; }

void RecordingAudio::Record(Kind kind, std::string_view name) {
    if (m_muted && kind != Kind::StopLoop) return;  // a muted output is asked but plays nothing
    m_calls.push_back({kind, std::string(name)});
}

// The loop is listed even while muted, though no call is recorded, so a later StopLoop still finds
// it.
void RecordingAudio::PlayLoop(std::string_view name) {
    if (std::find(m_loops.begin(), m_loops.end(), name) != m_loops.end()) return;
    m_loops.emplace_back(name);
    Record(Kind::Loop, name);
}

void RecordingAudio::StopLoop(std::string_view name) {
    auto it = std::find(m_loops.begin(), m_loops.end(), name);
    if (it == m_loops.end()) return;
    m_loops.erase(it);
    Record(Kind::StopLoop, name);
}

void RecordingAudio::PlayMusic(std::string_view name) {
    if (m_music == name) return;
    m_music = std::string(name);
    Record(Kind::Music, name);
}

// The duration is not kept; only the count and the music's name are.
void RecordingAudio::DuckMusic(float) {
    if (m_music.empty() || m_muted) return;
    ++m_ducks;
    Record(Kind::Duck, m_music);
}

std::vector<std::string> RecordingAudio::played() const {
    std::vector<std::string> out;
    for (const Call& c : m_calls)
        if (c.kind == Kind::Play) out.push_back(c.name);
    return out;
}

}  // namespace engine
