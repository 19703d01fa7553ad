// FramebufferStorage: a framebuffer object with an RGBA8 colour renderbuffer and a depth (24-bit)
// and stencil (8-bit) renderbuffer of one size, made and deleted in the current GL context: what
// an offscreen context draws into, and the scene's smaller target.
#pragma once

#include <cstdint>

namespace engine {

struct FramebufferStorage {
    uint32_t framebuffer = 0;
    uint32_t color = 0;
    uint32_t depth = 0;

    /// Makes the three objects and leaves the framebuffer bound; false, keeping none of them,
    /// when the GL finds the framebuffer incomplete.
    bool Create(int width, int height);
    /// Deletes the objects made (in the current context) and forgets them.
    void Delete();
};

}  // namespace engine
