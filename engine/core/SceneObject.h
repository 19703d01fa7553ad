// SceneObject: a named entity with a layer, an active flag, one Transform and the components it owns.
//
// Objects are created in a scene through the engine, destroyed at the end of the frame in which
// destruction was requested, and found by name or path. Deactivating an object stops the tasks of
// its components and of its descendants' components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class Engine;

class SceneObject : public Tracked {
public:
    SceneObject(Engine& engine, std::string name, Scene* scene);
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    /// Creates an object in the active scene of the running engine.
    static SceneObject* Create(std::string name);
    /// First active object with this name, or a "/"-path from a root object; nullptr if none.
    static SceneObject* Find(std::string_view nameOrPath);
    /// Requests destruction at the end of this frame, with all descendants.
    static void Destroy(SceneObject* object);
    static void Destroy(Component* component);
    /// Copies an object with its hierarchy and registered component settings; references inside the
    /// copied hierarchy point to the copies. The copy starts active if the original was.
    static SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr);

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    int layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }
    Transform* transform() { return &m_transform; }
    const Transform* transform() const { return &m_transform; }
    Scene* scene() const { return m_scene; }
    Engine& engine() const { return m_engine; }
    bool isDestroyed() const { return m_destroyed; }

    bool activeSelf() const { return m_active; }
    /// Its own flag and every ancestor's on; kept up to date when a flag or a parent changes, so
    /// reading it costs nothing (the frame reads it for every component of every pass).
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);
    /// Sets the flag without any notification; for loaders that run OnCreate themselves afterwards.
    void SetActiveWithoutNotify(bool active);

    /// Adds a component; its OnCreate runs now if the object is active in the hierarchy.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        raw->m_frameHooks = FrameHooksOf<T>();
        Attach(std::move(c), true);
        return raw;
    }
    /// Adds an already built component (used by loaders); OnCreate is deferred when runCreate is false.
    Component* Attach(std::unique_ptr<Component> component, bool runCreate);

    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    /// Searches this object, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : m_transform.children())
            if (T* t = c->sceneObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        GetComponents<T>(out);
        for (Transform* c : m_transform.children()) c->sceneObject()->GetComponentsInChildren<T>(out, includeInactive);
    }
    /// Calls fn(T*) for each component of type T of this object and its descendants, depth first,
    /// without building a list (nothing is allocated); same objects as GetComponentsInChildren.
    template <class T, class Fn>
    void ForEachComponentInChildren(Fn&& fn, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) fn(t);
        for (Transform* c : m_transform.children()) c->sceneObject()->ForEachComponentInChildren<T>(fn, includeInactive);
    }
    /// Searches this object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &m_transform; t; t = t->parent())
            if (T* c = t->sceneObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    /// "Root/Child/Object" from the root of the hierarchy.
    std::string path() const;

private:
    friend class Engine;
    friend class Transform;
    void OnParentChanged();
    void SetSceneRecursive(Scene* scene);
    void NotifyActiveChanged(bool nowActive);
    /// Recomputes the cached active-in-hierarchy of this object and its descendants.
    void RefreshActiveInHierarchy();

    Engine& m_engine;
    std::string m_name;
    int m_layer = 0;
    bool m_active = true;
    bool m_activeInHierarchy = true;  // m_active and the parent's m_activeInHierarchy
    bool m_destroyed = false;
    Scene* m_scene;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
};

template <class T>
T* Component::GetComponent() const {
    return m_object ? m_object->GetComponent<T>() : nullptr;
}

}  // namespace engine
