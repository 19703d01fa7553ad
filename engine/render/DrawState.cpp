/*
 * Chooses the shader for a draw, sets its render state and sends its uniforms. The shader's
 * program must be current before ApplyUniforms runs, because uniform calls act on the current
 * program. ApplyUniforms walks the shader's uniform list, finds each value and passes it to a Send
 * helper; the helpers compare it with the last value recorded in that uniform and skip the GL call
 * when nothing changed. Render state and the active texture unit go through GlState, which drops
 * repeats in the same way.
 */
#include "engine/render/DrawState.h"

#include <cstring>
#include <vector>

#include "engine/platform/RenderContext.h"
#include "engine/render/Gl.h"
#include "engine/render/GlState.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace engine {

// The viewport is not part of a framebuffer's state, so it is set with the binding; otherwise the
// size used for the last target would remain.
void RenderContext::BindDefaultFramebuffer() {
    if (!Available()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, DefaultFramebuffer());
    glViewport(0, 0, Width(), Height());
}

Shader* DrawShader(const Material& material, const PropertySet* block) {
    Shader* shader = material.shader();
    Shader* plain = shader ? shader->untexturedVariant() : nullptr;
    // Without a variant there is nothing to choose. This also returns null for a material without
    // a shader.
    if (!plain) return shader;
    using Kind = PropertySet::Kind;
    // A block entry can exist without a texture, holding only scale and offset, so its presence
    // alone does not count.
    if (block)
        if (const PropertySet::Entry* e = block->Find("_MainTex", Kind::Texture); e && e->hasTexture && e->texture) return shader;
    if (const PropertySet::Entry* e = material.properties().Find("_MainTex", Kind::Texture); e && e->texture) return shader;
    return plain;
}

void ApplyRenderState(const Shader& shader) {
    GlState::SetBlend(shader.blend());
    GlState::SetDepthTest(shader.zTest());
    GlState::SetDepthWrite(shader.zWrite());
    GlState::SetCull(shader.cull());
}

namespace {
using Entry = PropertySet::Entry;

// The entry uniform i reads from a set (through the set's binding for this shader), or null.
const Entry* Bound(const PropertySet* set, const std::vector<int16_t>* binding, size_t i) {
    // The set is tested first because callers pass a null binding along with a null set. A
    // negative index means the set has no entry for this uniform.
    if (!set) return nullptr;
    int16_t k = (*binding)[i];
    return k >= 0 ? &set->entries()[static_cast<size_t>(k)] : nullptr;
}

// True when the values differ from those the program last received for this uniform (and
// records them as sent): an unchanged uniform is not sent again.
bool Changed(Shader::Uniform& u, const float* values, size_t count) {
    const size_t bytes = count * sizeof(float);
    // Compares bits, not numbers, so 0.0 and -0.0 count as different. The record holds across
    // program switches because GL keeps uniform values in each program.
    if (u.sentKnown && std::memcmp(u.sent, values, bytes) == 0) return false;
    std::memcpy(u.sent, values, bytes);
    u.sentKnown = true;
    return true;
}

void SendMatrix(Shader::Uniform& u, const Matrix4x4& m) {
    // With GL_FALSE the GL reads the 16 floats column by column, so Data() has to be column-major.
    if (Changed(u, m.Data(), 16)) glUniformMatrix4fv(u.location, 1, GL_FALSE, m.Data());
}
void SendVec4(Shader::Uniform& u, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    if (Changed(u, v, 4)) glUniform4fv(u.location, 1, v);
}
void SendVec3(Shader::Uniform& u, Vector3 p) {
    const float v[3] = {p.x, p.y, p.z};
    if (Changed(u, v, 3)) glUniform3fv(u.location, 1, v);
}
void SendFloat(Shader::Uniform& u, float x) {
    if (Changed(u, &x, 1)) glUniform1f(u.location, x);
}
void SendUnit(Shader::Uniform& u, int unit) {
    // The unit shares the float record of the other uniforms; such small integers convert exactly.
    // Samplers need the integer call.
    const float v = static_cast<float>(unit);
    if (Changed(u, &v, 1)) glUniform1i(u.location, unit);
}

// Normal matrix: the inverse transpose of the model matrix (as a 4x4, upper 3x3 used).
Matrix4x4 NormalMatrix(const Matrix4x4& model) { return model.Inverse().Transposed(); }
}  // namespace

