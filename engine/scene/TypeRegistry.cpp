/*
 * Keeps the list of component types and uses it to build components by name and fill their fields
 * from JSON. Create makes the component, then ReadFields hands each JSON value to the reader of
 * the matching field, while a LoadContext carries the current position and gathers errors. Object
 * references are only queued during reading; ResolveRefs binds them afterwards, so it must run
 * once the objects in the scope exist.
 */
#include "engine/scene/TypeRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace engine {

std::string detail::ClassNameOf(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Falls back to the raw type name if demangling fails; the buffer comes from malloc, hence
    // free, which accepts null.
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void LoadContext::Error(const std::string& message) {
    std::string m = m_file;
    if (!objectPath.empty()) m += ": object \"" + objectPath + "\"";
    if (!field.empty()) m += ": field \"" + field + "\"";
    m_errors.push_back(m + ": " + message);
}

void LoadContext::AddRef(std::string path, std::function<bool(SceneObject*)> assign, std::string wanted) {
    PendingRef r;
    r.path = std::move(path);
    // The unpaired quotes match those ResolveRefs puts around this text, giving: object "A/B"
    // field "m_target".
    r.where = objectPath + (field.empty() ? "" : "\" field \"" + field);
    r.scope = scope;
    r.assign = std::move(assign);
    r.wanted = std::move(wanted);
    m_refs.push_back(std::move(r));
}

// For "A/B/C" a root named A is asked for "B/C"; if that fails, the search goes on to later roots
// of the same name.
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

// Reference assigners hold raw addresses of their fields, so components and lists read earlier
// must not move or be freed before this runs.
void LoadContext::ResolveRefs() {
    for (auto& r : m_refs) {
        SceneObject* target = r.scope ? FindInScope(*r.scope, r.path) : nullptr;
        std::string where = m_file + ": object \"" + r.where + "\": ";
        if (!target) m_errors.push_back(where + "reference \"" + r.path + "\" names no object in this file");
        else if (!r.assign(target))
            m_errors.push_back(where + "reference \"" + r.path + "\" has no " + r.wanted + " (the field's type)");
    }
    m_refs.clear();
}

bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, LoadContext& ctx, const char* what) {
    return Checked(JsonRead::Floats(j, out, minCount, maxCount, what), ctx);
}

bool ParseHexColor(std::string_view text, uint32_t& rgba) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    uint32_t bits = 0;
    for (char c : text.substr(1)) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return false;
        bits = (bits << 4) | static_cast<uint32_t>(digit);
    }
    // "#FF8000" gives bits 0xFF8000 and so 0xFF8000FF; nine characters already include the alpha.
    // On failure rgba is left untouched.
    rgba = text.size() == 7 ? (bits << 8) | 0xFFu : bits;
    return true;
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

// A match on either name or type is replaced in place. A new entry may reallocate the list, so
// pointers from Find must not be kept across a registration.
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
    // Field readers cast this pointer back to the registered type, so it must be the address of
    // the whole object, which can differ from that of its Component base.
    void* object = dynamic_cast<void*>(&c);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key() == "type") continue;
        ctx.field = it.key();
        if (it.key() == "enabled") {
            bool enabled = true;
            if (Checked(JsonRead::Bool(it.value(), enabled), ctx)) c.SetEnabled(enabled);
            continue;
        }
        const FieldInfo* f = type.FindField(it.key());
        if (!f) ctx.Error("unknown field of " + type.name);
        else f->read(object, it.value(), ctx);
    }
    // Errors reported later would otherwise still name the last field.
    ctx.field.clear();
}

}  // namespace engine
