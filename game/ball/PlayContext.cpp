#include "game/ball/PlayContext.h"

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace {

// A registration: the implementation and a weak handle to the component that owns it, so that a
// destroyed owner reads as no registration.
template <class Interface>
struct Slot {
    engine::Ref<engine::Component> owner;
    Interface* impl = nullptr;

    Interface* get() const { return owner.get() ? impl : nullptr; }
    void Set(engine::Component* o, Interface* i) {
        owner = o;
        impl = o ? i : nullptr;
    }
    void Clear(const engine::Component* o) {
        if (owner.get() == o) Set(nullptr, nullptr);
    }
};

Slot<MatchState> g_match;
Slot<AttackingSide> g_attackers;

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
