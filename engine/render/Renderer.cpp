/*
 * Turns the live renderer components into GL draw calls, camera by camera. Render() prepares the
 * target, the cameras and the static batches, then DrawCamera() sorts what can be drawn into four
 * lists, writes sprite, line and particle geometry into one shared vertex and index buffer,
 * uploads it and draws the lists in a fixed order. DrawMesh() draws batches and meshes from their
 * own GPU buffers, DrawDynamic() a range of the shared upload. The lists are refilled for each
 * camera, so one camera must be finished before the next begins.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawState.h"
#include "engine/render/Gl.h"
#include "engine/render/GlState.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/platform/RenderContext.h"
#include "engine/render/Shader.h"
#include "engine/render/SceneTarget.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StaticBatcher.h"

namespace engine {

namespace {
Renderer* g_current = nullptr;

// At most one draw call, good for one camera's pass. The pointers are borrowed, so renderer,
// material and batch must outlive the pass.
struct DrawItem {
    RendererComponent* renderer;  ///< null for a static batch
    Material* material;
    Shader* shader;  ///< the material's, or its untextured variant (DrawShader)
    float depth;
    const StaticBatcher::Draw* batch = nullptr;
    uint32_t firstIndex = 0, indexCount = 0;  ///< a sprite's, line's or particle system's range of the camera's upload
};

// Appends four vertices and two triangles that share the diagonal from corner 0 to corner 2, so
// the corners must run around the quad's edge. Indices are absolute in the shared buffer: with 4
// vertices already there, the quad adds 4, 5, 6, 4, 6, 7.
void PushQuad(std::vector<GpuVertex>& verts, std::vector<uint32_t>& idx, const Vector3 corners[4], const Vector2 uvs[4],
              Color c, Vector3 normal) {
    uint32_t base = static_cast<uint32_t>(verts.size());
    for (int i = 0; i < 4; ++i)
        verts.push_back({{corners[i].x, corners[i].y, corners[i].z}, {normal.x, normal.y, normal.z}, {uvs[i].x, uvs[i].y}, {c.r, c.g, c.b, c.a}});
    // Both windings are drawn by the sprite and particle shaders (no culling), so order is free.
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
}  // namespace

// All cameras use the same lists, so a post-render hook must not call Render(): that would refill
// the cameras list while it is being walked.
struct Renderer::Impl {
    GpuMeshCache meshes;
    StaticBatcher batcher;
    DynamicGeometry dynamic;
    SceneTarget target;
    std::vector<Camera*> cameras;
    std::vector<DrawItem> opaque, transparent, lines, particles;
    std::vector<GpuVertex> verts;
    std::vector<uint32_t> idx;
    std::vector<LineRenderer::Vertex> lineVerts;
    std::vector<uint32_t> lineIdx;
    bool reportedError = false;

    void DrawCamera(Camera& cam, Stats& stats);
    void DrawMesh(const DrawItem& item, const FrameUniforms& fu, Stats& stats);
    void DrawDynamic(const DrawItem& item, const FrameUniforms& fu, Stats& stats, Texture2D* mainTex = nullptr);
};

Renderer::Renderer(Engine& engine, Device& device) : m_engine(engine), m_device(device), m_impl(std::make_unique<Impl>()) {
    m_previous = g_current;
    g_current = this;
    m_impl->opaque.reserve(256);
    m_impl->transparent.reserve(256);
    m_impl->lines.reserve(32);
    m_impl->particles.reserve(32);
    m_impl->cameras.reserve(8);
    engine.AddSubsystem(this);
}

// Renderers form a chain through m_previous. The one before comes back only if this one is still
// current; a newer renderer that has taken over stays in place.
Renderer::~Renderer() {
    m_engine.RemoveSubsystem(this);
    if (g_current == this) g_current = m_previous;
}

Renderer* Renderer::Current() { return g_current; }

void Renderer::SetSceneScale(float scale) { m_impl->target.SetScale(scale); }

float Renderer::sceneScale() const { return m_impl->target.scale(); }

void Renderer::Render() {
    m_stats = {};
    if (!RenderContext::Available()) return;
    (void)m_device;
    GlState::Forget();  // whatever drew since the last frame set the GL directly
    m_impl->target.Bind();
    m_stats.sceneWidth = m_impl->target.width();
    m_stats.sceneHeight = m_impl->target.height();
    Camera::ActiveCameras(m_impl->cameras);
    // Once per frame and before the cameras: DrawCamera() asks the batcher which renderers it
    // covers and draws its batches, so the cameras share this result.
    m_impl->batcher.Update(RendererComponent::All(), m_staticBatching);
    m_stats.batchedRenderers = m_impl->batcher.coveredCount();
    if (m_impl->cameras.empty()) {
        GlState::SetDepthWrite(true);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* cam : m_impl->cameras) {
        m_impl->DrawCamera(*cam, m_stats);
        ++m_stats.cameras;
    }
    m_impl->target.Present();
    m_impl->meshes.Collect();
    // The index buffer binding belongs to the bound vertex array, so leaving one bound would let
    // later GL code change it by binding an index buffer of its own.
    GlState::BindVertexArray(0);
#ifndef NDEBUG
    // Checked builds only: each glGetError waits for the GL to catch up, which in a browser is
    // most of a frame's GL time.
    GLenum err = glGetError();
    // Logged once per renderer, or a lasting error would fill the log. The loop below then drains
    // the remaining flags, so that they do not show up in the next frame.
    if (err != GL_NO_ERROR && !m_impl->reportedError) {
        m_impl->reportedError = true;
        Log::Error("renderer: GL error " + std::to_string(err) + " during the frame");
    }
    while (err != GL_NO_ERROR) err = glGetError();
#endif
}

void Renderer::Impl::DrawCamera(Camera& cam, Stats& stats) {
    target.Bind();
    if (cam.m_clearFlags != CameraClear::Nothing) {
        // glClear obeys the depth mask, so with depth writes left off by an earlier draw the old
        // depth would stay. Without CameraClear::Color only depth is cleared, and the camera draws
        // over the colours already there.
        GlState::SetDepthWrite(true);
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        if (cam.m_clearFlags == CameraClear::Color) {
            Color c = cam.m_clearColor;
            glClearColor(c.r, c.g, c.b, c.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glClear(bits);
    }
    FrameUniforms fu;
    Matrix4x4 view = cam.worldToCameraMatrix();
    fu.viewProj = cam.projectionMatrix() * view;
    fu.cameraPos = cam.transform()->position();
    fu.ambient = RenderSettings::ambientLight;
    fu.time = Engine::HasCurrent() ? static_cast<float>(Engine::Current().clock().gameTime()) : 0.0f;
    if (Light* light = Light::main()) {
        fu.lightDir = light->transform()->forward();
        fu.lightColor = light->m_color * light->m_intensity;
        fu.lightColor.a = 1;
    }

    opaque.clear();
    transparent.clear();
    lines.clear();
    particles.clear();
    // All() returns the registry's own vector with its gaps closed, so entries are not null here,
    // but nothing in this loop may create or destroy a renderer.
    for (RendererComponent* r : RendererComponent::All()) {
        if (batcher.Covers(*r)) continue;  // drawn with its batch
        SceneObject* o = r->sceneObject();
        if (!o || o->isDestroyed() || !r->isActiveAndEnabled()) continue;
        Material* m = r->drawMaterial();
        if (!m || !m->shader()) continue;
        const MaterialPropertyBlock* block = r->propertyBlock();
        // Measured at the transform's origin, not at the nearest point of the shape, so a large
        // mesh sorts by its pivot.
        float depth = view.MultiplyPoint3x4(r->transform()->position()).z;
        DrawItem item{r, m, DrawShader(*m, block ? &block->properties() : nullptr), depth};
        switch (r->kind()) {
            case RendererKind::Mesh:
            case RendererKind::Sprite:
                (m->isTransparent() || r->kind() == RendererKind::Sprite ? transparent : opaque).push_back(item);
                break;
            case RendererKind::Line: lines.push_back(item); break;
            case RendererKind::Particles: particles.push_back(item); break;
        }
    }
    for (const StaticBatcher::Draw& d : batcher.draws())
        opaque.push_back({nullptr, d.material, DrawShader(*d.material, nullptr), view.MultiplyPoint3x4(d.center).z, &d});
    // Opaque: near first, so that what lies behind (the ground under the pitch, stands behind
    // the players) fails the depth test before its pixels are shaded; by shader among equals.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.shader < b.shader;
    });
    // Transparent: by queue, then far to near, then sorting order.
    std::sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        // The queue outranks distance: queue 1 at depth 2 draws before queue 2 at depth 50. The
        // sorting order decides only between equal depths, the higher one drawn later. Batches go
        // to the opaque list alone, so renderer is not null here.
        int qa = a.material->renderQueue(), qb = b.material->renderQueue();
        if (qa != qb) return qa < qb;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.renderer->m_sortingOrder < b.renderer->m_sortingOrder;
    });
    auto farFirst = [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; };
    std::sort(lines.begin(), lines.end(), farFirst);
    std::sort(particles.begin(), particles.end(), farFirst);

    // The camera's sprite, line and particle geometry, gathered into one upload: each item draws
    // its own range of it.
    verts.clear();
    idx.clear();
    for (DrawItem& item : transparent) {
        if (item.renderer->kind() != RendererKind::Sprite) continue;
        auto* sprite = static_cast<SpriteRenderer*>(item.renderer);
        // Ranges follow one another in idx: of two sprites, the first gets firstIndex 0 and
        // indexCount 6, the second 6 and 6.
        item.firstIndex = static_cast<uint32_t>(idx.size());
        Vector2 size = sprite->drawSize();
        const Transform* t = sprite->transform();
        float hx = size.x * 0.5f, hy = size.y * 0.5f;
        Vector3 corners[4] = {t->TransformPoint({-hx, -hy, 0}), t->TransformPoint({hx, -hy, 0}), t->TransformPoint({hx, hy, 0}),
                              t->TransformPoint({-hx, hy, 0})};
        // A flip swaps the texture edges, not the corners: with m_flipX u0 is 1 and u1 is 0, so
        // the left corners sample the right edge.
        float u0 = sprite->m_flipX ? 1.0f : 0.0f, u1 = 1.0f - u0, v0 = sprite->m_flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
        Vector2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        PushQuad(verts, idx, corners, uvs, sprite->m_color, t->TransformDirection({0, 0, -1}));
        item.indexCount = static_cast<uint32_t>(idx.size()) - item.firstIndex;
    }
    for (DrawItem& item : lines) {
        auto* line = static_cast<LineRenderer*>(item.renderer);
        line->BuildStrip(fu.cameraPos, lineVerts, lineIdx);
        item.firstIndex = static_cast<uint32_t>(idx.size());
        const auto base = static_cast<uint32_t>(verts.size());
        for (auto& v : lineVerts)
            verts.push_back({{v.position.x, v.position.y, v.position.z}, {0, 1, 0}, {v.uv.x, v.uv.y}, {v.color.r, v.color.g, v.color.b, v.color.a}});
        // The strip's indices count from its own first vertex; base moves them to its place in the
        // shared buffer. With 8 vertices before it, index 3 becomes 11.
        for (uint32_t i : lineIdx) idx.push_back(base + i);
        item.indexCount = static_cast<uint32_t>(idx.size()) - item.firstIndex;
    }
    const Transform* camT = cam.transform();
    Vector3 camRight = camT->right(), camUp = camT->up(), camBack = -camT->forward();
    for (DrawItem& item : particles) {
        auto* ps = static_cast<ParticleSystem*>(item.renderer);
        item.firstIndex = static_cast<uint32_t>(idx.size());
        const Transform* t = ps->transform();
        // Positions get the full transform, but the quad's size follows the x scale alone: size
        // 0.4 at scale 2 gives a half size of 0.4, so a quad 0.8 wide.
        float scale = t->lossyScale().x;
        static const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& p : ps->particles()) {
            Vector3 c = t->TransformPoint(p.position);
            float h = ps->SizeAt(p) * scale * 0.5f;
            // A particle shrunk to nothing adds no indices; if that holds for the whole system,
            // indexCount is 0 and DrawDynamic() skips it.
            if (h <= 0) continue;
            Vector3 r = camRight * h, u = camUp * h;
            Vector3 corners[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
            PushQuad(verts, idx, corners, uvs, ps->ColorAt(p), camBack);
        }
        item.indexCount = static_cast<uint32_t>(idx.size()) - item.firstIndex;
    }
    // Without an upload the buffer keeps older data, but then each item's indexCount is 0 and
    // nothing reads it.
    if (!idx.empty()) dynamic.Upload(verts, idx);

    for (const DrawItem& item : opaque) DrawMesh(item, fu, stats);
    for (const DrawItem& item : transparent) {
        if (item.renderer->kind() == RendererKind::Mesh) DrawMesh(item, fu, stats);
        else DrawDynamic(item, fu, stats, static_cast<SpriteRenderer*>(item.renderer)->drawTexture());
    }
    for (const DrawItem& item : lines) DrawDynamic(item, fu, stats);
    for (const DrawItem& item : particles) DrawDynamic(item, fu, stats);
    target.Bind();
    cam.RunPostRenderHooks();
    GlState::Forget();  // the hooks may have set the GL directly
}

// An item without a filter, a mesh, a usable shader or indices is left out silently and does not
// count in the stats.
void Renderer::Impl::DrawMesh(const DrawItem& item, const FrameUniforms& fu, Stats& stats) {
    if (item.batch) {
        // Merged geometry is in world space already.
        Shader* shader = item.shader;
        if (!shader->Use() || !batcher.Bind()) return;
        ApplyRenderState(*shader);
        ApplyUniforms(*shader, item.material, nullptr, Matrix4x4::Identity(), fu);
        // With an index buffer bound, the last argument is a byte offset: firstIndex 300 starts at
        // byte 1200.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.batch->indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(item.batch->firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
        stats.triangles += item.batch->indexCount / 3;
        return;
    }
    auto* filter = item.renderer->sceneObject()->GetComponent<MeshFilter>();
    if (!filter) return;
    const MeshPtr& mesh = filter->mesh();
    Shader* shader = item.shader;
    if (!mesh || !shader->Use()) return;
    int count = meshes.Bind(mesh);
    if (count <= 0) return;
    ApplyRenderState(*shader);
    const MaterialPropertyBlock* block = item.renderer->propertyBlock();
    ApplyUniforms(*shader, item.material, block ? &block->properties() : nullptr, item.renderer->transform()->localToWorldMatrix(), fu);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += count / 3;
}

// The identity matrix means that the uploaded vertices must already be in world space. Other draws
// may have bound their own buffers in between, so the shared one is bound again for each item.
void Renderer::Impl::DrawDynamic(const DrawItem& item, const FrameUniforms& fu, Stats& stats, Texture2D* mainTex) {
    Shader& shader = *item.shader;
    if (!item.indexCount || !shader.Use()) return;
    dynamic.Bind();
    ApplyRenderState(shader);
    const MaterialPropertyBlock* block = item.renderer->propertyBlock();
    ApplyUniforms(shader, item.material, block ? &block->properties() : nullptr, Matrix4x4::Identity(), fu, mainTex);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(item.firstIndex) * sizeof(uint32_t)));
    ++stats.drawCalls;
    stats.triangles += static_cast<int64_t>(item.indexCount / 3);
}

}  // namespace engine
