/*
 * Creates a windowless OpenGL ES 3 context through EGL and reads its framebuffer back as pixels;
 * the browser build only records an error. The constructor obtains display, configuration,
 * context, surface and framebuffer in that order, stopping at the first failure with m_error set
 * and m_ok false. On success it declares its framebuffer in the shared RenderContext. ReadPixels
 * and FinishFrame act on whichever context is current, so MakeCurrent must come first when another
 * one has been made current.
 */
#include "engine/render/OffscreenContext.h"

#if !defined(__EMSCRIPTEN__)
#include <EGL/egl.h>
#include <EGL/eglext.h>
#endif

#include <cstring>

#include "engine/render/Gl.h"
#include "engine/platform/RenderContext.h"

namespace engine {

#if defined(__EMSCRIPTEN__)

// The browser has no EGL pbuffers or surfaceless contexts: only the page's canvas draws.
OffscreenContext::OffscreenContext(int width, int height) : m_width(width), m_height(height) {
    m_error = "the browser has no offscreen GL contexts";
}
OffscreenContext::~OffscreenContext() = default;
void OffscreenContext::MakeCurrent() {}

#else

namespace {

// The display is shared by every offscreen context of the process and never terminated:
// terminating it would also destroy contexts that other parts of the program still hold.
EGLDisplay SharedDisplay(std::string& error) {
    static EGLDisplay display = EGL_NO_DISPLAY;
    // Tells a failed attempt from no attempt yet, so initialisation runs once and later callers
    // get the stored result.
    static bool tried = false;
    if (tried) {
        if (display == EGL_NO_DISPLAY) error = "no EGL display";
        return display;
    }
    tried = true;
    // With EGL_NO_DISPLAY this asks for client extensions, and returns null where EGL does not
    // support that query, hence the null test below.
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (clientExt && std::strstr(clientExt, "EGL_MESA_platform_surfaceless") && getPlatformDisplay) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) display = d;
    }
    // Also reached when the surfaceless platform is offered but fails to initialise.
    if (display == EGL_NO_DISPLAY) {
        EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) display = d;
    }
    if (display == EGL_NO_DISPLAY) error = "no EGL display could be initialised";
    return display;
}

}  // namespace

OffscreenContext::OffscreenContext(int width, int height) : m_width(width), m_height(height) {
    EGLDisplay display = SharedDisplay(m_error);
    if (display == EGL_NO_DISPLAY) return;
    // Handles are stored as soon as they exist, because a constructor that returns early still
    // leaves an object whose destructor must release what was made so far.
    m_display = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        m_error = "EGL cannot bind the OpenGL ES API";
        return;
    }
    const char* ext = eglQueryString(display, EGL_EXTENSIONS);
    bool surfaceless = ext && std::strstr(ext, "EGL_KHR_surfaceless_context");
    // A surface type mask of 0 places no demand on the configuration; without surfaceless support
    // it must be able to back a pbuffer.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                    EGL_SURFACE_TYPE, surfaceless ? 0 : EGL_PBUFFER_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
        m_error = "no EGL configuration for OpenGL ES 3";
        return;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        m_error = "EGL could not create an OpenGL ES 3 context";
        return;
    }
    m_context = context;
    EGLSurface surface = EGL_NO_SURFACE;
    if (!surfaceless) {
        // One pixel is enough: drawing goes to m_target, and the pbuffer is there only so that the
        // context can be made current.
        const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, pbufferAttribs);
        if (surface == EGL_NO_SURFACE) {
            m_error = "EGL could not create a pbuffer";
            return;
        }
        m_surface = surface;
    }
    if (!eglMakeCurrent(display, surface, surface, context)) {
        m_error = "EGL could not make the context current";
        return;
    }
    // Creating the framebuffer issues GL calls, so it has to follow eglMakeCurrent.
    if (!m_target.Create(width, height)) {
        m_error = "the offscreen framebuffer is incomplete";
        return;
    }
    m_ok = true;
    RenderContext::NewGeneration();
    RenderContext::SetCurrent(m_target.framebuffer, width, height);
}

OffscreenContext::~OffscreenContext() {
    if (!m_display) return;
    EGLDisplay display = static_cast<EGLDisplay>(m_display);
    // Copied before m_target.Delete(), so the comparison further down does not depend on what
    // Delete leaves in the field.
    const uint32_t framebuffer = m_target.framebuffer;
    if (m_context) {
        // GL deletes act on the current context, which may be another one by now; without this
        // switch the ids would be deleted there.
        eglMakeCurrent(display, static_cast<EGLSurface>(m_surface), static_cast<EGLSurface>(m_surface),
                       static_cast<EGLContext>(m_context));
        m_target.Delete();
        // EGL defers the destruction of a context that is still current, so it is released first.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, static_cast<EGLContext>(m_context));
    }
    if (m_surface) eglDestroySurface(display, static_cast<EGLSurface>(m_surface));
    if (RenderContext::Available() && RenderContext::DefaultFramebuffer() == framebuffer) RenderContext::Clear();
    // GPU objects of this context are gone; the next context must not reuse their ids.
    RenderContext::NewGeneration();
}

void OffscreenContext::MakeCurrent() {
    if (!m_ok) return;
    eglMakeCurrent(static_cast<EGLDisplay>(m_display), static_cast<EGLSurface>(m_surface),
                   static_cast<EGLSurface>(m_surface), static_cast<EGLContext>(m_context));
    RenderContext::SetCurrent(m_target.framebuffer, m_width, m_height);
    RenderContext::BindDefaultFramebuffer();
}

#endif

std::vector<uint8_t> OffscreenContext::ReadPixels() const {
    std::vector<uint8_t> out;
    if (!m_ok) return out;
    const size_t row = static_cast<size_t>(m_width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(m_height));
    glBindFramebuffer(GL_FRAMEBUFFER, m_target.framebuffer);
    // Asks for rows without padding, which is the layout the row size above assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    out.resize(bottomUp.size());
    // GL returns the bottom row first, so the rows are copied in reverse: with a height of 3,
    // output row 0 comes from source row 2.
    for (int y = 0; y < m_height; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(m_height - 1 - y) * row], row);
    return out;
}

// Expects the top-first layout of ReadPixels and flips y back. In a 10 by 4 image, x = 2, y = 0
// lies in stored row 3, at byte (3 * 10 + 2) * 4 = 128. A position outside the image or a buffer
// too short for it gives Color::Clear().
Color OffscreenContext::PixelAt(const std::vector<uint8_t>& rgba, int width, int height, int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height || rgba.size() < static_cast<size_t>(width) * height * 4)
        return Color::Clear();
    size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return Color::FromBytes(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

void OffscreenContext::FinishFrame() {
    if (m_ok) glFinish();
}

}  // namespace engine
