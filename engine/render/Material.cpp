/*
 * Stores shader values by name and kind, and builds materials from JSON files on top of that
 * store. Setters go through Slot, which finds or adds an entry, and raise a version number only on
 * a real change, so that derived data such as the uniform binding can be reused while nothing
 * moved. Material getters look in the entries first and, for vectors and floats, then ask the
 * shader for its default. Material::Load reads, checks and caches a file by name, so later calls
 * share one Material.
 */
#include "engine/render/Material.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneFile.h"

namespace engine {

// ---- PropertySet ----

namespace {
// Assigns and reports whether the value changed.
template <class T>
bool Assign(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}
}  // namespace

// Name and kind together form the key, so one name can hold a float and a vector side by side.
// Adding an entry may reallocate m_entries, so the returned reference is good only until the next
// entry is added. A new entry raises both versions, even if the caller then stores the default
// value.
PropertySet::Entry& PropertySet::Slot(std::string_view name, Kind kind) {
    for (auto& e : m_entries)
        if (e.kind == kind && e.name == name) return e;
    Entry e;
    e.name = std::string(name);
    e.kind = kind;
    m_entries.push_back(std::move(e));
    ++m_version;
    ++m_namesVersion;
    return m_entries.back();
}

void PropertySet::Clear() {
    // Clearing an empty set is no change, so the versions stay put and the cached binding remains
    // usable.
    if (m_entries.empty()) return;
    m_entries.clear();
    ++m_version;
    ++m_namesVersion;
}

// Remembers the result for one shader at a time. It is reused while the shader, its uniforms stamp
// and the set of names are the same; changing a value alone does not invalidate it, as the binding
// holds indices and not values. The returned reference points at the member that the next rebuild
// overwrites.
const std::vector<int16_t>& PropertySet::BindingFor(const Shader& shader) const {
    if (m_bindingShader == &shader && m_bindingStamp == shader.uniformsStamp() && m_bindingNames == m_namesVersion) return m_binding;
    m_bindingShader = &shader;
    m_bindingStamp = shader.uniformsStamp();
    m_bindingNames = m_namesVersion;
    const auto& uniforms = shader.uniforms();
    m_binding.assign(uniforms.size(), -1);
    for (size_t i = 0; i < uniforms.size(); ++i) {
        const Shader::Uniform& u = uniforms[i];
        Kind kind = Kind::Float;
        switch (u.kind) {
            // This continue moves on to the next uniform, leaving -1 for a value that does not
            // come from the property set.
            case Shader::UniformKind::Builtin: continue;
            case Shader::UniformKind::Float: kind = Kind::Float; break;
            case Shader::UniformKind::Vector: kind = Kind::Vector; break;
            // Scale and offset live in the same entry as the texture, so both uniform kinds bind
            // to one index.
            case Shader::UniformKind::Texture:
            case Shader::UniformKind::TextureST: kind = Kind::Texture; break;
        }
        if (const Entry* e = Find(u.property, kind)) m_binding[i] = static_cast<int16_t>(e - m_entries.data());
    }
    return m_binding;
}

const PropertySet::Entry* PropertySet::Find(std::string_view name, Kind kind) const {
    for (auto& e : m_entries)
        if (e.kind == kind && e.name == name) return &e;
    return nullptr;
}

void PropertySet::SetFloat(std::string_view name, float v) {
    // The number fills all four components; the float getters read x.
    if (Assign(Slot(name, Kind::Float).value, Vector4{v, v, v, v})) ++m_version;
}
void PropertySet::SetVector(std::string_view name, Vector4 v) {
    if (Assign(Slot(name, Kind::Vector).value, v)) ++m_version;
}
void PropertySet::SetTexture(std::string_view name, Texture2D* texture) {
    Entry& e = Slot(name, Kind::Texture);
    bool changed = Assign(e.texture, texture);
    // hasTexture tells a texture set to null from an entry created only by an offset or scale, so
    // setting null for the first time still counts as a change. Assign stands before || so that it
    // runs even when the texture already changed.
    changed = Assign(e.hasTexture, true) || changed;
    if (changed) ++m_version;
}
void PropertySet::SetTextureOffset(std::string_view name, Vector2 offset) {
    Entry& e = Slot(name, Kind::Texture);
    // Replaces only the offset in zw and carries the scale in xy over; SetTextureScale does the
    // reverse.
    if (Assign(e.st, Vector4{e.st.x, e.st.y, offset.x, offset.y})) ++m_version;
}
void PropertySet::SetTextureScale(std::string_view name, Vector2 scale) {
    Entry& e = Slot(name, Kind::Texture);
    if (Assign(e.st, Vector4{scale.x, scale.y, e.st.z, e.st.w})) ++m_version;
}

// ---- Material ----

Material::Material(Shader* shader) : m_shader(shader) {}

Color Material::GetColor(std::string_view property) const {
    Vector4 v = GetVector(property);
    return {v.x, v.y, v.z, v.w};
}

Vector4 Material::GetVector(std::string_view property) const {
    if (auto* e = m_props.Find(property, PropertySet::Kind::Vector)) return e->value;
    Vector4 d;
    if (m_shader && m_shader->PropertyDefault(property, d)) return d;
    return {1, 1, 1, 1};
}

float Material::GetFloat(std::string_view property) const {
    if (auto* e = m_props.Find(property, PropertySet::Kind::Float)) return e->value.x;
    Vector4 d;
    if (m_shader && m_shader->PropertyDefault(property, d)) return d.x;
    return 0.0f;
}

Texture2D* Material::GetTexture(std::string_view property) const {
    auto* e = m_props.Find(property, PropertySet::Kind::Texture);
    return e ? e->texture : nullptr;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    auto* e = m_props.Find(property, PropertySet::Kind::Texture);
    return e ? Vector2{e->st.z, e->st.w} : Vector2{0, 0};
}

Vector2 Material::GetTextureScale(std::string_view property) const {
    auto* e = m_props.Find(property, PropertySet::Kind::Texture);
    return e ? Vector2{e->st.x, e->st.y} : Vector2{1, 1};
}

// Matches entries of any kind, then the shader's defaults, then its uniforms, so a property
// without a stored value or default is still found if the shader uses it.
bool Material::HasProperty(std::string_view property) const {
    for (auto& e : m_props.entries())
        if (e.name == property) return true;
    if (!m_shader) return false;
    Vector4 d;
    if (m_shader->PropertyDefault(property, d)) return true;
    for (auto& u : m_shader->uniforms())
        if (u.property == property) return true;
    return false;
}

int Material::renderQueue() const {
    // A negative m_queue means no queue of its own, while 0 is a valid one.
    if (m_queue >= 0) return m_queue;
    return m_shader ? m_shader->renderQueue() : 2000;
}

namespace {
// std::less<> lets find() take a string_view without building a std::string for each lookup.
std::map<std::string, std::shared_ptr<Material>, std::less<>>& MaterialCache() {
    static std::map<std::string, std::shared_ptr<Material>, std::less<>> cache;
    return cache;
}

bool ReadNumbers(const Json& j, float* out, size_t minN, size_t maxN) {
    // The reader returns an error text, and an empty one means success.
    return JsonRead::Floats(j, out, minN, maxN, "numbers").empty();
}
}  // namespace

// Only the cache's references go; materials that renderers still hold live on, and the next Load
// reads the file again.
void Material::ClearCache() { MaterialCache().clear(); }

std::shared_ptr<Material> Material::Load(std::string_view name) {
    auto& cache = MaterialCache();
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    std::string file = SceneFiles::ContentPath("materials/" + std::string(name) + ".json");
    auto fail = [&](const std::string& why) -> std::shared_ptr<Material> {
        Log::Error("material " + file + ": " + why);
        // A failure is cached as null too, so a broken material logs one error rather than one per
        // call, and is not retried until ClearCache().
        cache.emplace(std::string(name), nullptr);
        return nullptr;
    };
    Json doc;
    std::string error;
    if (!SceneFiles::ReadJsonFile(file, doc, error)) return fail(error);
    if (!doc.is_object()) return fail("expected an object");
    if (!doc.contains("shader") || !doc["shader"].is_string()) return fail("field \"shader\": expected a shader name");
    // Resolved before the loop because the Material is constructed with it, whatever the order of
    // the fields in the file.
    Shader* shader = Shader::Find(doc["shader"].get<std::string>());
    if (!shader) return fail("field \"shader\": no shader \"" + doc["shader"].get<std::string>() + "\"");
    auto mat = std::make_shared<Material>(shader);
    mat->name = std::string(name);
    for (auto& [key, value] : doc.items()) {
        if (key == "shader") continue;
        if (key == "renderQueue") {
            int queue = 0;
            if (std::string why = JsonRead::Integer(value, queue, 0, 100000); !why.empty())
                return fail("field \"renderQueue\": " + why);
            mat->SetRenderQueue(queue);
        } else if (key == "colors" || key == "vectors") {
            if (!value.is_object()) return fail("field \"" + key + "\": expected an object");
            for (auto& [prop, v] : value.items()) {
                // Alpha starts at 1 for colours given as three numbers: [0.2, 0.6, 0.2] is stored
                // as (0.2, 0.6, 0.2, 1).
                float c[4] = {1, 1, 1, 1};
                if (!ReadNumbers(v, c, 3, 4)) return fail("field \"" + key + "." + prop + "\": expected [r, g, b(, a)]");
                mat->SetVector(prop, {c[0], c[1], c[2], c[3]});
            }
        } else if (key == "floats") {
            if (!value.is_object()) return fail("field \"floats\": expected an object");
            for (auto& [prop, v] : value.items()) {
                float number = 0.0f;
                if (std::string why = JsonRead::Float(v, number); !why.empty()) return fail("field \"floats." + prop + "\": " + why);
                mat->SetFloat(prop, number);
            }
        } else if (key == "textures") {
            if (!value.is_object()) return fail("field \"textures\": expected an object");
            for (auto& [prop, v] : value.items()) {
                if (!v.is_object() || !v.contains("path") || !v["path"].is_string())
                    return fail("field \"textures." + prop + "\": expected { \"path\": ... }");
                Texture2D* tex = Texture2D::Load(v["path"].get<std::string>());
                if (!tex) return fail("field \"textures." + prop + ".path\": cannot load the texture");
                mat->SetTexture(prop, tex);
                // A missing offset or scale keeps these values, which leave the texture
                // coordinates unchanged.
                float o[2] = {0, 0}, s[2] = {1, 1};
                if (v.contains("offset") && !ReadNumbers(v["offset"], o, 2, 2))
                    return fail("field \"textures." + prop + ".offset\": expected [x, y]");
                if (v.contains("scale") && !ReadNumbers(v["scale"], s, 2, 2))
                    return fail("field \"textures." + prop + ".scale\": expected [x, y]");
                mat->SetTextureOffset(prop, {o[0], o[1]});
                mat->SetTextureScale(prop, {s[0], s[1]});
            }
        } else {
            // Unknown fields fail the whole load, so a misspelled key is reported instead of
            // silently dropped.
            return fail("unknown field \"" + key + "\"");
        }
    }
    // Cached only once every field has passed, so a half-filled material is never shared.
    cache.emplace(std::string(name), mat);
    return mat;
}

// ---- MaterialPropertyBlock ----

Color MaterialPropertyBlock::GetColor(std::string_view property, Color fallback) const {
    auto* e = m_props.Find(property, PropertySet::Kind::Vector);
    return e ? Color{e->value.x, e->value.y, e->value.z, e->value.w} : fallback;
}
float MaterialPropertyBlock::GetFloat(std::string_view property, float fallback) const {
    auto* e = m_props.Find(property, PropertySet::Kind::Float);
    return e ? e->value.x : fallback;
}
Texture2D* MaterialPropertyBlock::GetTexture(std::string_view property) const {
    auto* e = m_props.Find(property, PropertySet::Kind::Texture);
    return e ? e->texture : nullptr;
}

}  // namespace engine
