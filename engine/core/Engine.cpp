#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/EngineServices.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {
thread_local Engine* t_current = nullptr;
}

EngineServices& EngineServices::Current() {
    static EngineServices defaults;
    return t_current ? t_current->services() : defaults;
}

namespace {
constexpr int TASK_FRAMES_PER_SIZE = 8;
constexpr std::size_t TASK_FRAME_RESERVE_BYTES = 1024;
}  // namespace

Engine::Engine() : m_services(std::make_unique<EngineServices>(EngineServices::Current())) {
    m_previous = t_current;
    t_current = this;
    m_objects.reserve(2048);
    m_components.reserve(4096);
    m_updateHooks.reserve(1024);
    m_afterUpdateHooks.reserve(256);
    m_guiHooks.reserve(64);
    m_pendingFirstFrame.reserve(1024);
    m_pendingSwap.reserve(1024);
    m_waitingFirstFrame.reserve(1024);
    m_destroyedComponents.reserve(256);
    // A few task frames of every common size, so tasks first started during play reuse memory.
    FrameTask::ReserveFrames(TASK_FRAMES_PER_SIZE, TASK_FRAME_RESERVE_BYTES);
    auto survive = std::make_unique<Scene>("SurviveLoads");
    survive->m_survive = true;
    m_surviveScene = survive.get();
    m_scenes.push_back(std::move(survive));
    m_activeScene = CreateScene("Untitled");
}

Engine::~Engine() {
    // Destroy objects while the engine is still current, so components can reach it.
    DestroyAllObjects();
    t_current = m_previous;
}

void Engine::DestroyAllObjects() {
    Engine* previous = t_current;
    t_current = this;
    for (auto& o : m_objects)
        if (!o->m_transform.parent()) RequestDestroy(o.get());
    FlushDestroyed();
    t_current = previous ? previous : this;
}

Engine& Engine::Current() {
    assert(t_current && "no engine exists on this thread");
    return *t_current;
}

bool Engine::HasCurrent() { return t_current != nullptr; }

// The order of adding is the order of the calls within each frame step. Adding one twice has no
// effect.
void Engine::AddSubsystem(Subsystem* s) {
    if (std::find(m_subsystems.begin(), m_subsystems.end(), s) == m_subsystems.end()) m_subsystems.push_back(s);
}

void Engine::RemoveSubsystem(Subsystem* s) {
    m_subsystems.erase(std::remove(m_subsystems.begin(), m_subsystems.end(), s), m_subsystems.end());
}

Scene* Engine::CreateScene(std::string name) {
    m_scenes.push_back(std::make_unique<Scene>(std::move(name)));
    return m_scenes.back().get();
}

Scene* Engine::FindScene(std::string_view name) const {
    for (auto& s : m_scenes)
        if (!s->m_survive && s->m_loaded && s->name() == name) return s.get();
    return nullptr;
}

void Engine::RootObjects(const Scene* scene, std::vector<SceneObject*>& out) const {
    for (auto& o : m_objects)
        if (o->m_scene == scene && !o->m_transform.parent() && !o->m_destroyed) out.push_back(o.get());
}

bool Engine::DestroySceneNow(Scene* scene) {
    if (!scene || scene->m_survive) return false;
    if (insidePass()) {
        Log::Error("DestroySceneNow(\"" + scene->name() + "\") refused: components are running (the " +
                   currentPass() + " pass); unload or load scenes through the scene manager's requests, "
                   "which run at the end of the frame");
        return false;
    }
    scene->m_loaded = false;
    for (auto& o : m_objects)
        if (o->m_scene == scene && !o->m_transform.parent()) RequestDestroy(o.get());
    FlushDestroyed();
    if (m_activeScene == scene) m_activeScene = nullptr;
    m_scenes.erase(std::remove_if(m_scenes.begin(), m_scenes.end(), [&](auto& s) { return s.get() == scene; }),
                   m_scenes.end());
    if (!m_activeScene) {
        for (auto& s : m_scenes)
            if (!s->m_survive) m_activeScene = s.get();
        if (!m_activeScene) m_activeScene = CreateScene("Untitled");
    }
    return true;
}

void Engine::MarkSurviveLoads(SceneObject* object) {
    if (!object) return;
    Transform* root = object->transform()->root();
    root->sceneObject()->SetSceneRecursive(m_surviveScene);
}

SceneObject* Engine::CreateObject(std::string name, Scene* scene) {
    // A push_back during the freeing loop could reallocate m_objects under it.
    assert(!m_flushing && "an object was created while destroyed objects are freed (in a destructor?)");
    if (!scene) scene = m_activeScene;
    ++m_objectsCreated;
    m_objects.push_back(std::make_unique<SceneObject>(*this, std::move(name), scene));
    return m_objects.back().get();
}

// The component enters the hook lists at once, but ForEachActive skips it until its OnFirstFrame
// is due. With runCreate false, RunCreate must be called later, else the component stays pending.
void Engine::RegisterComponent(Component* c, bool runCreate) {
    m_components.push_back(c);
    if (c->m_frameHooks & HOOK_UPDATE) m_updateHooks.push_back(c);
    if (c->m_frameHooks & HOOK_AFTER_UPDATE) m_afterUpdateHooks.push_back(c);
    if (c->m_frameHooks & HOOK_GUI) m_guiHooks.push_back(c);
    m_pendingFirstFrame.push_back(c);
    if (runCreate && c->m_object->activeInHierarchy()) RunCreate(c);
}

void Engine::RunCreate(Component* c) {
    if (c->m_created || c->m_destroyed) return;
    c->m_created = true;
    NoteComponentWoken();
    c->OnCreate();
    if (!c->m_destroyed && c->m_enabled && c->m_object->activeInHierarchy() && !c->m_enableNotified) {
        c->m_enableNotified = true;
        c->OnEnable();
    }
}

// Marks the object, then its components, then its children, so in a tree not yet marked the
// closing hooks run from the parent down. The early return makes a repeated request do nothing.
void Engine::RequestDestroy(SceneObject* object) {
    if (!object || object->m_destroyed) return;
    object->m_destroyed = true;
    m_anyDestroyed = true;
    for (auto& c : object->m_components) RequestDestroy(c.get());
    for (Transform* child : object->m_transform.children()) RequestDestroy(child->sceneObject());
}

void Engine::RequestDestroy(Component* c) {
    if (!c || c->m_destroyed) return;
    c->m_destroyed = true;
    m_anyDestroyed = true;
    m_tasks.StopAll(c);
    m_destroyedComponents.push_back(c);
}

template <class Fn>
void Engine::ForEachActive(const char* name, const std::vector<Component*>& list, Fn fn) {
    // Index loop over a size taken now: components added during the pass are appended and wait
    // for the next frame.
    PassScope pass(*this, name);
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->m_destroyed || !c->m_started || !c->m_enabled || !c->m_object->activeInHierarchy()) continue;
        fn(c);
    }
}

void Engine::Frame(float realInterval) {
    Engine* previous = t_current;
    t_current = this;
    m_insideFrame = true;

    for (Subsystem* s : m_subsystems) s->PollDevice();  // 1
    m_clock.Advance(realInterval);                       // 2
    {
        // 3: contact handlers run inside the step, while the world walks its pairs.
        PassScope pass(*this, "physics");
        for (Subsystem* s : m_subsystems) s->StepPhysics(m_clock.frameTime());
    }

    // 4: first-frame calls; components not yet active wait. The waiting ones (parts kept disabled,
    // objects kept inactive) are looked at again only after something could have woken them: an
    // object activated or moved, a component enabled or created.
    {
    PassScope pass(*this, "first frame");
    m_pendingSwap.clear();
    const uint64_t wakeStamp = m_hierarchyVersion + m_componentWakes;
    if (wakeStamp != m_waitingCheckedAt) {
        m_waitingCheckedAt = wakeStamp;
        std::swap(m_pendingSwap, m_waitingFirstFrame);  // registered before the new ones: first
    }
    m_pendingSwap.insert(m_pendingSwap.end(), m_pendingFirstFrame.begin(), m_pendingFirstFrame.end());
    m_pendingFirstFrame.clear();
    for (size_t i = 0; i < m_pendingSwap.size(); ++i) {
        Component* c = m_pendingSwap[i];
        if (c->m_destroyed) continue;
        if (!c->m_created || !c->m_enabled || !c->m_object->activeInHierarchy()) {
            m_waitingFirstFrame.push_back(c);
            continue;
        }
        c->m_started = true;
        c->OnFirstFrame();
    }
    m_pendingSwap.clear();
    }

    ForEachActive("update", m_updateHooks, [](Component* c) { c->OnUpdate(); });  // 5
    {
        PassScope pass(*this, "tasks");
        m_tasks.ResumeDue();                               // 6
    }
    {
        PassScope pass(*this, "animate");
        for (Subsystem* s : m_subsystems) s->Animate();    // 7
    }
    ForEachActive("after update", m_afterUpdateHooks, [](Component* c) { c->OnAfterUpdate(); });  // 8
    {
        PassScope pass(*this, "render");
        for (Subsystem* s : m_subsystems) s->Render();     // 9 (the GUI subsystem runs the GUI pass)
    }
    for (Subsystem* s : m_subsystems) s->AdvanceAsync();   // 10
    FlushDestroyed();

    m_insideFrame = false;
    t_current = previous ? previous : this;
}

