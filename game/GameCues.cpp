/*
 * Keeps listeners in a fixed table of slots and calls them directly, in slot order, when a cue is
 * emitted. Removal empties a slot and the next new listener takes the first empty one.
 */
#include "game/GameCues.h"

#include <array>

namespace GameCues {
namespace {
std::array<Listener*, MAX_LISTENERS> g_listeners{};
}  // namespace

void Emit(GameCue cue, const void* subject) {
    // A listener may remove itself while it is told; a copy keeps the walk stable.
    const std::array<Listener*, MAX_LISTENERS> listeners = g_listeners;
    // The walk uses the copy, so a listener added during it first hears the next cue.
    for (Listener* l : listeners)
        if (l) l->OnGameCue(cue, subject);
}

bool AddListener(Listener* listener) {
    if (!listener) return false;
    // The whole table is searched before a slot is taken, because an empty slot may come before
    // the one already holding this listener.
    for (Listener* l : g_listeners)
        if (l == listener) return true;
    for (Listener*& l : g_listeners) {
        if (!l) {
            l = listener;
            return true;
        }
    }
    return false;
}

void RemoveListener(Listener* listener) {
    for (Listener*& l : g_listeners)
        if (l == listener) l = nullptr;
}

const char* Name(GameCue cue) {
    switch (cue) {
        case GameCue::Kick: return "kick";
        case GameCue::PassReceived: return "pass_received";
        case GameCue::KnockAway: return "knock_away";
        case GameCue::FrameHit: return "frame_hit";
        case GameCue::Goal: return "goal";
        case GameCue::WhistleStart: return "whistle_start";
        case GameCue::WhistleEnd: return "whistle_end";
        case GameCue::Retry: return "retry";
        case GameCue::Count: break;
    }
    return "none";
}

}  // namespace GameCues
