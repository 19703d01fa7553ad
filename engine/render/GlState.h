// GlState: the GL state the render module last set (program, vertex array, blend, depth, culling,
// texture bindings), so that consecutive draws set only what differs between them.
//
// The record covers calls made through these functions only. Code that sets GL state directly
// (the UI canvases, a post-render hook) leaves it stale, so every entry point of the render
// module that draws (the renderer's frame, a screen-quad batch, the GUI) starts with Forget().
// A new GL context forgets everything by itself.
#pragma once

#include <cstdint>

#include "engine/render/Shader.h"

namespace engine::GlState {

/// The next call of each setter reaches the GL whatever it was before.
void Forget();
/// glUseProgram when `program` is not the current one.
void UseProgram(uint32_t program);
/// glBindVertexArray when `vao` is not the bound one.
void BindVertexArray(uint32_t vao);
/// Blending off, alpha ("over") or additive.
void SetBlend(BlendMode mode);
/// Depth test (GL_LEQUAL when on).
void SetDepthTest(bool test);
/// Depth writes (glDepthMask); on before clearing depth.
void SetDepthWrite(bool write);
/// Back-face culling with clockwise front faces, or none.
void SetCull(bool cull);
/// Makes texture unit `unit` (0-based, below 16) the active one.
void ActiveTextureUnit(int unit);
/// Binds the 2D texture on the active unit.
void BindTexture(uint32_t texture);
/// Call before deleting a texture or vertex array: a deleted name may come back for a new object,
/// which must then be bound again.
void ForgetTexture(uint32_t texture);
void ForgetVertexArray(uint32_t vao);
/// Counts of GL calls made and skipped since start (for tests and benchmarks).
struct Counts {
    uint64_t made = 0;
    uint64_t skipped = 0;
};
Counts counts();

}  // namespace engine::GlState
