// Font: a FreeType face with glyph metrics for measuring text and a glyph atlas for drawing it.
//
// The default font covers Latin and Japanese: IPA Gothic, looked for first under the content
// root's "fonts/" folder and then in the standard font folders of the system
// ($XDG_DATA_HOME/fonts, ~/.local/share/fonts, ~/.fonts, each $XDG_DATA_DIRS entry's fonts/,
// /usr/local/share/fonts, /usr/share/fonts), with DejaVu Sans as the fallback for Latin only.
// Metrics are unhinted, so they scale linearly with the pixel size. Fonts live until the end of
// the program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture2D;

class Font {
public:
    /// The shared default font, or nullptr (one logged error) when no font file is found.
    static Font* Default();
    /// A font file (TrueType or OpenType); nullptr with one logged error naming it.
    static Font* Load(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return m_path; }
    /// Horizontal advance of one character at `size` pixels per em.
    float Advance(uint32_t codepoint, float size);
    /// Distance between two baselines at `size`.
    float LineHeight(float size) const;
    /// Height of the tallest glyph above the baseline at `size`.
    float Ascender(float size) const;
    bool HasGlyph(uint32_t codepoint) const;

    /// A rasterised glyph in the atlas: bitmap size, offset from the pen (left, top above the
    /// baseline) in pixels at the requested size, and its place in the atlas (texture units).
    struct Glyph {
        int width = 0, height = 0;
        int left = 0, top = 0;
        Rect uv;
        bool ok = false;
    };
    /// The glyph at an integer pixel size, rasterised on first request. When the atlas is full it
    /// is cleared and refilled (existing uv values go stale; callers ask again each frame).
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
    /// White pixels whose alpha is the glyph coverage; textures coordinates from GetGlyph.
    Texture2D* atlas() { return m_atlas.get(); }
    /// Times the atlas was cleared (drawers lay out again when it changes).
    int atlasGeneration() const { return m_atlasGeneration; }

    /// Splits UTF-8 into code points; invalid bytes become U+FFFD.
    static void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

private:
    Font() = default;
    void ClearAtlas();

    std::string m_path;
    void* m_face = nullptr;  // FT_Face
    std::vector<uint8_t> m_data;
    float m_ascender = 0.8f;   // per em
    float m_lineHeight = 1.2f; // per em
    std::unordered_map<uint32_t, float> m_advance;  // per em, by code point
    std::unordered_map<uint64_t, Glyph> m_glyphs;   // by (pixel size << 32 | code point)
    std::shared_ptr<Texture2D> m_atlas;
    int m_atlasGeneration = 0;
    int m_penX = 1, m_penY = 1, m_rowHeight = 0;
};

}  // namespace engine
