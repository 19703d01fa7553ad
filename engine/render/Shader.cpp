/*
 * Loads shaders by name, reads their render state from "//!" lines and compiles them when first
 * used. Find fills a registry that owns the shaders; the constructor parses both sources without
 * touching GL. Use compiles once per GL context, and Compile rebuilds the uniform table that tells
 * how each uniform gets its value.
 */
#include "engine/render/Shader.h"

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "engine/core/TextFile.h"
#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlState.h"
#include "engine/platform/RenderContext.h"
#include "engine/scene/SceneFile.h"

namespace engine {
namespace {

// The transparent comparator lets Find look up a string_view without building a string. Shaders
// are held by pointer, so the addresses Find returns stay valid as the map grows.
std::map<std::string, std::unique_ptr<Shader>, std::less<>>& Registry() {
    static std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders;
    return shaders;
}

// The source with a macro defined right after its "#version" line (which must stay first).
std::string WithDefine(const std::string& source, const char* macro) {
    const std::string line = std::string("#define ") + macro + "\n";
    // Without a "#version" line at the very start the define simply goes first. With "#version 300
    // es" it becomes the second line, ahead of any code that tests the macro.
    if (source.compare(0, 8, "#version") != 0) return line + source;
    size_t end = source.find('\n');
    if (end == std::string::npos) return source + "\n" + line;
    return source.substr(0, end + 1) + line + source.substr(end + 1);
}

Shader::Builtin BuiltinOf(const std::string& n) {
    using B = Shader::Builtin;
    if (n == "u_model") return B::Model;
    if (n == "u_viewProj") return B::ViewProj;
    if (n == "u_normalMatrix") return B::NormalMatrix;
    if (n == "u_lightDir") return B::LightDir;
    if (n == "u_lightColor") return B::LightColor;
    if (n == "u_ambient") return B::Ambient;
    if (n == "u_cameraPos") return B::CameraPos;
    if (n == "u_time") return B::Time;
    return B::None;
}

}  // namespace

Shader* Shader::Find(std::string_view name) {
    auto& reg = Registry();
    auto it = reg.find(name);
    if (it != reg.end()) return it->second.get();
    std::string base = SceneFiles::ContentPath("shaders/" + std::string(name));
    std::string vs, fs, error;
    if (!ReadFile(base + ".vert", vs, error) || !ReadFile(base + ".frag", fs, error)) {
        Log::Error("shader \"" + std::string(name) + "\": cannot read it: " + error);
        // The empty entry remembers the failure: later requests for this name return nullptr from
        // the lookup above, without reading the disk or logging again.
        reg.emplace(std::string(name), nullptr);
        return nullptr;
    }
    auto shader = std::make_unique<Shader>(std::string(name), std::move(vs), std::move(fs));
    Shader* raw = shader.get();
    reg.emplace(std::string(name), std::move(shader));
    return raw;
}

Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource)
    : m_name(std::move(name)), m_vertex(std::move(vertexSource)), m_fragment(std::move(fragmentSource)) {
    ParseDirectives(m_vertex);
    ParseDirectives(m_fragment);
}

// Takes the text after "//!" wherever it stands in a line. The vertex source is parsed before the
// fragment source, so a later queue, blend or switch line overrides an earlier one.
void Shader::ParseDirectives(const std::string& source) {
    std::istringstream lines(source);
    std::string line;
    while (std::getline(lines, line)) {
        size_t p = line.find("//!");
        if (p == std::string::npos) continue;
        std::istringstream words(line.substr(p + 3));
        std::string key;
        words >> key;
        if (key == "queue") {
            words >> m_queue;
        } else if (key == "blend") {
            std::string v;
            words >> v;
            // A word other than "alpha" or "additive" turns blending off.
            m_blend = v == "alpha" ? BlendMode::Alpha : (v == "additive" ? BlendMode::Additive : BlendMode::Off);
        } else if (key == "zwrite" || key == "ztest" || key == "cull" || key == "batch") {
            std::string v;
            words >> v;
            bool on = v != "off";
            (key == "zwrite" ? m_zWrite : key == "ztest" ? m_zTest : key == "cull" ? m_cull : m_batchable) = on;
        } else if (key == "untextured") {
            m_offersUntextured = true;
        } else if (key == "property") {
            std::string prop;
            words >> prop;
            float v[4] = {0, 0, 0, 0};
            int n = 0;
            while (n < 4 && (words >> v[n])) ++n;
            // A single number fills all four components, so "_Alpha 1" serves a float or a vector
            // as (1, 1, 1, 1). With two numbers, "0.5 2" gives (0.5, 2, 0, 0).
            if (n == 1) v[1] = v[2] = v[3] = v[0];
            m_defaults.emplace_back(prop, Vector4{v[0], v[1], v[2], v[3]});
        } else {
            Log::Warning("shader \"" + m_name + "\": unknown directive \"" + key + "\"");
        }
    }
}

