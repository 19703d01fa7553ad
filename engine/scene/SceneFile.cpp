/*
 * Turns JSON documents into live scene objects, for whole scenes and for single templates. One
 * Builder serves a whole load: it creates objects depth first, builds placed templates through the
 * same code, and collects errors in a LoadContext instead of stopping at the first. Active flags
 * and OnCreate calls are held back until everything is built and references are resolved; if there
 * was an error, the objects are destroyed and no OnCreate runs. Parsed files stay in a shared
 * cache until it is cleared or the content root changes.
 */
#include "engine/scene/SceneFile.h"

#include <deque>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/TextFile.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineServices.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace engine::SceneFiles {
namespace {

// Keyed by full path. Map nodes do not move on insertion, so a document pointer stays valid while
// nested templates add more entries; clearing the map ends that, so it must not be cleared during
// a build.
std::map<std::string, Json, std::less<>> g_cache;
int g_failedInstantiations = 0;

// A failed read is not cached, so the next request tries the file again.
const Json* CachedDocument(const std::string& path, std::string& error) {
    auto it = g_cache.find(path);
    if (it != g_cache.end()) return &it->second;
    Json doc;
    if (!ReadJsonFile(path, doc, error)) return nullptr;
    return &g_cache.emplace(path, std::move(doc)).first->second;
}

/// Builds the objects of one file; template placements build nested files through it.
class Builder {
public:
    Builder(Engine& engine, Scene* scene) : m_engine(engine), m_scene(scene) {}

    // References are resolved after the last object is made, so one may point to an object further
    // down the file. Objects that failed are left out of roots but have logged an error in ctx,
    // which makes the result false. A template's document runs through here in full before the
    // outer one goes on.
    bool BuildDocument(const Json& doc, LoadContext& ctx, Transform* parent, std::vector<SceneObject*>& roots) {
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
            ctx.Error("expected a document { \"objects\": [ ... ] }");
            return false;
        }
        ctx.scope = &roots;
        for (auto& o : doc["objects"]) {
            SceneObject* made = BuildObject(o, parent, ctx, "");
            if (made) roots.push_back(made);
        }
        ctx.ResolveRefs();
        return !ctx.hasErrors();
    }

    // Undoes a failed build through the recorded parentless objects. Outside a frame the
    // destruction is flushed at once; inside one the requests are left pending.
    void Fail() {
        for (SceneObject* o : m_allRoots) m_engine.RequestDestroy(o);
        if (!m_engine.insideFrame()) m_engine.FlushDestroyed();
    }

    /// Runs OnCreate in file order for components on active objects; the rest wait for activation.
    void RunCreates() {
        // All flags are set before the first OnCreate, because activeInHierarchy also depends on
        // the ancestors. They apply in the order they were read, so the last one wins: a template
        // root saved inactive but placed with "active": true ends up active.
        for (auto& [object, active] : m_activeFlags) object->SetActiveWithoutNotify(active);
        for (Component* c : m_created)
            if (c->sceneObject()->activeInHierarchy()) m_engine.RunCreate(c);
    }

