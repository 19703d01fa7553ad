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
#include <unordered_set>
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
    /// Font files larger than this are refused unread.
    static constexpr size_t MAX_FILE_SIZE = 32 * 1024 * 1024;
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

    /// Glyphs live on atlas pages of ATLAS_PAGE_SIZE² white pixels whose alpha is the coverage.
    /// Pages are added as text needs them, up to MAX_PAGES (4 MB each); past that the page drawn
    /// from least recently is cleared for new glyphs, but never a page a glyph was drawn from
    /// since the last BeginFrame, so every quad of a frame still finds its glyph when the frame is
    /// drawn. (Not PAGE_SIZE: the browser's C library defines that name as a macro.)
    static constexpr int ATLAS_PAGE_SIZE = 1024;
    static constexpr int MAX_PAGES = 8;

    /// A rasterised glyph: bitmap size, offset from the pen (left, top above the baseline) in
    /// pixels at the requested size, and its place in the atlas (page and texture units).
    struct Glyph {
        int width = 0, height = 0;
        int left = 0, top = 0;
        Rect uv;
        Texture2D* page = nullptr;
        int pageIndex = -1;
        bool ok = false;
    };
    /// The glyph at an integer pixel size, rasterised on first request; asking marks its page as
    /// drawn from in this frame. A glyph that finds no room (every page already holds glyphs of this
    /// frame) has no page and is not drawn; droppedGlyphs() counts those.
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
    /// Starts a frame of drawing (the UI renderer calls it before building its draw list): pages
    /// drawn from before it may be cleared again.
    static void BeginFrame();
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    Texture2D* page(int index) const { return m_pages[static_cast<size_t>(index)].texture.get(); }
    /// Glyph requests that found no room in the atlas, since the start.
    int droppedGlyphs() const { return m_dropped; }
    /// Distinct code points asked for that the font has no glyph of (FreeType draws its box).
    int missingGlyphs() const { return static_cast<int>(m_missing.size()); }
    /// Missing plus dropped glyphs over every loaded font: 0 when all text drew as written.
    static int GlyphFaults();

    /// Splits UTF-8 into code points; invalid bytes become U+FFFD.
    static void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

private:
    Font() = default;
    struct Page {
        std::shared_ptr<Texture2D> texture;
        int penX = 0, penY = 0, rowHeight = 0;
        uint64_t lastFrame = 0;  // the frame a glyph of it was last asked for
    };
    /// A page with room for a w × h bitmap at its pen, or -1.
    int PageFor(int width, int height);
    void AddPage();
    void ClearPage(int index);

    std::string m_path;
    void* m_face = nullptr;  // FT_Face
    std::string m_data;      // the font file, read once and kept for FreeType
    float m_ascender = 0.8f;   // per em
    float m_lineHeight = 1.2f; // per em
    std::unordered_map<uint32_t, float> m_advance;  // per em, by code point
    std::unordered_map<uint64_t, Glyph> m_glyphs;   // by (pixel size << 32 | code point)
    std::vector<Page> m_pages;
    int m_openPage = 0;  // the page new glyphs go to
    int m_dropped = 0;
    Glyph m_noRoom;  // handed out (not cached) when a glyph finds no room
    std::unordered_set<uint32_t> m_missing;
};

}  // namespace engine
