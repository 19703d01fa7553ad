/*
 * Draws the scene at reduced resolution in an offscreen framebuffer, then stretches it over the
 * screen. Bind comes before the scene's draws and Present after them. Bind asks Ready whether the
 * framebuffer still fits the scale, screen size and GL context; Ready keeps it, rebuilds it or
 * falls back to the screen.
 */
#include "engine/render/SceneTarget.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/RenderContext.h"
#include "engine/render/Gl.h"

namespace engine {

SceneTarget::~SceneTarget() { Release(); }

void SceneTarget::SetScale(float scale) {
    // NaN and infinity become 1 first, since a NaN would pass through the clamp unchanged. A scale
    // of 0.1 gives 0.25.
    const float clamped = std::clamp(std::isfinite(scale) ? scale : 1.0f, MIN_SCALE, 1.0f);
    if (clamped == m_scale) return;
    m_scale = clamped;
    m_failed = false;
}

void SceneTarget::Release() {
    // Objects of an older context died with it; only the current one's are deleted.
    if (m_storage.framebuffer && RenderContext::Available() && m_generation == RenderContext::Generation()) m_storage.Delete();
    m_storage = {};
}

bool SceneTarget::Ready() {
    const int screenW = RenderContext::Width(), screenH = RenderContext::Height();
    if (m_scale >= 1.0f || m_failed || screenW <= 0 || screenH <= 0) {
        Release();
        m_width = screenW;
        m_height = screenH;
        return false;
    }
    // Rounded to the nearest pixel, so 1001 at 0.5 gives 501. The floor of 1 keeps a tiny screen
    // from asking for an empty framebuffer.
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(screenW) * m_scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(screenH) * m_scale)));
    if (m_storage.framebuffer && m_generation == RenderContext::Generation() && w == m_width && h == m_height) return true;
    Release();
    m_generation = RenderContext::Generation();
    m_width = w;
    m_height = h;
    if (!m_storage.Create(w, h)) {
        Log::Warning("renderer: no " + std::to_string(w) + " x " + std::to_string(h) +
                     " scene framebuffer; the scene draws at the screen's size");
        // Stays set until SetScale changes the scale, so a refused framebuffer is not requested
        // and logged again on every Bind.
        m_failed = true;
        m_width = screenW;
        m_height = screenH;
        return false;
    }
    return true;
}

void SceneTarget::Bind() {
    if (!RenderContext::Available()) return;
    if (!Ready()) {
        RenderContext::BindDefaultFramebuffer();
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_storage.framebuffer);
    glViewport(0, 0, m_width, m_height);
}

void SceneTarget::Present() {
    if (!RenderContext::Available()) return;
    if (m_storage.framebuffer && m_generation == RenderContext::Generation()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_storage.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, RenderContext::DefaultFramebuffer());
        // A scissor rectangle left on by the scene would clip the blit.
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, RenderContext::Width(), RenderContext::Height(),
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    RenderContext::BindDefaultFramebuffer();
}

}  // namespace engine