    std::vector<SceneObject*> m_allRoots;
    std::vector<std::string> m_templateErrors;

private:
    // Builds one object and everything below it: creation or template first, then its own
    // settings, children and overrides. It returns nullptr only when no object could be made;
    // later errors go to ctx and the work continues, so one load can report several mistakes.
    SceneObject* BuildObject(const Json& j, Transform* parent, LoadContext& ctx, const std::string& parentPath) {
        if (!j.is_object()) {
            ctx.objectPath = parentPath;
            ctx.field.clear();
            ctx.Error("expected an object description, found " + JsonTypeName(j));
            return nullptr;
        }
        std::string name;
        if (auto it = j.find("name"); it != j.end()) {
            std::string why = JsonRead::String(*it, name);
            if (!why.empty()) {
                ctx.objectPath = parentPath.empty() ? "(unnamed)" : parentPath + "/(unnamed)";
                ctx.field = "name";
                ctx.Error(why);
                return nullptr;
            }
        }
        SceneObject* object = nullptr;
        bool fromTemplate = j.contains("template");
        if (fromTemplate) {
            if (!j["template"].is_string()) {
                ctx.objectPath = parentPath.empty() ? name : parentPath + "/" + name;
                ctx.field = "template";
                ctx.Error("expected a template name, found " + JsonTypeName(j["template"]));
                return nullptr;
            }
            object = BuildTemplate(j["template"].get<std::string>(), parent, ctx, parentPath, name);
            if (!object) return nullptr;
            // A placement without a name keeps the name of the template's root.
            if (name.empty()) name = object->name();
        } else {
            object = m_engine.CreateObject(name, m_scene);
            if (parent) object->transform()->SetParent(parent, false);
            else m_allRoots.push_back(object);
        }
        object->SetName(name);
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        ctx.objectPath = path;
        ApplyObjectSettings(j, object, ctx, fromTemplate);
        // The depth counter runs on through nested templates, since they share this Builder, and
        // so bounds the recursion of the whole load. An empty array is accepted even at the limit.
        if (j.contains("children")) {
            ctx.field = "children";
            if (!j["children"].is_array()) ctx.Error("expected an array");
            else if (!j["children"].empty() && m_objectDepth >= SceneFiles::MAX_HIERARCHY_DEPTH)
                ctx.Error("objects nest deeper than " + std::to_string(SceneFiles::MAX_HIERARCHY_DEPTH) + " levels");
            else {
                ++m_objectDepth;
                for (auto& child : j["children"]) BuildObject(child, object->transform(), ctx, path);
                --m_objectDepth;
            }
        }
        // Overrides come after the children, so their paths can also reach children added by this
        // placement. Building those children changed ctx.objectPath, which is why it is set again
        // here.
        if (j.contains("overrides")) {
            ctx.objectPath = path;
            ctx.field = "overrides";
            if (!j["overrides"].is_object()) ctx.Error("expected an object of child paths");
            else
                for (auto it = j["overrides"].begin(); it != j["overrides"].end(); ++it) {
                    // An empty key means the placed object itself.
                    Transform* target = it.key().empty() ? object->transform() : object->transform()->Find(it.key());
                    ctx.objectPath = path + "/" + it.key();
                    ctx.field.clear();
                    if (!target) ctx.Error("override names no object of the template");
                    else ApplyObjectSettings(it.value(), target->sceneObject(), ctx, true);
                }
        }
        return object;
    }

    // Builds the named file under parent and returns its single root, which the caller then
    // renames and adjusts. Errors are gathered in a context of their own and copied to outer, so a
    // failure deep inside fails the whole load.
    SceneObject* BuildTemplate(const std::string& templateName, Transform* parent, LoadContext& outer,
                               const std::string& parentPath, const std::string& placedName) {
        std::string file = "templates/" + templateName + ".json";
        std::string error;
        const Json* doc = CachedDocument(ContentPath(file), error);
        outer.objectPath = parentPath.empty() ? placedName : parentPath + "/" + placedName;
        outer.field = "template";
        if (!doc) {
            outer.Error("template \"" + templateName + "\" cannot be read: " + error);
            return nullptr;
        }
        // Sixteen levels are allowed and the seventeenth is refused. A template that places itself
        // would otherwise recurse without end, as its document comes from the cache each time.
        if (++m_depth > 16) {
            outer.Error("templates nest too deep (a template that places itself?)");
            --m_depth;
            return nullptr;
        }
        LoadContext ctx(file);
        // Nested templates append to m_scopes while this level still uses its roots. A deque keeps
        // references to its elements valid when it grows at the end; a vector could move them.
        m_scopes.emplace_back();
        std::vector<SceneObject*>& roots = m_scopes.back();
        BuildDocument(*doc, ctx, parent, roots);
        --m_depth;
        for (auto& e : ctx.errors()) outer.Error("in template: " + e);
        if (ctx.hasErrors()) return nullptr;
        if (roots.size() != 1) {
            outer.Error("template \"" + templateName + "\" must hold exactly one root object");
            return nullptr;
        }
        return roots[0];
    }