void Engine::RunGuiPass() {
    ForEachActive("GUI", m_guiHooks, [](Component* c) { c->OnGui(); });
}

void Engine::NotifyFocus(bool hasFocus) {
    for (Subsystem* s : m_subsystems) s->OnFocus(hasFocus);
    ForEachActive("focus", m_components, [&](Component* c) { c->OnFocus(hasFocus); });
}

void Engine::NotifyPause(bool paused) {
    ForEachActive("pause", m_components, [&](Component* c) { c->OnPause(paused); });
}

void Engine::NotifyQuit() {
    ForEachActive("quit", m_components, [](Component* c) { c->OnQuit(); });
}

void Engine::FlushDestroyed() {
    if (insidePass()) return;  // the end of the frame removes them, once nothing iterates
    // Destroying may request more destruction (OnDestroy of one component destroying another);
    // loop until nothing is left.
    while (m_anyDestroyed) {
        m_anyDestroyed = false;
        for (size_t i = 0; i < m_destroyedComponents.size(); ++i) {
            Component* c = m_destroyedComponents[i];
            if (c->m_enableNotified) {
                c->m_enableNotified = false;
                c->OnDisable();
            }
            if (c->m_created) c->OnDestroy();
            m_tasks.StopAll(c);
        }
        // Drop the component entries, then release memory.
        auto gone = [](Component* c) { return c->m_destroyed; };
        for (std::vector<Component*>* list : {&m_components, &m_updateHooks, &m_afterUpdateHooks, &m_guiHooks})
            list->erase(std::remove_if(list->begin(), list->end(), gone), list->end());
        m_pendingFirstFrame.erase(std::remove_if(m_pendingFirstFrame.begin(), m_pendingFirstFrame.end(), gone),
                                  m_pendingFirstFrame.end());
        m_waitingFirstFrame.erase(std::remove_if(m_waitingFirstFrame.begin(), m_waitingFirstFrame.end(), gone),
                                  m_waitingFirstFrame.end());
        for (Component* c : m_destroyedComponents) {
            SceneObject* owner = c->m_object;
            if (owner->m_destroyed) continue;  // freed with its object below
            auto& list = owner->m_components;
            list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
        }
        m_destroyedComponents.clear();
        // Detach destroyed subtrees from surviving parents: each such parent drops all its
        // destroyed children in one pass, so removing many siblings stays linear.
        for (auto& o : m_objects) {
            if (!o->m_destroyed) continue;
            Transform* parent = o->m_transform.m_parent;
            if (parent && !parent->sceneObject()->m_destroyed) {
                auto& siblings = parent->m_children;
                auto kept = std::remove_if(siblings.begin(), siblings.end(), [](Transform* t) {
                    if (!t->sceneObject()->m_destroyed) return false;
                    t->m_parent = nullptr;
                    return true;
                });
                siblings.erase(kept, siblings.end());
            }
            o->m_transform.m_children.clear();
            o->m_transform.m_parent = nullptr;
        }
        // Free them newest first: the heap hands memory back most cheaply in the reverse of the
        // order it gave it out (a scene's objects sit together at the top of the heap), then
        // close the gaps in one pass.
        m_flushing = true;
        for (size_t i = m_objects.size(); i-- > 0;)
            if (m_objects[i]->m_destroyed) m_objects[i].reset();
        m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), nullptr), m_objects.end());
        m_flushing = false;
    }
}

}  // namespace engine