void ApplyUniforms(Shader& shader, const Material* material, const PropertySet* block, const Matrix4x4& model,
                   const FrameUniforms& frame, Texture2D* mainTexture) {
    const PropertySet* props = material ? &material->properties() : nullptr;
    const std::vector<int16_t>* propsBinding = props ? &props->BindingFor(shader) : nullptr;
    const std::vector<int16_t>* blockBinding = block ? &block->BindingFor(shader) : nullptr;
    int unit = 0;
    std::vector<Shader::Uniform>& uniforms = shader.uniforms();
    for (size_t i = 0; i < uniforms.size(); ++i) {
        Shader::Uniform& u = uniforms[i];
        switch (u.kind) {
            case Shader::UniformKind::Builtin:
                switch (u.builtin) {
                    case Shader::Builtin::Model: SendMatrix(u, model); break;
                    case Shader::Builtin::ViewProj: SendMatrix(u, frame.viewProj); break;
                    case Shader::Builtin::NormalMatrix: SendMatrix(u, NormalMatrix(model)); break;
                    case Shader::Builtin::LightDir: SendVec3(u, frame.lightDir); break;
                    case Shader::Builtin::LightColor:
                        SendVec4(u, frame.lightColor.r, frame.lightColor.g, frame.lightColor.b, frame.lightColor.a);
                        break;
                    case Shader::Builtin::Ambient: SendVec4(u, frame.ambient.r, frame.ambient.g, frame.ambient.b, frame.ambient.a); break;
                    case Shader::Builtin::CameraPos: SendVec3(u, frame.cameraPos); break;
                    case Shader::Builtin::Time: SendFloat(u, frame.time); break;
                    case Shader::Builtin::None: break;
                }
                break;
            case Shader::UniformKind::Float: {
                const Entry* e = Bound(block, blockBinding, i);
                if (!e) e = Bound(props, propsBinding, i);
                SendFloat(u, e ? e->value.x : (u.hasDefault ? u.defaultValue.x : 0.0f));
                break;
            }
            case Shader::UniformKind::Vector: {
                const Entry* e = Bound(block, blockBinding, i);
                if (!e) e = Bound(props, propsBinding, i);
                // An unset vector becomes all ones, unlike an unset float, which becomes 0.
                Vector4 v = e ? e->value : (u.hasDefault ? u.defaultValue : Vector4{1, 1, 1, 1});
                SendVec4(u, v.x, v.y, v.z, v.w);
                break;
            }
            case Shader::UniformKind::TextureST: {
                // Scale and offset may be set on the block or the material independently of the texture.
                const Entry* e = Bound(block, blockBinding, i);
                if (!e) e = Bound(props, propsBinding, i);
                Vector4 st = e ? e->st : Vector4{1, 1, 0, 0};
                SendVec4(u, st.x, st.y, st.z, st.w);
                break;
            }
            case Shader::UniformKind::Texture: {
                Texture2D* tex = nullptr;
                // Order of preference: block, the caller's mainTexture, material, white. A block
                // entry without hasTexture must not hide the later choices.
                if (const Entry* e = Bound(block, blockBinding, i); e && e->hasTexture) tex = e->texture;
                if (!tex && mainTexture && u.isMainTexture) tex = mainTexture;
                if (!tex)
                    if (const Entry* e = Bound(props, propsBinding, i)) tex = e->texture;
                if (!tex) tex = Texture2D::White();
                // The unit has to be active before GpuHandle binds to it. Units follow uniform
                // order: with two samplers the first gets 0 and the second 1, so the numbers
                // repeat on every draw and SendUnit seldom sends them again.
                GlState::ActiveTextureUnit(unit);
                tex->GpuHandle();  // binds on the active unit (uploading if needed)
                SendUnit(u, unit);
                ++unit;
                break;
            }
        }
    }
    // Leaves the same unit active however many textures were bound.
    GlState::ActiveTextureUnit(0);
}

}  // namespace engine
