/*
 * Queues scene loads and unloads by name and carries them out in request order in AdvanceAsync, so
 * callers get a pending operation at once and the scenes change later. LoadSceneNow skips the
 * queue and is refused during an engine pass. Both routes end in Perform, which takes the content
 * from a registered builder, else a registered document, else a scene file. A builder or document
 * has to be registered before its request is carried out, not before it is queued.
 */
#include "engine/scene/SceneManager.h"

#include <cassert>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"

namespace engine {

struct SceneManager::Documents {
    // The transparent comparator lets a lookup take a string_view without building a std::string.
    std::map<std::string, nlohmann::json, std::less<>> byName;
};

SceneManager::SceneManager(Engine& engine) : m_engine(engine), m_documents(std::make_unique<Documents>()) {
    m_requests.reserve(8);
    m_running.reserve(8);
    engine.AddSubsystem(this);
}

// Defined here, where Documents is complete, because the unique_ptr member has to delete it.
SceneManager::~SceneManager() { m_engine.RemoveSubsystem(this); }

SceneManager& SceneManager::Current() {
    SceneManager* s = Engine::Current().FindSubsystem<SceneManager>();
    assert(s && "the engine has no SceneManager");
    return *s;
}

AsyncOperation SceneManager::Queue(OpKind kind, std::string_view name) {
    AsyncOperation op = AsyncOperation::MakePending();
    // The queued copy and the returned one must stand for the same operation: AdvanceAsync
    // completes the queued one, and the caller watches the other.
    m_requests.push_back({kind, std::string(name), op});
    return op;
}

AsyncOperation SceneManager::LoadScene(std::string_view name) { return Queue(OpKind::Replace, name); }
AsyncOperation SceneManager::LoadSceneAdditiveAsync(std::string_view name) { return Queue(OpKind::Additive, name); }
AsyncOperation SceneManager::UnloadSceneAsync(std::string_view name) { return Queue(OpKind::Unload, name); }

void SceneManager::RegisterDocument(std::string name, nlohmann::json document) {
    // Registering a name again replaces its earlier document.
    m_documents->byName[std::move(name)] = std::move(document);
}

void SceneManager::RegisterBuilder(std::string name, std::function<void(Scene*)> builder) {
    m_builders[std::move(name)] = std::move(builder);
}

bool SceneManager::LoadSceneNow(std::string_view name, bool additive) {
    if (m_engine.insidePass()) {
        // Replacing scenes frees the objects whose components are being called right now.
        Log::Error("LoadSceneNow(\"" + std::string(name) + "\") refused: components are running (the " +
                   m_engine.currentPass() + " pass); use LoadScene or LoadSceneAdditiveAsync, which load at "
                   "the end of the frame");
        return false;
    }
    std::string error;
    bool ok = Perform(additive ? OpKind::Additive : OpKind::Replace, std::string(name), error);
    if (!ok) Log::Error(error);
    return ok;
}

bool SceneManager::Perform(OpKind kind, const std::string& name, std::string& error) {
    if (kind == OpKind::Unload) {
        Scene* scene = m_engine.FindScene(name);
        if (!scene) {
            error = "UnloadScene: no loaded scene is named \"" + name + "\"";
            return false;
        }
        m_engine.DestroySceneNow(scene);
        return true;
    }
    const ProjectSettings& settings = ProjectSettings::Current();
    // Names registered in memory pass even when the project's scene list leaves them out.
    bool inMemory = m_documents->byName.count(name) || m_builders.count(name);
    if (!settings.scenes.empty() && !settings.HasScene(name) && !inMemory) {
        error = "LoadScene: \"" + name + "\" is not in the project's scene list";
        return false;
    }
    if (kind == OpKind::Replace) {
        // Collected first, so that no scene is destroyed while the engine's own list is being
        // walked.
        std::vector<Scene*> old;
        for (auto& s : m_engine.scenes())
            if (!s->isSurviveScene()) old.push_back(s.get());
        for (Scene* s : old) m_engine.DestroySceneNow(s);
    }
    Scene* scene = m_engine.CreateScene(name);
    // An additive load becomes the active scene only when there is none or the active one is the
    // "Untitled" placeholder; a replacing load always does.
    if (kind == OpKind::Replace || !m_engine.activeScene() || m_engine.activeScene()->name() == "Untitled")
        m_engine.SetActiveScene(scene);
    // Drop the placeholder scene once a real one is in.
    if (Scene* placeholder = m_engine.FindScene("Untitled"); placeholder && placeholder != scene) {
        std::vector<SceneObject*> roots;
        m_engine.RootObjects(placeholder, roots);
        // A placeholder that has gained root objects stays loaded beside the new scene.
        if (roots.empty()) m_engine.DestroySceneNow(placeholder);
    }
    if (auto b = m_builders.find(name); b != m_builders.end()) {
        b->second(scene);
        ++m_loadCount;
        return true;
    }
    SceneFiles::LoadResult result;
    if (auto d = m_documents->byName.find(name); d != m_documents->byName.end())
        result = SceneFiles::Build(m_engine, scene, d->second, "scene \"" + name + "\"");
    else result = SceneFiles::LoadSceneFile(m_engine, scene, name);
    if (!result.ok) {
        // The scene was created before its content was read, so it is removed here; otherwise an
        // empty scene would still be found under this name.
        m_engine.DestroySceneNow(scene);
        error = "LoadScene \"" + name + "\" failed";
        for (auto& e : result.errors) error += "\n  " + e;
        return false;
    }
    ++m_loadCount;
    return true;
}

void SceneManager::AdvanceAsync() {
    // Requests made while these run (by OnCreate of loaded components) wait for the next frame.
    m_running.clear();
    // The swap leaves m_requests empty, so a request queued during the loop cannot grow the vector
    // being walked, and both vectors keep their capacity.
    std::swap(m_running, m_requests);
    for (auto& r : m_running) {
        std::string error;
        if (Perform(r.kind, r.name, error)) {
            r.op.Complete();
        } else {
            Log::Error(error);
            ++m_failedCount;
            r.op.Complete(error);
        }
    }
    m_running.clear();
    Resources::AdvancePending();
}

}  // namespace engine