    // Applies only the settings present in j, so whatever a template set stays unless the
    // placement names it. With mergeComponents, an entry changes the existing component of its
    // type; without it, each entry adds a new one.
    void ApplyObjectSettings(const Json& j, SceneObject* object, LoadContext& ctx, bool mergeComponents) {
        if (!j.is_object()) {
            ctx.Error("expected an object description");
            return;
        }
        static const char* known[] = {"name", "layer", "active", "position", "rotation", "scale",
                                      "components", "children", "template", "overrides", "comment"};
        // Unknown keys are errors, so a misspelt setting fails the load instead of being ignored.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            for (const char* k : known) ok |= it.key() == k;
            if (!ok) {
                ctx.field = it.key();
                ctx.Error("unknown object setting");
            }
        }
        Transform* t = object->transform();
        if (j.contains("layer")) {
            ctx.field = "layer";
            const Json& l = j["layer"];
            // A negative number stands for every bad value, so names and numbers share one error
            // message.
            int number = -1;
            if (l.is_string()) number = LayerMask::NameToLayer(l.get<std::string>());
            else if (!JsonRead::Integer(l, number, 0, LayerMask::COUNT - 1).empty()) number = -1;
            if (number >= 0) object->SetLayer(number);
            else ctx.Error("expected a layer name or number 0.." + std::to_string(LayerMask::COUNT - 1) + ", found " + l.dump());
        }
        if (j.contains("active")) {
            ctx.field = "active";
            bool active = true;
            if (Checked(JsonRead::Bool(j["active"], active), ctx)) m_activeFlags.emplace_back(object, active);
        }
        ctx.field = "position";
        if (j.contains("position")) {
            Vector3 p;
            // Writes three floats starting at p.x, which relies on x, y and z lying next to each
            // other in Vector3.
            if (ReadFloats(j["position"], &p.x, 3, 3, ctx, "[x, y, z]")) t->SetLocalPosition(p);
        }
        ctx.field = "rotation";
        if (j.contains("rotation")) {
            Vector3 e;
            if (ReadFloats(j["rotation"], &e.x, 3, 3, ctx, "Euler degrees [x, y, z]")) t->SetLocalRotation(Quaternion::Euler(e));
        }
        ctx.field = "scale";
        if (j.contains("scale")) {
            Vector3 s;
            // A single number scales all axes alike: 2 becomes (2, 2, 2).
            if (j["scale"].is_number()) {
                float u = 1.0f;
                if (Checked(JsonRead::Float(j["scale"], u), ctx)) t->SetLocalScale({u, u, u});
            } else if (ReadFloats(j["scale"], &s.x, 3, 3, ctx, "[x, y, z] or a number")) {
                t->SetLocalScale(s);
            }
        }
        ctx.field.clear();
        if (!j.contains("components")) return;
        const Json& list = j["components"];
        if (!list.is_array()) {
            ctx.field = "components";
            ctx.Error("expected an array");
            return;
        }
        const TypeRegistry& registry = TypeRegistry::Instance();
        for (auto& c : list) {
            ctx.field.clear();
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                ctx.field = "components";
                ctx.Error("a component needs { \"type\": \"Name\", ... }");
                continue;
            }
            std::string typeName = c["type"].get<std::string>();
            const TypeInfo* type = registry.Find(typeName);
            if (!type) {
                ctx.field = "type";
                ctx.Error("unknown component type \"" + typeName + "\"");
                continue;
            }
            Component* target = nullptr;
            // The loop does not stop at a match, so with several components of the type the last
            // one is changed. A component added by an earlier entry of this list counts as well.
            if (mergeComponents)
                for (auto& existing : object->components()) {
                    const Component& placed = *existing;
                    if (std::type_index(typeid(placed)) == type->type) target = existing.get();
                }
            if (!target) {
                auto made = type->create();
                TypeRegistry::SetTypeName(*made, type->name);
                target = object->Attach(std::move(made), false);
                // Only new components are listed. A merged one was listed when its template was
                // built, so it gets OnCreate once, after all its fields are read.
                m_created.push_back(target);
            }
            registry.ReadFields(*type, *target, c, ctx);
        }
        ctx.field.clear();
    }

    Engine& m_engine;
    Scene* m_scene;
    int m_depth = 0;
    int m_objectDepth = 0;  // levels of children above the object being built, templates included
    std::deque<std::vector<SceneObject*>> m_scopes;
    std::vector<Component*> m_created;
    std::vector<std::pair<SceneObject*, bool>> m_activeFlags;
};

}  // namespace

