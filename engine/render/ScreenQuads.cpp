/*
 * Collects screen-space quads between Begin and End into one static batch and draws them with an
 * orthographic projection. Both quad calls go through Add, which splits the index list into runs
 * of equal texture, and End uploads everything once and issues one draw per run. There is a single
 * batch, so a second Begin before End discards what was added.
 */
#include "engine/render/ScreenQuads.h"

#include <vector>

#include "engine/render/DrawState.h"
#include "engine/render/Gl.h"
#include "engine/render/GlState.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/Material.h"
#include "engine/platform/RenderContext.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace engine::ScreenQuads {
namespace {
struct Batch {
    // A stretch of consecutive quads sharing one texture; null stands for untextured quads.
    struct Run {
        Texture2D* texture;
        size_t firstIndex;
        size_t indexCount;
    };
    Rect projection;
    Material* material = nullptr;
    std::vector<GpuVertex> verts;
    std::vector<uint32_t> idx;
    std::vector<Run> runs;
    DynamicGeometry geometry;
    int quads = 0;
    bool open = false;
};
Batch& TheBatch() {
    static Batch b;
    return b;
}

void Add(Vector2 p[4], Vector2 uv[4], Color c, Texture2D* tex) {
    Batch& b = TheBatch();
    // Quads added outside a Begin and End pair are dropped.
    if (!b.open) return;
    // Only neighbours are merged, which keeps the order of overlapping quads: textures A, A, B, A
    // give three runs starting at indices 0, 12 and 18.
    if (b.runs.empty() || b.runs.back().texture != tex) b.runs.push_back({tex, b.idx.size(), 0});
    uint32_t base = static_cast<uint32_t>(b.verts.size());
    for (int i = 0; i < 4; ++i) b.verts.push_back({{p[i].x, p[i].y, 0}, {0, 0, -1}, {uv[i].x, uv[i].y}, {c.r, c.g, c.b, c.a}});
    b.idx.insert(b.idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    b.runs.back().indexCount += 6;
    ++b.quads;
}
}  // namespace

void Begin(Rect projection, Material* material) {
    Batch& b = TheBatch();
    b.projection = projection;
    b.material = material;
    b.verts.clear();
    b.idx.clear();
    b.runs.clear();
    b.quads = 0;
    b.open = true;
}

void Quad(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color color) {
    Vector2 p[4] = {a, b, c, d};
    Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Add(p, uv, color, nullptr);
}

void Rectangle(Rect r, Color color, Texture2D* texture, Rect uvRect) {
    Vector2 p[4] = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    Vector2 uv[4] = {{uvRect.xMin(), uvRect.yMin()}, {uvRect.xMax(), uvRect.yMin()}, {uvRect.xMax(), uvRect.yMax()}, {uvRect.xMin(), uvRect.yMax()}};
    Add(p, uv, color, texture);
}

int quadCount() { return TheBatch().quads; }

void End() {
    Batch& b = TheBatch();
    if (!b.open) return;
    // Closed before the early returns below, so a batch that cannot be drawn still ends.
    b.open = false;
    if (b.idx.empty() || !RenderContext::Available()) return;
    GlState::Forget();  // a batch may follow anything that set the GL directly
    Shader* shader = b.material && b.material->shader() ? b.material->shader() : Shader::Find("Hidden/ScreenQuad");
    if (!shader || !shader->Use()) return;
    Rect pr = b.projection;
    // The target's size is read here and not in Begin, so pixel coordinates follow its size at the
    // time of drawing.
    if (pr.width == 0 || pr.height == 0) pr = Rect(0, 0, static_cast<float>(RenderContext::Width()), static_cast<float>(RenderContext::Height()));
    FrameUniforms fu;
    fu.viewProj = Matrix4x4::Orthographic(pr.xMin(), pr.xMax(), pr.yMin(), pr.yMax(), -1, 1);
    b.geometry.Upload(b.verts, b.idx);
    // Applied first because the settings after it override the shader's own depth and culling
    // state. A shader with blending off is given alpha blending, so that translucent colours work.
    ApplyRenderState(*shader);
    // Screen quads sit over everything and have no meaningful winding.
    GlState::SetDepthTest(false);
    GlState::SetDepthWrite(false);
    GlState::SetCull(false);
    if (shader->blend() == BlendMode::Off) GlState::SetBlend(BlendMode::Alpha);
    for (const auto& run : b.runs) {
        ApplyUniforms(*shader, b.material, nullptr, Matrix4x4::Identity(), fu, run.texture);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(run.firstIndex * sizeof(uint32_t)));
    }
    GlState::BindVertexArray(0);
    // Depth writing is turned back on because a later depth clear has no effect while it is off.
    GlState::SetDepthWrite(true);
}

}  // namespace engine::ScreenQuads
