#include "game/characters/Match.h"

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace {
engine::Ref<engine::Component> g_owner;  // weak: a destroyed owner reads as no match
Match* g_match = nullptr;
}  // namespace

Match* Match::Current() { return g_owner.get() ? g_match : nullptr; }

bool Match::IsInput3TestMode() {
    const Match* match = Current();
    return match ? match->usesInput3Test() : false;
}

void Match::Register(engine::Component* owner, Match* match) {
    g_owner = owner;
    g_match = owner ? match : nullptr;
    MatchState::Register(owner, match);
}

void Match::Unregister(const engine::Component* owner) {
    if (g_owner.get() == owner) {
        g_owner.Reset();
        g_match = nullptr;
    }
    MatchState::Unregister(owner);
}