void SetContentRoot(std::string path) {
    EngineServices::Current().contentRoot = std::move(path);
    g_cache.clear();
}
const std::string& ContentRoot() { return EngineServices::Current().contentRoot; }
std::string ContentPath(std::string_view relative) { return ContentRoot() + "/" + std::string(relative); }

bool ReadJsonFile(const std::string& path, Json& out, std::string& error) {
    std::string text;
    if (!ReadFile(path, text, error)) return false;
    return JsonRead::Parse(text, path, out, error);
}

// All or nothing: the result holds either every root with ok set, or just the errors.
LoadResult Build(Engine& engine, Scene* scene, const Json& document, const std::string& file) {
    LoadResult result;
    Builder builder(engine, scene);
    LoadContext ctx(file);
    std::vector<SceneObject*> roots;
    builder.BuildDocument(document, ctx, nullptr, roots);
    if (ctx.hasErrors()) {
        builder.Fail();
        result.errors = ctx.errors();
        return result;
    }
    builder.RunCreates();
    result.ok = true;
    result.roots = std::move(roots);
    return result;
}

LoadResult LoadSceneFile(Engine& engine, Scene* scene, std::string_view sceneName) {
    std::string file = "scenes/" + std::string(sceneName) + ".json";
    std::string error;
    const Json* doc = CachedDocument(ContentPath(file), error);
    if (!doc) {
        LoadResult r;
        r.errors.push_back(error);
        return r;
    }
    return Build(engine, scene, *doc, file);
}

SceneObject* InstantiateTemplate(std::string_view templateName, Transform* parent) {
    Engine& engine = Engine::Current();
    // Wraps the name in a one-object document, { "objects": [ { "template": name } ] }, so
    // templates take the same path as scenes. It is built without a parent, which puts the root in
    // m_allRoots where Fail can find it.
    Json doc = {{"objects", Json::array({{{"template", std::string(templateName)}}})}};
    Scene* scene = parent ? parent->sceneObject()->scene() : engine.activeScene();
    Builder builder(engine, scene);
    LoadContext ctx("templates/" + std::string(templateName) + ".json");
    std::vector<SceneObject*> roots;
    builder.BuildDocument(doc, ctx, nullptr, roots);
    if (ctx.hasErrors()) {
        for (auto& e : ctx.errors()) Log::Error(e);
        builder.Fail();
        ++g_failedInstantiations;
        return nullptr;
    }
    // The parent is attached before RunCreates, which must see the parent's active state. roots[0]
    // exists here, because an object that is not made leaves an error.
    if (parent) roots[0]->transform()->SetParent(parent, false);
    builder.RunCreates();
    return roots[0];
}

int FailedInstantiations() { return g_failedInstantiations; }

void ClearCache() { g_cache.clear(); }

}  // namespace engine::SceneFiles
