// Shader: a GLSL ES 3.00 program found by name ("Standard", "Unlit/Color", "Custom/AfterImageShader").
//
// Sources live under the content root as "shaders/NAME.vert" and "shaders/NAME.frag". Lines of
// the form "//! key value" in either file describe the render state and property defaults:
//   //! queue 3000              render queue (below 2500 opaque, from 2500 transparent)
//   //! blend alpha|additive|off
//   //! zwrite off    //! ztest off    //! cull off
//   //! batch off               never merged into static batches (it needs object space: such
//                               batches are drawn with an identity u_model)
//   //! property _Alpha 1       default of a float or vector property (1 or 4 numbers)
//   //! untextured             draws that set no "_MainTex" use a variant compiled with
//                               NO_MAIN_TEXTURE defined, which can skip the texture read
// Vertex inputs: a_position (0), a_normal (1), a_uv (2), a_color (3). The renderer sets the
// uniforms u_model, u_viewProj, u_normalMatrix, u_lightDir, u_lightColor, u_ambient, u_cameraPos,
// u_time when the program declares them; every other uniform is a material property: floats and
// vec4s by name, sampler2D by texture name, and "NAME_ST" (scale xy, offset zw) for texture NAME.
//
// Programs compile on first use in the current GL context, and again after a new context.
// Shaders live until the end of the program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class BlendMode : int { Off = 0, Alpha = 1, Additive = 2 };

class Shader {
public:
    /// The shader of that name, loading its sources on first request; nullptr (with one logged
    /// error naming the file) when they are missing.
    static Shader* Find(std::string_view name);

    const std::string& name() const { return m_name; }
    int renderQueue() const { return m_queue; }
    BlendMode blend() const { return m_blend; }
    bool zWrite() const { return m_zWrite; }
    bool zTest() const { return m_zTest; }
    bool cull() const { return m_cull; }
    /// Opaque meshes drawn with it may be merged into static batches ("//! batch off": never).
    bool batchable() const { return m_batchable; }
    /// Default of a float/vector property from the "//! property" lines; false if none.
    bool PropertyDefault(std::string_view property, Vector4& out) const;
    /// The variant for draws without a "_MainTex" when the shader offers one ("//! untextured"):
    /// the same sources, render state and defaults with NO_MAIN_TEXTURE defined. nullptr when it
    /// offers none; made on the first request and kept as long as this shader.
    Shader* untexturedVariant();

    // ---- GPU side (render module) ----
    enum class UniformKind : int { Float, Vector, Texture, TextureST, Builtin };
    enum class Builtin : int { None, Model, ViewProj, NormalMatrix, LightDir, LightColor, Ambient, CameraPos, Time };
    struct Uniform {
        std::string name;     ///< as declared
        std::string property; ///< property it reads (the texture name for "_ST" uniforms)
        UniformKind kind = UniformKind::Float;
        Builtin builtin = Builtin::None;
        int location = -1;
        bool hasDefault = false;
        Vector4 defaultValue;
        bool isMainTexture = false;  ///< the sampler "_MainTex" (a sprite's texture stands for it)
        // The value last given to the program, so an unchanged one is not sent again.
        float sent[16] = {};
        bool sentKnown = false;
    };
    /// Compiles if needed and makes the program current; false when it does not compile.
    bool Use();
    const std::vector<Uniform>& uniforms() const { return m_uniforms; }
    std::vector<Uniform>& uniforms() { return m_uniforms; }
    /// Changes whenever uniforms() is rebuilt (a compile), so lookups made against it can be kept.
    uint32_t uniformsStamp() const { return m_uniformsStamp; }

    Shader(std::string name, std::string vertexSource, std::string fragmentSource);

private:
    bool Compile();
    void ParseDirectives(const std::string& source);

    std::string m_name;
    std::string m_vertex;
    std::string m_fragment;
    int m_queue = 2000;
    BlendMode m_blend = BlendMode::Off;
    bool m_zWrite = true;
    bool m_zTest = true;
    bool m_cull = true;
    bool m_batchable = true;
    bool m_offersUntextured = false;
    std::unique_ptr<Shader> m_untextured;
    std::vector<std::pair<std::string, Vector4>> m_defaults;
    std::vector<Uniform> m_uniforms;
    uint32_t m_program = 0;
    uint32_t m_generation = 0;
    uint32_t m_uniformsStamp = 0;
    bool m_failed = false;
};

}  // namespace engine
