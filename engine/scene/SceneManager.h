// Scenes by name: load replacing all (objects marked to survive stay), additive asynchronous
// load, asynchronous unload, lookup of loaded scenes.
//
// Requests are queued and carried out at the asynchronous-operations point of the frame (after
// rendering), so no scene changes while components run. A loaded scene's components get OnCreate
// during the load and OnFirstFrame in the next frame; an operation's done flag is set when its
// scene is in (or out), and a FrameTask awaiting it resumes in the next frame.
//
// Only scenes of the project's scene list can be loaded (an empty list allows any); a name not in
// it, a missing file or a bad file is logged as an error and ends the operation with an error.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Engine.h"

namespace engine {

class SceneManager : public Subsystem {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager() override;

    /// The scene manager of the running engine; asserts if none was added.
    static SceneManager& Current();

    /// Replaces every scene by the named one at the end of this frame.
    AsyncOperation LoadScene(std::string_view name);
    AsyncOperation LoadSceneAdditiveAsync(std::string_view name);
    AsyncOperation UnloadSceneAsync(std::string_view name);
    /// Loads now, outside a frame (start-up and tests); false with errors logged on failure.
    /// Refused (false, an error logged) while components run: from OnUpdate or a task use LoadScene.
    bool LoadSceneNow(std::string_view name, bool additive);

    Scene* FindScene(std::string_view name) const { return m_engine.FindScene(name); }
    void MarkSurviveLoads(SceneObject* object) { m_engine.MarkSurviveLoads(object); }
    /// Number of loads (replace or additive) completed so far.
    int loadCount() const { return m_loadCount; }
    /// Number of queued loads and unloads that failed so far (each was logged as an error).
    int failedCount() const { return m_failedCount; }

    /// Scenes from memory instead of a file (tests, generated content): a document or a builder.
    void RegisterDocument(std::string name, nlohmann::json document);
    void RegisterBuilder(std::string name, std::function<void(Scene*)> builder);

    void AdvanceAsync() override;

private:
    enum class OpKind { Replace, Additive, Unload };
    struct Request {
        OpKind kind;
        std::string name;
        AsyncOperation op;
    };
    AsyncOperation Queue(OpKind kind, std::string_view name);
    bool Perform(OpKind kind, const std::string& name, std::string& error);

    Engine& m_engine;
    std::vector<Request> m_requests;
    std::vector<Request> m_running;
    struct Documents;  // the registered documents by name, kept in the source with the JSON library
    std::unique_ptr<Documents> m_documents;
    std::map<std::string, std::function<void(Scene*)>, std::less<>> m_builders;
    int m_loadCount = 0;
    int m_failedCount = 0;
};

}  // namespace engine
