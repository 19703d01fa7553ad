#include "engine/render/DrawState.h"

#include "engine/platform/RenderContext.h"
#include "engine/render/Gl.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace engine {

void RenderContext::BindDefaultFramebuffer() {
    if (!Available()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, DefaultFramebuffer());
    glViewport(0, 0, Width(), Height());
}

void ApplyRenderState(const Shader& shader) {
    switch (shader.blend()) {
        case BlendMode::Off: glDisable(GL_BLEND); break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
    if (shader.zTest()) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(shader.zWrite() ? GL_TRUE : GL_FALSE);
    if (shader.cull()) {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

namespace {
const PropertySet::Entry* Lookup(const PropertySet* block, const Material* material, const std::string& name,
                                 PropertySet::Kind kind) {
    if (block)
        if (auto* e = block->Find(name, kind)) return e;
    if (material) return material->properties().Find(name, kind);
    return nullptr;
}

// Normal matrix: the inverse transpose of the model matrix (as a 4x4, upper 3x3 used).
Matrix4x4 NormalMatrix(const Matrix4x4& model) { return model.Inverse().Transposed(); }
}  // namespace

void ApplyUniforms(Shader& shader, const Material* material, const PropertySet* block, const Matrix4x4& model,
                   const FrameUniforms& frame, Texture2D* mainTexture) {
    int unit = 0;
    for (const Shader::Uniform& u : shader.uniforms()) {
        switch (u.kind) {
            case Shader::UniformKind::Builtin:
                switch (u.builtin) {
                    case Shader::Builtin::Model: glUniformMatrix4fv(u.location, 1, GL_FALSE, model.Data()); break;
                    case Shader::Builtin::ViewProj: glUniformMatrix4fv(u.location, 1, GL_FALSE, frame.viewProj.Data()); break;
                    case Shader::Builtin::NormalMatrix: {
                        Matrix4x4 n = NormalMatrix(model);
                        glUniformMatrix4fv(u.location, 1, GL_FALSE, n.Data());
                        break;
                    }
                    case Shader::Builtin::LightDir: glUniform3f(u.location, frame.lightDir.x, frame.lightDir.y, frame.lightDir.z); break;
                    case Shader::Builtin::LightColor:
                        glUniform4f(u.location, frame.lightColor.r, frame.lightColor.g, frame.lightColor.b, frame.lightColor.a);
                        break;
                    case Shader::Builtin::Ambient:
                        glUniform4f(u.location, frame.ambient.r, frame.ambient.g, frame.ambient.b, frame.ambient.a);
                        break;
                    case Shader::Builtin::CameraPos: glUniform3f(u.location, frame.cameraPos.x, frame.cameraPos.y, frame.cameraPos.z); break;
                    case Shader::Builtin::Time: glUniform1f(u.location, frame.time); break;
                    case Shader::Builtin::None: break;
                }
                break;
            case Shader::UniformKind::Float: {
                auto* e = Lookup(block, material, u.property, PropertySet::Kind::Float);
                glUniform1f(u.location, e ? e->value.x : (u.hasDefault ? u.defaultValue.x : 0.0f));
                break;
            }
            case Shader::UniformKind::Vector: {
                auto* e = Lookup(block, material, u.property, PropertySet::Kind::Vector);
                Vector4 v = e ? e->value : (u.hasDefault ? u.defaultValue : Vector4{1, 1, 1, 1});
                glUniform4f(u.location, v.x, v.y, v.z, v.w);
                break;
            }
            case Shader::UniformKind::TextureST: {
                // Scale and offset may be set on the block or the material independently of the texture.
                auto* e = Lookup(block, material, u.property, PropertySet::Kind::Texture);
                Vector4 st = e ? e->st : Vector4{1, 1, 0, 0};
                glUniform4f(u.location, st.x, st.y, st.z, st.w);
                break;
            }
            case Shader::UniformKind::Texture: {
                Texture2D* tex = nullptr;
                if (block)
                    if (auto* e = block->Find(u.property, PropertySet::Kind::Texture); e && e->hasTexture) tex = e->texture;
                if (!tex && mainTexture && u.property == "_MainTex") tex = mainTexture;
                if (!tex && material)
                    if (auto* e = material->properties().Find(u.property, PropertySet::Kind::Texture)) tex = e->texture;
                if (!tex) tex = Texture2D::White();
                glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
                tex->GpuHandle();  // binds (uploading if needed)
                glUniform1i(u.location, unit);
                ++unit;
                break;
            }
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine
