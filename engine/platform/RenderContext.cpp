/*
 * Keeps the declared GL context's state in file-wide variables that the setters write and the
 * getters read back; nothing here calls GL.
 */
#include "engine/platform/RenderContext.h"


namespace engine::RenderContext {
namespace {
bool g_available = false;
uint32_t g_framebuffer = 0;
int g_width = 0;
int g_height = 0;
uint32_t g_generation = 1;
}  // namespace

void SetCurrent(uint32_t framebuffer, int width, int height) {
    g_available = true;
    g_framebuffer = framebuffer;
    g_width = width;
    g_height = height;
}
void SetSize(int width, int height) {
    g_width = width;
    g_height = height;
}
// Drops only the flag: framebuffer and size keep their last values, so ask Available() first.
void Clear() { g_available = false; }
void NewGeneration() { ++g_generation; }
bool Available() { return g_available; }
uint32_t DefaultFramebuffer() { return g_framebuffer; }
int Width() { return g_width; }
int Height() { return g_height; }
uint32_t Generation() { return g_generation; }

}  // namespace engine::RenderContext
