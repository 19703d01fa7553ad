/*
 * Keeps an image as RGBA bytes in memory and brings a GL texture up to date only when one is asked
 * for. Loading and creation fill the pixel array, SetPixel edits it, and GpuHandle uploads it when
 * the version counter differs from the one last uploaded, so edits reach the GPU only after Apply.
 * GpuHandle also compares context generations, so a texture outlives its context by being uploaded
 * again from memory.
 */
#include "engine/render/Texture2D.h"

#include <stb_image.h>

#include <cstring>
#include <limits>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/TextFile.h"
#include "engine/render/Gl.h"
#include "engine/render/GlState.h"
#include "engine/platform/RenderContext.h"
#include "engine/scene/SceneFile.h"

namespace engine {
namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); }
}  // namespace

Texture2D::Texture2D(int width, int height, Color fill)
    : m_width(width < 1 ? 1 : width), m_height(height < 1 ? 1 : height) {
    m_pixels.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4);
    const uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < m_pixels.size(); i += 4) std::memcpy(&m_pixels[i], px, 4);
}

Texture2D::~Texture2D() {
    // Only delete while the context that made it is still current; otherwise it died with it.
    if (m_gpu && RenderContext::Available() && m_generation == RenderContext::Generation()) {
        GLuint id = m_gpu;
        // GL may hand a deleted name out again, so the bind tracking drops it first; otherwise a
        // new texture with that name could pass for one already bound.
        GlState::ForgetTexture(id);
        glDeleteTextures(1, &id);
    }
}

Texture2D* Texture2D::Load(std::string_view path) {
    // Failed loads are stored as nullptr too, so a missing file is read and logged once and later
    // calls return nullptr quietly.
    static std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second.get();
    std::string full = SceneFiles::ContentPath(path);
    std::string bytes, error;
    if (!ReadFile(full, bytes, error)) {
        Log::Error("texture " + full + ": cannot read the file: " + error);
        cache.emplace(std::string(path), nullptr);
        return nullptr;
    }
    int w = 0, h = 0, n = 0;
    // stb takes the length as an int, so a larger file goes straight to the error branch. The
    // final 4 asks for four channels whatever the file holds.
    stbi_uc* data = bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())
                        ? nullptr
                        : stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        Log::Error("texture " + full + ": cannot read the image (" + std::string(stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")");
        cache.emplace(std::string(path), nullptr);
        return nullptr;
    }
    auto tex = FromRgbaTopDown(w, h, data);
    stbi_image_free(data);
    tex->name = std::string(path);
    Texture2D* raw = tex.get();
    cache.emplace(std::string(path), std::move(tex));
    return raw;
}

std::shared_ptr<Texture2D> Texture2D::CreateSolid(Color color, int width, int height) {
    return std::make_shared<Texture2D>(width, height, color);
}

std::shared_ptr<Texture2D> Texture2D::FromRgbaTopDown(int width, int height, const uint8_t* rgba) {
    auto tex = std::make_shared<Texture2D>(width, height);
    const size_t row = static_cast<size_t>(width) * 4;
    // Row y comes from source row height - 1 - y: with height 3, row 0 is filled from source row
    // 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&tex->m_pixels[static_cast<size_t>(y) * row], rgba + static_cast<size_t>(height - 1 - y) * row, row);
    return tex;
}

Texture2D* Texture2D::White() {
    static std::shared_ptr<Texture2D> white = [] {
        auto t = CreateSolid(Color::White());
        t->name = "white";
        return t;
    }();
    return white.get();
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color::Clear();
    const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    uint8_t* p = &m_pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

uint32_t Texture2D::GpuHandle() {
    if (!RenderContext::Available()) return 0;
    // A texture name means nothing in a new context, so it is dropped without a GL delete. Zero
    // forces an upload, because m_version starts at 1 and only grows.
    if (m_generation != RenderContext::Generation()) {
        m_gpu = 0;
        m_uploadedVersion = 0;
        m_generation = RenderContext::Generation();
    }
    if (!m_gpu) {
        GLuint id = 0;
        glGenTextures(1, &id);
        m_gpu = id;
    }
    // An upload must reach this texture whatever a layer drawing with its own GL calls left
    // bound, so it binds for certain; a draw's bind is skipped when it is bound already.
    if (m_uploadedVersion != m_version) GlState::ForgetTexture(m_gpu);
    GlState::BindTexture(m_gpu);
    if (m_uploadedVersion != m_version) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
        // Wrap and filter are set only along with an upload, so changing them later needs Apply as
        // well. Neither filter uses mipmaps, so level 0 is enough.
        GLint wrap = m_wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        GLint filter = m_filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        m_uploadedVersion = m_version;
    }
    return m_gpu;
}

}  // namespace engine
