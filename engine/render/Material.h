// Material: a shader with colour, float, vector and texture values by property name, plus a render
// queue; MaterialPropertyBlock: per-renderer values drawn on top of a material without changing it.
//
// Texture properties carry an offset and a scale ("_MainTex" offset (-t, 0) scrolls a texture).
// Materials are shared between renderers through MaterialPtr; a renderer's material() makes its
// own copy on first use. Files: "materials/NAME.json" below the content root:
//   { "shader": "Standard", "renderQueue": 3000,
//     "colors": { "_Color": [0.2, 0.6, 0.2, 1] }, "floats": { "_Interval": 1 },
//     "textures": { "_MainTex": { "path": "textures/line.png", "offset": [0, 0], "scale": [1, 1] } } }
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Shader;
class Texture2D;

/// Property values by name; the storage shared by materials and property blocks.
class PropertySet {
public:
    enum class Kind : int { Float, Vector, Texture };
    struct Entry {
        std::string name;
        Kind kind = Kind::Float;
        Vector4 value;                  ///< float in x, or the vector / colour
        Texture2D* texture = nullptr;
        Vector4 st{1, 1, 0, 0};         ///< texture scale (xy) and offset (zw)
        bool hasTexture = false;        ///< a texture was set (it may be null)
    };

    void SetFloat(std::string_view name, float v);
    void SetVector(std::string_view name, Vector4 v);
    void SetColor(std::string_view name, Color c) { SetVector(name, {c.r, c.g, c.b, c.a}); }
    void SetTexture(std::string_view name, Texture2D* texture);
    void SetTextureOffset(std::string_view name, Vector2 offset);
    void SetTextureScale(std::string_view name, Vector2 scale);

    const Entry* Find(std::string_view name, Kind kind) const;
    bool empty() const { return m_entries.empty(); }
    void Clear();
    const std::vector<Entry>& entries() const { return m_entries; }
    /// Changes with every change of a value or of the set of names (setting an equal value is no
    /// change), so whoever derived something from the values can tell when to derive it again.
    uint64_t version() const { return m_version; }
    /// For each uniform of the shader, the index in entries() of the value it reads (-1: none);
    /// worked out once per shader compile and set of names, not per draw (render module).
    const std::vector<int16_t>& BindingFor(const Shader& shader) const;

private:
    Entry& Slot(std::string_view name, Kind kind);
    std::vector<Entry> m_entries;
    uint64_t m_version = 1;
    uint64_t m_namesVersion = 1;  // changes when an entry is added or the set cleared
    mutable std::vector<int16_t> m_binding;
    mutable const Shader* m_bindingShader = nullptr;
    mutable uint32_t m_bindingStamp = 0;
    mutable uint64_t m_bindingNames = 0;
};

class Material {
public:
    explicit Material(Shader* shader);
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    /// "materials/NAME.json", cached and shared; nullptr with one logged error naming the file
    /// and field when it is missing or malformed.
    static std::shared_ptr<Material> Load(std::string_view name);
    /// Drops the cache of loaded materials (tests edit files between loads).
    static void ClearCache();

    std::string name;

    Shader* shader() const { return m_shader; }
    void SetShader(Shader* shader) {
        if (shader != m_shader) ++m_ownChanges;
        m_shader = shader;
    }

    void SetColor(std::string_view property, Color c) { m_props.SetColor(property, c); }
    /// The colour, else the shader's default, else white.
    Color GetColor(std::string_view property) const;
    Color color() const { return GetColor("_Color"); }
    void SetFloat(std::string_view property, float v) { m_props.SetFloat(property, v); }
    /// The float, else the shader's default, else 0.
    float GetFloat(std::string_view property) const;
    void SetVector(std::string_view property, Vector4 v) { m_props.SetVector(property, v); }
    Vector4 GetVector(std::string_view property) const;
    void SetTexture(std::string_view property, Texture2D* texture) { m_props.SetTexture(property, texture); }
    Texture2D* GetTexture(std::string_view property) const;
    Texture2D* mainTexture() const { return GetTexture("_MainTex"); }
    void SetTextureOffset(std::string_view property, Vector2 offset) { m_props.SetTextureOffset(property, offset); }
    void SetTextureScale(std::string_view property, Vector2 scale) { m_props.SetTextureScale(property, scale); }
    Vector2 GetTextureOffset(std::string_view property) const;
    Vector2 GetTextureScale(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    /// Own queue if set, else the shader's (2000 when there is no shader).
    int renderQueue() const;
    void SetRenderQueue(int queue) {
        if (queue != m_queue) ++m_ownChanges;
        m_queue = queue;
    }
    bool isTransparent() const { return renderQueue() >= 2500; }

    const PropertySet& properties() const { return m_props; }
    /// Changes with any change of shader, queue or value (see PropertySet::version).
    uint64_t version() const { return m_props.version() + m_ownChanges; }

private:
    Shader* m_shader = nullptr;
    uint64_t m_ownChanges = 0;
    PropertySet m_props;
    int m_queue = -1;
};

using MaterialPtr = std::shared_ptr<Material>;

class MaterialPropertyBlock {
public:
    void SetColor(std::string_view property, Color c) { m_props.SetColor(property, c); }
    void SetFloat(std::string_view property, float v) { m_props.SetFloat(property, v); }
    void SetVector(std::string_view property, Vector4 v) { m_props.SetVector(property, v); }
    void SetTexture(std::string_view property, Texture2D* texture) { m_props.SetTexture(property, texture); }
    void SetTextureOffset(std::string_view property, Vector2 offset) { m_props.SetTextureOffset(property, offset); }
    void SetTextureScale(std::string_view property, Vector2 scale) { m_props.SetTextureScale(property, scale); }
    /// Values held by the block; fallback when absent.
    Color GetColor(std::string_view property, Color fallback = Color::White()) const;
    float GetFloat(std::string_view property, float fallback = 0.0f) const;
    Texture2D* GetTexture(std::string_view property) const;
    bool isEmpty() const { return m_props.empty(); }
    void Clear() { m_props.Clear(); }
    const PropertySet& properties() const { return m_props; }
    PropertySet& mutableProperties() { return m_props; }

private:
    PropertySet m_props;
};

}  // namespace engine
