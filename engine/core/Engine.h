// Engine: owns the clock, the task scheduler, the scene objects and the subsystems, and runs frames.
//
// Frame order (one thread), as Frame() runs it:
//   1. subsystems poll the device                        (Subsystem::PollDevice)
//   2. the clock advances by the capped real interval × time scale
//   3. physics steps in fixed increments of game time and delivers the contacts they began
//                                                        (Subsystem::StepPhysics)
//   4. components created since the last frame get OnFirstFrame
//   5. OnUpdate of every active component (each hook pass visits only the components whose type
//      overrides that hook, kept in a list per hook in the order they were added)
//   6. FrameTasks whose wait is over resume
//   7. animators evaluate                                (Subsystem::Animate)
//   8. OnAfterUpdate of every active component
//   9. rendering and the GUI pass                        (Subsystem::Render; the GUI subsystem
//      calls RunGuiPass: without one nothing shows or takes GUI input, so no GUI pass runs)
//  10. asynchronous operations advance, destroyed objects are removed (Subsystem::AdvanceAsync)
//
// No structural change happens while components are called (the passes: "physics" for step 3,
// whose contact handlers run inside it, "first frame", "update", "tasks", "animate", "after
// update", "render" for step 9 with its GUI pass, and "focus", "pause", "quit" for the application
// notifications): components added during a pass are appended and first called in the next
// frame; destruction is deferred to step 10. Calls that would free objects at once refuse while
// a pass runs (DestroySceneNow, and so SceneManager::LoadSceneNow), and FlushDestroyed then
// leaves the removal to the end of the frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"

namespace engine {

class SceneObject;
class Component;
class Transform;
struct EngineServices;

/// A loaded scene: a name and the objects whose root belongs to it.
class Scene : public Tracked {
public:
    explicit Scene(std::string name) : m_name(std::move(name)) {}
    const std::string& name() const { return m_name; }
    bool isLoaded() const { return m_loaded; }
    /// True for the scene that holds objects marked to survive loads.
    bool isSurviveScene() const { return m_survive; }

private:
    friend class Engine;
    std::string m_name;
    bool m_loaded = true;
    bool m_survive = false;
};

/// An engine module called at fixed points of the frame (physics, animation, rendering, scenes).
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void PollDevice() {}
    virtual void StepPhysics(float /*gameFrameTime*/) {}
    virtual void Animate() {}
    virtual void Render() {}
    virtual void AdvanceAsync() {}
    /// Called when the application loses or regains focus, or quits.
    virtual void OnFocus(bool /*hasFocus*/) {}
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this thread; asserts if none exists.
    static Engine& Current();
    static bool HasCurrent();

    /// Runs one frame with the given real interval in seconds.
    void Frame(float realInterval);

    Clock& clock() { return m_clock; }
    TaskScheduler& tasks() { return m_tasks; }
    /// Content root, project settings, layer names and analytics of this engine (see
    /// EngineServices.h); a new engine starts with a copy of those current when it was made.
    EngineServices& services() { return *m_services; }

    /// Subsystems are called in the order added; the engine does not own them.
    void AddSubsystem(Subsystem* subsystem);
    void RemoveSubsystem(Subsystem* subsystem);
    template <class T>
    T* FindSubsystem() const {
        for (Subsystem* s : m_subsystems)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }

    // Scenes.
    Scene* CreateScene(std::string name);
    Scene* activeScene() const { return m_activeScene; }
    void SetActiveScene(Scene* scene) { if (scene) m_activeScene = scene; }
    Scene* surviveScene() const { return m_surviveScene; }
    /// Loaded scene by name (the survive scene is not listed); nullptr if none.
    Scene* FindScene(std::string_view name) const;
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return m_scenes; }
    /// Destroys the scene's objects now and forgets the scene. Refused (false, an error logged)
    /// while components are iterated, where freeing them would pull objects from under the pass.
    bool DestroySceneNow(Scene* scene);
    /// Moves a root object (and its hierarchy) to the survive scene.
    void MarkSurviveLoads(SceneObject* object);

    // Objects.
    SceneObject* CreateObject(std::string name, Scene* scene = nullptr);
    /// Destruction requested now, carried out at the end of the frame.
    void RequestDestroy(SceneObject* object);
    void RequestDestroy(Component* component);
    /// Removes destroyed objects and components now (the end of a frame does this). Inside a
    /// component pass it does nothing: the end of the frame removes them.
    void FlushDestroyed();
    /// Destroys every object now, survivors included; for shutting down while the subsystems and
    /// the device still exist (components may reach them in OnDestroy).
    void DestroyAllObjects();
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return m_objects; }
    /// Objects created since the engine started (loads, copies of templates and objects).
    uint64_t objectsCreated() const { return m_objectsCreated; }
    /// Counts changes of an object's active flag, parent or place among its siblings; subsystems
    /// that keep derived state (which body moves which collider, UI layouts) re-derive it only
    /// when this moved.
    uint64_t hierarchyVersion() const { return m_hierarchyVersion; }
    void NoteHierarchyChanged() { ++m_hierarchyVersion; }
    /// A component was enabled or created: one waiting for its first frame may be due.
    void NoteComponentWoken() { ++m_componentWakes; }
    void RootObjects(const Scene* scene, std::vector<SceneObject*>& out) const;

    // Called by SceneObject.
    void RegisterComponent(Component* component, bool runCreate);
    void RunCreate(Component* component);

    /// The GUI pass: OnGui of every active component overriding it. The GUI subsystem calls it
    /// inside its frame; without one the frame runs no GUI pass.
    void RunGuiPass();

    // Application notifications, delivered to every active component.
    void NotifyFocus(bool hasFocus);
    void NotifyPause(bool paused);
    void NotifyQuit();
    void RequestQuit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }

    bool insideFrame() const { return m_insideFrame; }
    /// True while a pass calls components (see the list above), when structural changes wait.
    bool insidePass() const { return m_pass != nullptr; }
    /// The name of the innermost pass running ("update", "physics", ...), or nullptr.
    const char* currentPass() const { return m_pass; }

    /// Holds the structural lock while it lives: a pass named `name` calls components. Nested
    /// scopes name the inner pass until they end. Subsystems that call components outside the
    /// frame's own passes (a physics step run by hand) hold one around the calls.
    class PassScope {
    public:
        PassScope(Engine& engine, const char* name) : m_engine(engine), m_outer(engine.m_pass) { engine.m_pass = name; }
        ~PassScope() { m_engine.m_pass = m_outer; }
        PassScope(const PassScope&) = delete;
        PassScope& operator=(const PassScope&) = delete;

    private:
        Engine& m_engine;
        const char* m_outer;
    };

private:
    /// Calls fn on each started, enabled, active component of `list` that is there when the pass
    /// begins (components added during it wait for the next frame).
    template <class Fn>
    void ForEachActive(const char* pass, const std::vector<Component*>& list, Fn fn);

    std::unique_ptr<EngineServices> m_services;
    Clock m_clock;
    TaskScheduler m_tasks{m_clock};
    std::vector<Subsystem*> m_subsystems;
    std::vector<std::unique_ptr<Scene>> m_scenes;
    Scene* m_activeScene = nullptr;
    Scene* m_surviveScene = nullptr;
    std::vector<std::unique_ptr<SceneObject>> m_objects;
    std::vector<Component*> m_components;  // every live component, in the order added
    // The components overriding OnUpdate, OnAfterUpdate and OnGui, each in the order added.
    std::vector<Component*> m_updateHooks;
    std::vector<Component*> m_afterUpdateHooks;
    std::vector<Component*> m_guiHooks;
    std::vector<Component*> m_pendingFirstFrame;  // registered since the last first-frame pass
    std::vector<Component*> m_waitingFirstFrame;  // not yet active at a pass, in the order registered
    std::vector<Component*> m_pendingSwap;
    std::vector<Component*> m_destroyedComponents;
    uint64_t m_objectsCreated = 0;
    uint64_t m_hierarchyVersion = 0;
    uint64_t m_componentWakes = 0;
    uint64_t m_waitingCheckedAt = UINT64_MAX;  // hierarchy version + wakes when the waiting were last looked at
    bool m_anyDestroyed = false;
    bool m_quitRequested = false;
    bool m_insideFrame = false;
    const char* m_pass = nullptr;  // the innermost pass running, while one runs
    bool m_flushing = false;  // FlushDestroyed is freeing objects; creating one then is a fault
    Engine* m_previous = nullptr;
};

}  // namespace engine
