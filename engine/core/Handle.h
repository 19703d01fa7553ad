// Weak references that read as empty once their target is gone.
//
// Every scene object, transform and component carries a life token. A Ref<T> keeps the token and
// the raw pointer; it reports the pointer only while the token says the target is alive, so a
// stored reference (a class-wide instance, a cross-scene pointer) can never dangle. Copying a
// tracked object gives the copy a token of its own.
#pragma once

#include <memory>

namespace engine {

struct LifeToken {
    bool alive = true;
};

class Tracked {
public:
    Tracked() : m_life(std::make_shared<LifeToken>()) {}
    Tracked(const Tracked&) : m_life(std::make_shared<LifeToken>()) {}
    Tracked& operator=(const Tracked&) { return *this; }
    virtual ~Tracked() { m_life->alive = false; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return m_life; }
    bool isAlive() const { return m_life->alive; }

protected:
    /// Marks the target dead before its memory goes, e.g. when destruction is requested.
    void MarkDead() { m_life->alive = false; }

private:
    std::shared_ptr<LifeToken> m_life;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Set(target); }
    template <class U>
    Ref(const Ref<U>& other) { Set(other.get()); }

    Ref& operator=(T* target) { Set(target); return *this; }
    Ref& operator=(std::nullptr_t) { Reset(); return *this; }

    /// The target, or nullptr once it is destroyed (or never set).
    T* get() const { return (m_life && m_life->alive) ? m_ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void Reset() { m_ptr = nullptr; m_life.reset(); }

private:
    void Set(T* target) {
        m_ptr = target;
        if (target) m_life = static_cast<const Tracked*>(target)->lifeToken();
        else m_life.reset();
    }

    T* m_ptr = nullptr;
    std::shared_ptr<LifeToken> m_life;
};

}  // namespace engine
