/*
 * Holds the one registered match for static lookup and mirrors each registration and removal into
 * MatchState, so both lookups follow the same owner from setup to teardown.
 */
#include "game/characters/Match.h"

#include "game/ball/Registration.h"

namespace {
Registration<Match> g_match;
}  // namespace

Match* Match::Current() { return g_match.get(); }

bool Match::IsInput3TestMode() {
    const Match* match = Current();
    return match ? match->usesInput3Test() : false;
}

void Match::Register(engine::Component* owner, Match* match) {
    g_match.Set(owner, match);
    MatchState::Register(owner, match);
}

void Match::Unregister(const engine::Component* owner) {
    g_match.Clear(owner);
    MatchState::Unregister(owner);
}
