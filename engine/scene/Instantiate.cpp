// Copying an object hierarchy: every object with its name, layer, active flag and local pose, and
// every registered component with its settings (the fields of its field list; everything else
// starts from construction defaults, as for a freshly loaded object). References that point into
// the copied hierarchy are remapped to the copies; references outside it are kept.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
namespace {

struct CopyJob {
    Engine& engine;
    RemapTable table;
    std::vector<std::pair<Component*, const TypeInfo*>> components;
    std::vector<std::pair<SceneObject*, bool>> activeFlags;
};

SceneObject* CopyTree(CopyJob& job, const SceneObject* src, Transform* parent, Scene* scene) {
    SceneObject* dst = job.engine.CreateObject(src->name(), scene);
    dst->SetLayer(src->layer());
    if (parent) dst->transform()->SetParent(parent, false);
    const Transform* st = src->transform();
    dst->transform()->SetLocalPose(st->localPosition(), st->localRotation());
    dst->transform()->SetLocalScale(st->localScale());
    job.table[src] = dst;
    job.table[st] = dst->transform();
    job.activeFlags.emplace_back(dst, src->activeSelf());
    const TypeRegistry& registry = TypeRegistry::Instance();
    for (auto& c : src->components()) {
        const TypeInfo* type = registry.Find(*c);
        if (!type) {
            Log::Warning("Instantiate: component of an unregistered type on \"" + src->path() + "\" is not copied");
            continue;
        }
        auto made = type->create();
        TypeRegistry::SetTypeName(*made, type->name);
        const void* from = dynamic_cast<const void*>(c.get());
        void* to = dynamic_cast<void*>(made.get());
        for (auto& f : type->fields) f.copy(to, from);
        made->SetEnabled(c->enabled());
        Component* attached = dst->Attach(std::move(made), false);
        job.table[c.get()] = attached;
        job.components.emplace_back(attached, type);
    }
    for (Transform* child : st->children())
        if (!child->sceneObject()->isDestroyed()) CopyTree(job, child->sceneObject(), dst->transform(), scene);
    return dst;
}

}  // namespace

SceneObject* SceneObject::Instantiate(const SceneObject* original, Transform* parent) {
    if (!original) return nullptr;
    Engine& engine = original->engine();
    Scene* scene = parent ? parent->sceneObject()->scene() : engine.activeScene();
    CopyJob job{engine, {}, {}, {}};
    SceneObject* root = CopyTree(job, original, nullptr, scene);
    for (auto& [component, type] : job.components) {
        void* object = dynamic_cast<void*>(component);
        for (auto& f : type->fields)
            if (f.remap) f.remap(object, job.table);
    }
    if (parent) root->transform()->SetParent(parent, false);
    for (auto& [object, active] : job.activeFlags) object->SetActiveWithoutNotify(active);
    for (auto& [component, type] : job.components)
        if (component->sceneObject()->activeInHierarchy()) engine.RunCreate(component);
    return root;
}

}  // namespace engine
