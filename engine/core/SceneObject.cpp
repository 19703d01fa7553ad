/*
 * Keeps the active state, ownership, scene and lookup of hierarchy objects, and the enable state
 * of their components. An active-flag change first updates the cached state of the whole subtree,
 * then walks it again to send OnEnable or OnDisable. That walk and Component::SetEnabled share
 * m_enableNotified, which keeps the two callbacks paired whichever path fires them. Destruction,
 * component registration and tasks are handed to the engine.
 */
#include "engine/core/SceneObject.h"

#include <cassert>

#include "engine/core/Engine.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name, Scene* scene)
    : m_engine(engine), m_name(std::move(name)), m_scene(scene), m_transform(this) {}

SceneObject::~SceneObject() {
    MarkDead();
    for (auto& c : m_components) c.reset();
}

SceneObject* SceneObject::Create(std::string name) { return Engine::Current().CreateObject(std::move(name)); }

// A plain name matches only objects active in the hierarchy, while a path applies no such test
// here. For "Root/Arm/Hand" the root name is "Root" and its transform is asked for "Arm/Hand"; if
// that fails, the next root of the same name is tried.
SceneObject* SceneObject::Find(std::string_view nameOrPath) {
    Engine& e = Engine::Current();
    size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (auto& o : e.objects())
            if (!o->isDestroyed() && o->name() == nameOrPath && o->activeInHierarchy()) return o.get();
        return nullptr;
    }
    std::string_view rootName = nameOrPath.substr(0, slash);
    for (auto& o : e.objects()) {
        if (o->isDestroyed() || o->transform()->parent() || o->name() != rootName) continue;
        if (Transform* t = o->transform()->Find(nameOrPath.substr(slash + 1))) return t->sceneObject();
    }
    return nullptr;
}

void SceneObject::Destroy(SceneObject* object) {
    if (object) object->m_engine.RequestDestroy(object);
}

void SceneObject::Destroy(Component* component) {
    if (component && component->sceneObject()) component->sceneObject()->m_engine.RequestDestroy(component);
}

// The parent's cached flag must already be current, so the walk goes from parent to child. With
// the parent off, an object whose own flag is on still gets false.
void SceneObject::RefreshActiveInHierarchy() {
    m_engine.NoteHierarchyChanged();
    const Transform* parent = m_transform.parent();
    bool now = m_active && (!parent || parent->sceneObject()->m_activeInHierarchy);
    if (now == m_activeInHierarchy) return;  // the descendants follow this object: unchanged too
    m_activeInHierarchy = now;
    for (Transform* child : m_transform.children()) child->sceneObject()->RefreshActiveInHierarchy();
}

void SceneObject::SetActive(bool active) {
    if (m_active == active) return;
    bool wasActive = m_activeInHierarchy;
    m_active = active;
    // Every cached flag in the subtree is settled before the first callback, so OnEnable and
    // OnDisable see the new state. Under an inactive parent only the own flag changes and nothing
    // is notified.
    RefreshActiveInHierarchy();
    bool nowActive = m_activeInHierarchy;
    if (wasActive != nowActive) NotifyActiveChanged(nowActive);
}

void SceneObject::SetActiveWithoutNotify(bool active) {
    m_active = active;
    RefreshActiveInHierarchy();
}

void SceneObject::NotifyActiveChanged(bool nowActive) {
    // Children whose own flag is off stay inactive either way. Index loops: OnEnable or OnDisable
    // may add components or children, which would move the lists under an iterator.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* comp = m_components[i].get();
        if (comp->m_destroyed) continue;
        if (nowActive) {
            // A component added while the object was inactive may not have been created yet; it
            // goes through RunCreate instead of a bare OnEnable.
            if (!comp->m_created) {
                m_engine.RunCreate(comp);
            } else if (comp->m_enabled && !comp->m_enableNotified) {
                // Set before the callback, so a nested SetEnabled(true) cannot call OnEnable
                // twice.
                comp->m_enableNotified = true;
                comp->OnEnable();
            }
        } else {
            // Tasks stop even for a disabled component, which gets no OnDisable.
            m_engine.tasks().StopAll(comp);
            if (comp->m_enableNotified) {
                comp->m_enableNotified = false;
                comp->OnDisable();
            }
        }
    }
    const std::vector<Transform*>& children = m_transform.children();
    for (size_t i = 0; i < children.size(); ++i) {
        SceneObject* o = children[i]->sceneObject();
        if (o->m_active) o->NotifyActiveChanged(nowActive);
    }
}

Component* SceneObject::Attach(std::unique_ptr<Component> component, bool runCreate) {
    assert(component && !component->m_object && "Attach takes a component that belongs to no object yet");
    Component* raw = component.get();
    // The owner is set before registration, which may run creation code that needs the object.
    raw->m_object = this;
    m_components.push_back(std::move(component));
    // A component added to an object whose destruction was requested goes with it (else the
    // engine would keep calling it after the object's memory is gone).
    m_engine.RegisterComponent(raw, runCreate && !m_destroyed);
    if (m_destroyed) m_engine.RequestDestroy(raw);
    return raw;
}

// Built from the leaf upwards: "Hand", then "Arm/Hand", then "Root/Arm/Hand".
std::string SceneObject::path() const {
    std::string p = m_name;
    for (const Transform* t = m_transform.parent(); t; t = t->parent()) p = t->sceneObject()->name() + "/" + p;
    return p;
}

void SceneObject::OnParentChanged() {
    RefreshActiveInHierarchy();
    Transform* parent = m_transform.parent();
    // An object detached to the root keeps its current scene.
    if (parent && parent->sceneObject()->m_scene != m_scene) SetSceneRecursive(parent->sceneObject()->m_scene);
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    m_scene = scene;
    for (Transform* c : m_transform.children()) c->sceneObject()->SetSceneRecursive(scene);
}

Transform* Component::transform() const { return m_object ? m_object->transform() : nullptr; }

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (enabled && m_object) m_object->engine().NoteComponentWoken();
    // The new flag is already stored, so a component that is not created or not active picks it up
    // when NotifyActiveChanged or creation reaches it.
    if (!m_created || m_destroyed || !m_object->activeInHierarchy()) return;
    if (enabled && !m_enableNotified) {
        m_enableNotified = true;
        OnEnable();
    } else if (!enabled && m_enableNotified) {
        m_enableNotified = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && !m_destroyed && m_object && m_object->activeInHierarchy();
}

// The component must already be attached, since m_object is used unchecked.
TaskHandle Component::StartTask(FrameTask task) { return m_object->engine().tasks().Start(this, std::move(task)); }

void Component::StopTask(TaskHandle& handle) {
    if (m_object) m_object->engine().tasks().Stop(handle);
    // The handle is cleared even when there is no object to stop the task through.
    handle.Reset();
}

void Component::StopAllTasks() {
    if (m_object) m_object->engine().tasks().StopAll(this);
}

}  // namespace engine
