// Texture2D: RGBA8 pixels in memory with a GPU copy made on demand.
//
// Rows are stored bottom row first, so texture coordinate (0, 0) is the image's bottom-left
// corner. Textures loaded from PNG files are cached by path and live until the end of the
// program; textures made by code are owned through shared_ptr by whoever made them. Renderers
// and materials hold plain pointers and do not own textures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TextureWrap : int { Repeat = 0, Clamp = 1 };
enum class TextureFilter : int { Linear = 0, Point = 1 };

class Texture2D {
public:
    Texture2D(int width, int height, Color fill = Color::Clear());
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    /// A PNG below the content root ("textures/ball.png"), cached; nullptr with one logged error
    /// naming the file when it is missing or unreadable.
    static Texture2D* Load(std::string_view path);
    /// A texture of one colour (small; for solid quads and defaults).
    static std::shared_ptr<Texture2D> CreateSolid(Color color, int width = 4, int height = 4);
    /// From RGBA bytes, top row first (as image files and ImGui give them).
    static std::shared_ptr<Texture2D> FromRgbaTopDown(int width, int height, const uint8_t* rgba);
    /// Shared white texture: the stand-in for a texture property nobody set.
    static Texture2D* White();

    std::string name;
    TextureWrap m_wrap = TextureWrap::Repeat;
    TextureFilter m_filter = TextureFilter::Linear;

    int width() const { return m_width; }
    int height() const { return m_height; }
    /// Pixel at (x, y) from the bottom-left corner; out of range reads clear.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    std::vector<uint8_t>& pixels() { return m_pixels; }
    /// Call after changing pixels: the GPU copy is refreshed before the next draw.
    void Apply() { ++m_version; }

    /// GL texture name, uploading if needed (render module; needs a current context).
    uint32_t GpuHandle();

private:
    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;
    uint64_t m_version = 1;
    uint64_t m_uploadedVersion = 0;
    uint32_t m_gpu = 0;
    uint32_t m_generation = 0;
};

}  // namespace engine
