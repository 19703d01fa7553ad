// Registration: the one implementation of an interface that a component provides for its
// lifetime. The component is held by a weak handle, so a destroyed owner reads as none.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

template <class Interface>
class Registration {
public:
    /// The registered implementation, or nullptr when none is or its owner is gone.
    Interface* get() const { return m_owner.get() ? m_impl : nullptr; }
    /// Registers impl, provided by owner (nullptr owner: none).
    void Set(engine::Component* owner, Interface* impl) {
        m_owner = owner;
        m_impl = owner ? impl : nullptr;
    }
    /// Ends the registration if owner made it; another owner's stays.
    void Clear(const engine::Component* owner) {
        if (m_owner.get() == owner) Set(nullptr, nullptr);
    }

private:
    engine::Ref<engine::Component> m_owner;
    Interface* m_impl = nullptr;
};
