// Shared drawing steps of the render module: render state from a shader, uniforms from the frame,
// a material and a property block. Used by the Renderer, ScreenQuads and the GUI layer.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Material;
class PropertySet;
class Shader;
class Texture2D;

struct FrameUniforms {
    Matrix4x4 viewProj;
    Vector3 lightDir{0, -1, 0};  ///< direction the light travels
    Color lightColor = Color::Black();
    Color ambient = Color::Black();
    Vector3 cameraPos;
    float time = 0;
};

/// The shader a draw of the material (with the renderer's block, or null) uses: the material's,
/// or its untextured variant when neither the block nor the material sets a "_MainTex".
Shader* DrawShader(const Material& material, const PropertySet* block);
/// Blend, depth and culling as the shader asks (front faces clockwise).
void ApplyRenderState(const Shader& shader);
/// Sets every uniform the shader declares: builtins from frame and model, properties from the
/// block, else the material, else the shader's default (white for textures). mainTexture, when
/// given, stands for "_MainTex" unless the block sets it (sprites carry their own texture).
void ApplyUniforms(Shader& shader, const Material* material, const PropertySet* block, const Matrix4x4& model,
                   const FrameUniforms& frame, Texture2D* mainTexture = nullptr);

}  // namespace engine
