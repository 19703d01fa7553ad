// OffscreenContext: a GL ES 3 context with no window, drawing into a framebuffer object of a
// fixed size. Works with no display server at all (EGL surfaceless, else a pbuffer), so tests
// and headless screenshots run anywhere Mesa's software renderer does.
//
//   OffscreenContext ctx(720, 1280);
//   if (!ctx.ok()) ...;          // error() says why
//   ctx.MakeCurrent();           // declares it in RenderContext; the renderer draws into it
//   ... engine.Frame(...) ...
//   std::vector<uint8_t> rgba = ctx.ReadPixels();
//
// One offscreen context is current at a time; destroying it releases its GL objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/FramebufferStorage.h"

namespace engine {

class OffscreenContext {
public:
    OffscreenContext(int width, int height);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    /// Makes the context current on this thread, binds its framebuffer and declares it.
    void MakeCurrent();
    /// Waits until the GL has finished every command given so far. A headless run calls it once a
    /// frame: nothing presents its frames, so without a wait the driver's queued work (and its
    /// memory) grows with every frame drawn ahead of the GL.
    void FinishFrame();
    /// RGBA bytes, the top row first (as an image file stores them).
    std::vector<uint8_t> ReadPixels() const;
    /// One pixel, x and y in pixels with the origin at the bottom left.
    static Color PixelAt(const std::vector<uint8_t>& rgbaTopDown, int width, int height, int x, int y);

private:
    bool m_ok = false;
    std::string m_error;
    int m_width = 0;
    int m_height = 0;
    FramebufferStorage m_target;  ///< none in the browser
#if !defined(__EMSCRIPTEN__)
    // The EGL context (the browser build has none).
    void* m_display = nullptr;
    void* m_context = nullptr;
    void* m_surface = nullptr;
#endif
};

}  // namespace engine
