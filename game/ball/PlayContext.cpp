/*
 * Keeps one registration for the match and one for the attackers, private to this file so that
 * other code reaches them through the static functions. A later Register replaces the earlier one,
 * whose owner can then no longer clear it.
 */
#include "game/ball/PlayContext.h"

#include "game/ball/Registration.h"

namespace {

Registration<MatchState> g_match;
Registration<AttackingSide> g_attackers;

}  // namespace

MatchState* MatchState::Current() { return g_match.get(); }

bool MatchState::IsFixedCameraMode() {
    const MatchState* match = Current();
    return match ? match->usesFixedCamera() : true;
}

void MatchState::Register(engine::Component* owner, MatchState* match) { g_match.Set(owner, match); }

void MatchState::Unregister(const engine::Component* owner) { g_match.Clear(owner); }

AttackingSide* AttackingSide::Current() { return g_attackers.get(); }

void AttackingSide::Register(engine::Component* owner, AttackingSide* side) { g_attackers.Set(owner, side); }

void AttackingSide::Unregister(const engine::Component* owner) { g_attackers.Clear(owner); }