// Returns the first match, so of two defaults for one property the earlier counts, and the vertex
// source's comes before the fragment's. On false, out is left untouched.
bool Shader::PropertyDefault(std::string_view property, Vector4& out) const {
    for (auto& d : m_defaults)
        if (d.first == property) {
            out = d.second;
            return true;
        }
    return false;
}

Shader* Shader::untexturedVariant() {
    if (!m_offersUntextured) return nullptr;
    if (!m_untextured) {
        m_untextured = std::make_unique<Shader>(m_name + " (untextured)", WithDefine(m_vertex, "NO_MAIN_TEXTURE"),
                                                WithDefine(m_fragment, "NO_MAIN_TEXTURE"));
        // Its sources carry the same "untextured" line, so parsing set this flag again; cleared, a
        // request for the variant's own variant returns nullptr.
        m_untextured->m_offersUntextured = false;  // it is the variant
    }
    return m_untextured.get();
}

bool Shader::Use() {
    if (m_generation != RenderContext::Generation()) {
        // The program (if any) belonged to a context that is gone.
        m_program = 0;
        // A failure belongs to the old context as well, so the new one gets its own attempt.
        m_failed = false;
        m_generation = RenderContext::Generation();
    }
    // m_failed keeps a broken shader from being compiled again at every draw; Use returns false
    // until the context changes.
    if (!m_program && !m_failed && !Compile()) m_failed = true;
    if (m_failed) return false;
    GlState::UseProgram(m_program);
    return true;
}

bool Shader::Compile() {
    GLuint prog = LinkGlProgram(m_vertex, m_fragment, {"a_position", "a_normal", "a_uv", "a_color"}, m_name);
    if (!prog) return false;
    m_program = prog;
    // Rebuilding the entries also resets sentKnown, since values sent to an earlier program say
    // nothing about this one.
    m_uniforms.clear();
    // The counter is shared by all shaders, so a lookup kept for one shader is not mistaken for
    // another's. It starts from 1, leaving 0 for a shader not yet compiled.
    static uint32_t stamps = 0;
    m_uniformsStamp = ++stamps;
    GLint count = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char nameBuf[128] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(prog, static_cast<GLuint>(i), sizeof(nameBuf) - 1, nullptr, &size, &type, nameBuf);
        Uniform u;
        u.name = nameBuf;
        u.location = glGetUniformLocation(prog, nameBuf);
        u.builtin = BuiltinOf(u.name);
        // Built-in names are tested before types, so u_time, though a float, does not become a
        // material property.
        if (u.builtin != Builtin::None) {
            u.kind = UniformKind::Builtin;
        } else if (type == GL_SAMPLER_2D) {
            u.kind = UniformKind::Texture;
            u.property = u.name;
        } else if (type == GL_FLOAT_VEC4 && u.name.size() > 3 && u.name.compare(u.name.size() - 3, 3, "_ST") == 0) {
            u.kind = UniformKind::TextureST;
            u.property = u.name.substr(0, u.name.size() - 3);
        } else if (type == GL_FLOAT) {
            u.kind = UniformKind::Float;
            u.property = u.name;
        } else if (type == GL_FLOAT_VEC4) {
            u.kind = UniformKind::Vector;
            u.property = u.name;
        } else {
            Log::Warning("shader \"" + m_name + "\": uniform " + u.name + " has a type the renderer does not set");
            // Skipped uniforms get no entry, so the renderer never sees them in uniforms().
            continue;
        }
        u.hasDefault = PropertyDefault(u.property, u.defaultValue);
        u.isMainTexture = u.kind == UniformKind::Texture && u.property == "_MainTex";
        m_uniforms.push_back(std::move(u));
    }
    return true;
}

}  // namespace engine
