/*
 * Turns the canvases into one draw list per frame and draws it with a single streamed vertex
 * buffer and a shared index buffer. Render lays out the canvases, BuildDrawList walks them,
 * EnsureGpu creates the GL objects when needed, and Draw issues the commands. The GL names belong
 * to one context, tracked by m_generation; a changed generation makes them void.
 */
#include "engine/ui/UiRenderer.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Gl.h"
#include "engine/platform/RenderContext.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiTree.h"
#include "engine/core/TextFile.h"
#include "engine/render/GlProgram.h"

namespace engine {

UiRenderer::UiRenderer(Engine& engine) : m_engine(engine) {
    m_canvases.reserve(16);
    engine.AddSubsystem(this);
}

UiRenderer::~UiRenderer() {
    m_engine.RemoveSubsystem(this);
    // GL objects die with their context; delete them only while that context is still current.
    if (m_program && RenderContext::Available() && RenderContext::Generation() == m_generation) {
        glDeleteProgram(m_program);
        glDeleteVertexArrays(1, &m_vao);
        glDeleteBuffers(1, &m_vbo);
        glDeleteBuffers(1, &m_ibo);
    }
}

UiRenderer* UiRenderer::Current() { return Engine::HasCurrent() ? Engine::Current().FindSubsystem<UiRenderer>() : nullptr; }

void UiRenderer::BuildDrawList(UiDrawList& list) {
    list.Clear();
    Font::BeginFrame();
    Canvas::GetCanvasesSorted(m_canvases);
    m_stats.canvases = static_cast<int>(m_canvases.size());
    // Runs for each graphic in drawing order. The clip is set anew each time, since the list would
    // otherwise keep the previous graphic's clip.
    auto visit = [&list](Graphic* g, const detail::UiWalkState& st) {
        if (st.alpha <= 0.0f) return;
        list.SetClip(st.clipped, st.clip);
        g->Populate(list, st.alpha);
    };
    for (Canvas* c : m_canvases) detail::WalkUi(c->sceneObject(), detail::UiWalkState{}, visit);
    m_stats.quads = list.quadCount();
}

void UiRenderer::Render() {
    // Zeroed first so that the early returns below report no draw calls instead of the last
    // frame's number.
    m_stats.drawCalls = 0;
    if (!RenderContext::Available()) {
        m_stats.canvases = 0;
        m_stats.quads = 0;
        return;
    }
    Canvas::ForceUpdateCanvases();
    BuildDrawList(m_list);
    // With no quads the GL objects are not even created, so the shaders are first read when there
    // is something to draw.
    if (m_list.quadCount() == 0 || !EnsureGpu()) return;
    Draw(m_list, RenderContext::Width(), RenderContext::Height());
}

bool UiRenderer::EnsureGpu() {
    if (m_generation != RenderContext::Generation()) {  // a new context: the old objects are gone
        // The names are dropped without glDelete calls, because in the new context the same
        // numbers could belong to other objects. Zeroing m_indexQuads makes Draw refill the index
        // buffer, and clearing m_gpuFailed allows another attempt.
        m_program = m_vao = m_vbo = m_ibo = 0;
        m_indexQuads = 0;
        m_gpuFailed = false;
        m_generation = RenderContext::Generation();
    }
    if (m_program) return true;
    if (m_gpuFailed) return false;
    m_gpuFailed = true;  // until everything below succeeds; one error per context
    const std::string vertPath = SceneFiles::ContentPath("shaders/ui_default.vert");
    const std::string fragPath = SceneFiles::ContentPath("shaders/ui_default.frag");
    std::string vs, fs;
    if (!ReadTextFile(vertPath, vs) || !ReadTextFile(fragPath, fs)) {
        Log::Error("UiRenderer: cannot read the UI shader \"shaders/ui_default.vert\" / \".frag\" under the content root");
        return false;
    }
    GLuint prog = LinkGlProgram(vs, fs, {"a_position", "a_uv", "a_color"}, "shaders/ui_default");
    if (!prog) return false;
    m_program = prog;
    m_uProjection = glGetUniformLocation(prog, "u_projection");
    m_uTexture = glGetUniformLocation(prog, "u_texture");
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ibo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // The vertex array records this index buffer binding, and each attribute pointer below records
    // the vertex buffer bound at that moment, so both are bound after the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    // Reads the four bytes from r to a as one attribute; GL_TRUE scales 0..255 to 0..1. Locations
    // 0, 1 and 2 must match the order of the names given to LinkGlProgram.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, r)));
    glBindVertexArray(0);
    m_gpuFailed = false;
    return true;
}

void UiRenderer::Draw(const UiDrawList& list, int width, int height) {
    RenderContext::BindDefaultFramebuffer();
    glUseProgram(m_program);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(UiVertex)),
                 list.vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    if (list.quadCount() > m_indexQuads) {
        // Indices depend only on the quad count: rebuilt when the list outgrows them.
        int quads = 256;
        while (quads < list.quadCount()) quads *= 2;
        std::vector<uint32_t> idx(static_cast<size_t>(quads) * 6);
        for (uint32_t q = 0; q < static_cast<uint32_t>(quads); ++q) {
            uint32_t b = q * 4;
            uint32_t* o = &idx[q * 6];
            // Two triangles sharing the diagonal from corner 0 to corner 2; quad 1 gets 4, 5, 6
            // and 4, 6, 7.
            o[0] = b; o[1] = b + 1; o[2] = b + 2; o[3] = b; o[4] = b + 2; o[5] = b + 3;
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
        m_indexQuads = quads;
    }
    // Maps pixels with the origin at the bottom left to clip space, matching the vertex positions.
    Matrix4x4 proj = Matrix4x4::Orthographic(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    glUniformMatrix4fv(m_uProjection, 1, GL_FALSE, proj.Data());
    glUniform1i(m_uTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one so that the target's coverage is kept: alpha 0.5 over
    // an opaque pixel gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    for (const UiDrawCommand& cmd : list.commands()) {
        if (cmd.quadCount <= 0) continue;
        if (cmd.clipped) {
            // Scissor edges on whole pixels: a pixel is drawn when its centre is inside the clip.
            int x0 = static_cast<int>(std::lround(cmd.clip.xMin())), x1 = static_cast<int>(std::lround(cmd.clip.xMax()));
            int y0 = static_cast<int>(std::lround(cmd.clip.yMin())), y1 = static_cast<int>(std::lround(cmd.clip.yMax()));
            // An empty or inverted clip shows nothing, and glScissor rejects negative sizes. A
            // clip from 10.4 to 20.6 becomes 10 to 21, 11 pixels wide.
            if (x1 <= x0 || y1 <= y0) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(x0, y0, x1 - x0, y1 - y0);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // Set for every command, as the previous one may have left blending either way.
        if (cmd.opaque) glDisable(GL_BLEND);
        else glEnable(GL_BLEND);
        Texture2D* tex = cmd.texture ? cmd.texture : Texture2D::White();
        glBindTexture(GL_TEXTURE_2D, tex->GpuHandle());
        // The last argument is a byte offset into the bound index buffer: firstQuad 10 starts at
        // 10 * 6 * 4 = 240.
        glDrawElements(GL_TRIANGLES, cmd.quadCount * 6, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.firstQuad) * 6 * sizeof(uint32_t)));
        ++m_stats.drawCalls;
    }

    // The scissor test must not outlive the loop, or it would also limit later draws and clears;
    // depth writes likewise have to be on again for a depth clear to work.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace engine
