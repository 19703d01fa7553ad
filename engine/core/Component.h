// Component: behaviour attached to a scene object, called by the engine at named points of a frame.
//
// Hooks, in frame order: OnCreate (when added to an active object, or for a loaded scene once all
// its objects exist and references are resolved), OnFirstFrame (before its first OnUpdate),
// OnUpdate, OnAfterUpdate, OnGui (the immediate-mode GUI pass). Also: OnEnable / OnDisable,
// OnFocus / OnPause / OnQuit from the application, OnContact from physics, OnDestroy.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;

/// A physics contact as delivered to components: the other object and where they touch.
struct Contact {
    SceneObject* other = nullptr;
    Collider* otherCollider = nullptr;
    Vector3 point;
    Vector3 normal;  ///< points from the other body toward this one
};

/// The per-frame hooks; each frame pass visits only the components whose type overrides its hook.
enum FrameHook : uint8_t {
    HOOK_UPDATE = 1,
    HOOK_AFTER_UPDATE = 2,
    HOOK_GUI = 4,
    ALL_FRAME_HOOKS = HOOK_UPDATE | HOOK_AFTER_UPDATE | HOOK_GUI,
};

class Component : public Tracked {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    SceneObject* sceneObject() const { return m_object; }
    Transform* transform() const;
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    /// True once destruction was requested (the memory stays until the end of the frame).
    bool isDestroyed() const { return m_destroyed; }
    /// The registered type name ("" for types not in the registry).
    const std::string& typeName() const { return m_typeName; }
    /// The FrameHook bits of the hooks this component's type overrides; every hook for a
    /// component built outside AddComponent and the type registry (its type is unknown there).
    uint8_t frameHooks() const { return m_frameHooks; }

    template <class T>
    T* GetComponent() const;

    /// Starts a FrameTask owned by this component; its first step runs now.
    TaskHandle StartTask(FrameTask task);
    /// Stops one of this component's tasks and clears the handle.
    void StopTask(TaskHandle& handle);
    /// Stops every task this component owns.
    void StopAllTasks();

    virtual void OnCreate() {}
    virtual void OnFirstFrame() {}
    virtual void OnUpdate() {}
    virtual void OnAfterUpdate() {}
    virtual void OnGui() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFocus(bool /*hasFocus*/) {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnQuit() {}
    virtual void OnDestroy() {}
    virtual void OnContact(const Contact& /*contact*/) {}

private:
    friend class SceneObject;
    friend class Engine;
    friend class TypeRegistry;

    SceneObject* m_object = nullptr;
    std::string m_typeName;
    uint8_t m_frameHooks = ALL_FRAME_HOOKS;
    bool m_enabled = true;
    bool m_created = false;     // OnCreate has run
    bool m_started = false;     // OnFirstFrame has run
    bool m_destroyed = false;   // destruction requested
    bool m_enableNotified = false;  // OnEnable delivered without a matching OnDisable
};

/// The FrameHook bits of the hooks T overrides (itself or through a base between it and
/// Component): an inherited hook's member pointer still has Component as its class.
template <class T>
constexpr uint8_t FrameHooksOf() {
    using Hook = void (Component::*)();
    uint8_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnUpdate), Hook>) hooks |= HOOK_UPDATE;
    if constexpr (!std::is_same_v<decltype(&T::OnAfterUpdate), Hook>) hooks |= HOOK_AFTER_UPDATE;
    if constexpr (!std::is_same_v<decltype(&T::OnGui), Hook>) hooks |= HOOK_GUI;
    return hooks;
}

}  // namespace engine
