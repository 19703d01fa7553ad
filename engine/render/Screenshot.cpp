#include <stb_image_write.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/TextFile.h"
#include "engine/render/Gl.h"
#include "engine/platform/RenderContext.h"
#include "engine/render/Renderer.h"

namespace engine::Screenshot {

bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!RenderContext::Available()) return false;
    width = RenderContext::Width();
    height = RenderContext::Height();
    if (width <= 0 || height <= 0) return false;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    glBindFramebuffer(GL_FRAMEBUFFER, RenderContext::DefaultFramebuffer());
    // Packs rows without padding, so that they lie exactly row bytes apart as the copy below
    // assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL's first row is the bottom one; image files start at the top.
    rgba.resize(bottomUp.size());
    // Row y comes from row height - 1 - y: with a height of 3, output row 0 is GL row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height - 1 - y) * row], row);
    // A window's framebuffer may carry any alpha; screenshots are opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool Capture(const std::string& pngPath) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        Log::Error("screenshot " + pngPath + ": no GL context to read from");
        return false;
    }
    // Encoded in memory, then written with every write and the close checked: a full disk or a
    // path that is no regular file fails here instead of leaving a short file reported written.
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, w, h, 4, rgba.data(), w * 4)) {
        Log::Error("screenshot " + pngPath + ": cannot encode the image");
        return false;
    }
    std::string error;
    if (!WriteFile(pngPath, png, error)) {
        Log::Error("screenshot " + pngPath + ": cannot write the file: " + error);
        return false;
    }
    return true;
}

}  // namespace engine::Screenshot
