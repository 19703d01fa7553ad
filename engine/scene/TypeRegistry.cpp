#include "engine/scene/TypeRegistry.h"

#include <algorithm>

namespace engine {

void LoadContext::Error(const std::string& message) {
    std::string m = m_file;
    if (!objectPath.empty()) m += ": object \"" + objectPath + "\"";
    if (!field.empty()) m += ": field \"" + field + "\"";
    m_errors.push_back(m + ": " + message);
}

void LoadContext::AddRef(std::string path, std::function<bool(SceneObject*)> assign, std::string wanted) {
    PendingRef r;
    r.path = std::move(path);
    r.where = objectPath + (field.empty() ? "" : "\" field \"" + field);
    r.scope = scope;
    r.assign = std::move(assign);
    r.wanted = std::move(wanted);
    m_refs.push_back(std::move(r));
}

static SceneObject* FindInScope(const std::vector<SceneObject*>& roots, std::string_view path) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (SceneObject* root : roots) {
        if (root->name() != head) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->sceneObject();
    }
    return nullptr;
}

void LoadContext::ResolveRefs() {
    for (auto& r : m_refs) {
        SceneObject* target = r.scope ? FindInScope(*r.scope, r.path) : nullptr;
        std::string where = m_file + ": object \"" + r.where + "\": ";
        if (!target) m_errors.push_back(where + "reference \"" + r.path + "\" names no object in this file");
        else if (!r.assign(target))
            m_errors.push_back(where + "reference \"" + r.path + "\" has no " + r.wanted);
    }
    m_refs.clear();
}

std::string JsonTypeName(const Json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a boolean";
    if (j.is_number_integer()) return "an integer";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array";
    if (j.is_object()) return "an object";
    return "a value";
}

bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, LoadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        ctx.Error(std::string("expected ") + what + ", found " + (j.is_array() ? "an array of " + std::to_string(j.size()) : JsonTypeName(j)));
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            ctx.Error(std::string("expected ") + what + " of numbers");
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Add(TypeInfo info) {
    for (auto& t : m_types)
        if (t.name == info.name || t.type == info.type) {
            t = std::move(info);
            return;
        }
    m_types.push_back(std::move(info));
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    for (auto& t : m_types)
        if (t.name == name) return &t;
    return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    for (auto& t : m_types)
        if (t.type == type) return &t;
    return nullptr;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> names;
    for (auto& t : m_types) names.push_back(t.name);
    std::sort(names.begin(), names.end());
    return names;
}

std::unique_ptr<Component> TypeRegistry::Create(std::string_view name) const {
    const TypeInfo* t = Find(name);
    if (!t) return nullptr;
    auto c = t->create();
    c->m_typeName = t->name;
    return c;
}

void TypeRegistry::SetTypeName(Component& c, const std::string& name) { c.m_typeName = name; }

void TypeRegistry::ReadFields(const TypeInfo& type, Component& c, const Json& fields, LoadContext& ctx) const {
    void* object = dynamic_cast<void*>(&c);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key() == "type") continue;
        ctx.field = it.key();
        if (it.key() == "enabled") {
            if (!it.value().is_boolean()) ctx.Error("expected true or false");
            else c.SetEnabled(it.value().get<bool>());
            continue;
        }
        const FieldInfo* f = type.FindField(it.key());
        if (!f) ctx.Error("unknown field of " + type.name);
        else f->read(object, it.value(), ctx);
    }
    ctx.field.clear();
}

}  // namespace engine
