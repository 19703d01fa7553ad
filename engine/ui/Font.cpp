/*
 * Finds and loads font files through FreeType, measures characters and packs rendered glyphs into
 * atlas textures. Load keeps one Font per path in a program-wide list, which GlyphFaults also
 * walks. Measuring reads unscaled metrics, while GetGlyph renders at a whole pixel size, asks
 * PageFor for room and caches the result. The frame counter shared by all fonts decides which
 * pages may be reused, so BeginFrame has to run before a frame's glyphs are requested.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>

#include "engine/core/EventLog.h"
#include "engine/core/Log.h"
#include "engine/core/TextFile.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneFile.h"

namespace engine {

namespace {

constexpr int GLYPH_GAP = 1;  // empty pixels between glyphs, so linear filtering does not bleed

// Counts frames of drawing; a page asked for in the current one is not cleared.
uint64_t g_frame = 1;

std::vector<std::unique_ptr<Font>>& LoadedFonts() {
    static std::vector<std::unique_ptr<Font>> loaded;
    return loaded;
}

// A failed start is remembered as null and not tried again; Load then refuses every font that is
// not already loaded. The library is not shut down here, so faces can still be released when the
// static font list is destroyed at exit.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

FT_Face Face(void* p) { return static_cast<FT_Face>(p); }

// Searches a folder tree for the first file with one of the names, in order of preference.
std::string FindIn(const std::filesystem::path& root, const std::vector<std::string>& names) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return {};
    // One slot per name lets a single walk serve all names. The choice is made afterwards by the
    // order of names, because directory order is unspecified. If the walk ends on an error,
    // whatever was found up to then still counts.
    std::vector<fs::path> found(names.size());
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string file = it->path().filename().string();
        for (size_t i = 0; i < names.size(); ++i)
            if (found[i].empty() && file == names[i]) found[i] = it->path();
    }
    for (const fs::path& p : found)
        if (!p.empty()) return p.string();
    return {};
}

std::vector<std::filesystem::path> SystemFontFolders() {
    std::vector<std::filesystem::path> dirs;
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? std::string(v) : std::string();
    };
    std::string home = env("HOME");
    std::string dataHome = env("XDG_DATA_HOME");
    if (!dataHome.empty()) dirs.emplace_back(std::filesystem::path(dataHome) / "fonts");
    if (!home.empty()) {
        dirs.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
        dirs.emplace_back(std::filesystem::path(home) / ".fonts");
    }
    std::string dataDirs = env("XDG_DATA_DIRS");
    // Splits at colons and skips empty entries: "/a::/b" adds /a/fonts and /b/fonts. After a
    // trailing colon start equals the size, where substr still gives an empty string.
    for (size_t start = 0; !dataDirs.empty() && start <= dataDirs.size();) {
        size_t colon = dataDirs.find(':', start);
        std::string d = dataDirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!d.empty()) dirs.emplace_back(std::filesystem::path(d) / "fonts");
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    dirs.emplace_back("/usr/local/share/fonts");
    dirs.emplace_back("/usr/share/fonts");
    dirs.emplace_back("/system/fonts");  // Android
    return dirs;
}

std::string FindDefaultFontFile() {
    // IPA P Gothic (proportional Latin, and Japanese) first, then fixed-pitch IPA Gothic, then DejaVu (Latin).
    const std::vector<std::string> names = {"ipagp.ttf", "ipag.ttf", "fonts-japanese-gothic.ttf", "DejaVuSans.ttf"};
    if (!SceneFiles::ContentRoot().empty()) {
        std::string p = FindIn(SceneFiles::ContentPath("fonts"), names);
        if (!p.empty()) return p;
    }
    // Names are the outer loop, so a preferred font in the last folder wins over a lesser one in
    // the first. The content folder was searched for all names before this and wins over both.
    for (size_t i = 0; i < names.size(); ++i)
        for (const auto& dir : SystemFontFolders()) {
            std::string p = FindIn(dir, {names[i]});
            if (!p.empty()) return p;
        }
    return {};
}

}  // namespace

Font* Font::Default() {
    // The static keeps the outcome of the first call, nullptr included, so the search and its
    // error message happen once per run.
    static Font* font = [] () -> Font* {
        std::string path = FindDefaultFontFile();
        if (path.empty()) {
            Log::Error("Font: no default font found (IPA Gothic \"ipag.ttf\" in the content folder \"fonts/\" or the "
                       "system font folders); text is not drawn");
            return nullptr;
        }
        return Load(path);
    }();
    return font;
}

Font* Font::Load(const std::string& path) {
    // Paths are compared as plain text, so two spellings of the same file load as two fonts. The
    // list holds pointers to heap objects, so a returned Font* stays valid when the list grows.
    auto& loaded = LoadedFonts();
    for (auto& f : loaded)
        if (f->m_path == path) return f.get();
    FT_Library lib = Library();
    std::string bytes, error;
    if (!lib || !ReadFile(path, bytes, error, MAX_FILE_SIZE)) {
        Log::Error("Font: cannot read \"" + path + "\"" + (error.empty() ? std::string() : ": " + error));
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    font->m_path = path;
    font->m_data = std::move(bytes);  // several megabytes for a font with Japanese: not copied
    FT_Face face = nullptr;
    // FreeType reads from this buffer for as long as the face lives and does not copy it, so
    // m_data must not be changed or freed before the face is. On failure m_face is still null and
    // the destructor has nothing to release.
    if (FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(font->m_data.data()), static_cast<FT_Long>(font->m_data.size()), 0, &face) != 0) {
        Log::Error("Font: \"" + path + "\" is not a font FreeType can read");
        return nullptr;
    }
    font->m_face = face;
    // Metrics are divided by the em size to become fractions of it: an ascender of 1802 in a 2048
    // unit em gives about 0.88. A face that reports no em size is divided by 1000 instead.
    float em = face->units_per_EM > 0 ? static_cast<float>(face->units_per_EM) : 1000.0f;
    font->m_ascender = static_cast<float>(face->ascender) / em;
    font->m_lineHeight = static_cast<float>(face->height) / em;
    if (font->m_lineHeight <= 0.0f) font->m_lineHeight = 1.2f;
    // PageFor looks at m_openPage without checking that a page exists, so each font starts with
    // one.
    font->AddPage();
    loaded.push_back(std::move(font));
    return loaded.back().get();
}

Font::~Font() {
    // The destructor body runs before the members are destroyed, so the face is released while
    // m_data still exists.
    if (m_face) FT_Done_Face(Face(m_face));
}

// Index 0 is FreeType's answer for a character the font does not map.
bool Font::HasGlyph(uint32_t cp) const { return FT_Get_Char_Index(Face(m_face), cp) != 0; }

float Font::Advance(uint32_t cp, float size) {
    auto it = m_advance.find(cp);
    if (it == m_advance.end()) {
        FT_Face face = Face(m_face);
        float perEm = 0.0f;
        // NO_SCALE gives the advance in font units, independent of the pixel size GetGlyph last
        // set on the face. An advance of 512 in a 2048 unit em is cached as 0.25 and gives 6
        // pixels at size 24. A failed load is cached as 0.
        if (FT_Load_Char(face, cp, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
            perEm = static_cast<float>(face->glyph->advance.x) / static_cast<float>(face->units_per_EM ? face->units_per_EM : 1000);
        it = m_advance.emplace(cp, perEm).first;
    }
    return it->second * size;
}

float Font::LineHeight(float size) const { return m_lineHeight * size; }
float Font::Ascender(float size) const { return m_ascender * size; }

void Font::BeginFrame() { ++g_frame; }

int Font::GlyphFaults() {
    int faults = 0;
    for (const auto& f : LoadedFonts()) faults += f->missingGlyphs() + f->droppedGlyphs();
    return faults;
}

// Adding a page can move the vector's storage, so a Page reference must not be held across this
// call.
void Font::AddPage() {
    Page p;
    p.texture = std::make_shared<Texture2D>(ATLAS_PAGE_SIZE, ATLAS_PAGE_SIZE, Color(1, 1, 1, 0));
    p.texture->name = "UI glyph atlas " + std::to_string(m_pages.size());
    p.texture->m_wrap = TextureWrap::Clamp;
    p.penX = p.penY = GLYPH_GAP;
    m_pages.push_back(std::move(p));
}

void Font::ClearPage(int index) {
    // The cached glyphs go together with their pixels; one left behind would keep drawing from a
    // place that later holds another glyph. Erasing also ends the life of references GetGlyph
    // returned for them.
    for (auto it = m_glyphs.begin(); it != m_glyphs.end();)
        it = it->second.pageIndex == index ? m_glyphs.erase(it) : std::next(it);
    Page& p = m_pages[static_cast<size_t>(index)];
    auto& px = p.texture->pixels();
    // Only alpha, the fourth byte of each pixel, is reset; the colour stays white.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 0;
    p.texture->Apply();
    p.penX = p.penY = GLYPH_GAP;
    p.rowHeight = 0;
}

int Font::PageFor(int width, int height) {
    // Must follow the same shelf rule as GetGlyph. With penX 1000 and width 30 the end, 1031,
    // passes 1024, so the glyph would start a new shelf: penY 1 and rowHeight 40 put it at y 42.
    // The width itself is not tested against an empty shelf; the caller does that.
    auto fits = [&](const Page& p) {
        int y = p.penX + width + GLYPH_GAP > ATLAS_PAGE_SIZE ? p.penY + p.rowHeight + GLYPH_GAP : p.penY;
        return y + height + GLYPH_GAP <= ATLAS_PAGE_SIZE;
    };
    if (fits(m_pages[static_cast<size_t>(m_openPage)])) return m_openPage;
    if (static_cast<int>(m_pages.size()) < MAX_PAGES) {
        AddPage();
        return m_openPage = static_cast<int>(m_pages.size()) - 1;
    }
    int oldest = -1;
    for (int i = 0; i < static_cast<int>(m_pages.size()); ++i) {
        uint64_t used = m_pages[static_cast<size_t>(i)].lastFrame;
        // Strictly older than the current frame, since quads already built in this frame still
        // point into newer pages. On a tie the lower index is taken.
        if (used < g_frame && (oldest < 0 || used < m_pages[static_cast<size_t>(oldest)].lastFrame)) oldest = i;
    }
    if (oldest < 0) return -1;
    ClearPage(oldest);
    return m_openPage = oldest;
}

const Font::Glyph& Font::GetGlyph(uint32_t cp, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    // Each size of a character is a separate entry. Clamping comes first, so requests for 600 and
    // 512 share one.
    uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | cp;
    auto it = m_glyphs.find(key);
    if (it != m_glyphs.end()) {
        // A cache hit must also mark the page, or it could be cleared while this frame still draws
        // from it.
        if (it->second.pageIndex >= 0) m_pages[static_cast<size_t>(it->second.pageIndex)].lastFrame = g_frame;
        return it->second;
    }

    Glyph g;
    FT_Face face = Face(m_face);
    // The insert stands before the event log check so that missing characters are counted with the
    // log off, and it limits the event to one per code point. Control characters below 0x20 are
    // left out.
    if (cp >= 0x20 && FT_Get_Char_Index(face, cp) == 0 && m_missing.insert(cp).second && EventLog::enabled())
        EventLog::Emit("glyph_missing", {{"codepoint", cp}, {"font", m_path}});
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0 && FT_Load_Char(face, cp, FT_LOAD_RENDER) == 0) {
        const FT_Bitmap& bm = face->glyph->bitmap;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.left = face->glyph->bitmap_left;
        g.top = face->glyph->bitmap_top;
        g.ok = true;
        // A blank glyph such as a space needs no room and skips the atlas. The size limit, 1022
        // pixels a side with the gaps taken off, ensures that an empty page can hold whatever
        // PageFor is asked to place.
        const int index = g.width > 0 && g.height > 0 && g.width + 2 * GLYPH_GAP <= ATLAS_PAGE_SIZE &&
                                  g.height + 2 * GLYPH_GAP <= ATLAS_PAGE_SIZE
                              ? PageFor(g.width, g.height)
                              : -1;
        if (index >= 0) {
            Page& p = m_pages[static_cast<size_t>(index)];
            if (p.penX + g.width + GLYPH_GAP > ATLAS_PAGE_SIZE) {  // next shelf
                p.penX = GLYPH_GAP;
                p.penY += p.rowHeight + GLYPH_GAP;
                p.rowHeight = 0;
            }
            auto& px = p.texture->pixels();
            // Bitmap rows run top-down; the atlas stores the bottom row first.
            for (int row = 0; row < g.height; ++row) {
                // Rows are pitch bytes apart, which may be more than the width.
                const unsigned char* src = bm.buffer + row * bm.pitch;
                // With penY 1 and height 10, row 0 lands at y 10 and row 9 at y 1.
                int y = p.penY + (g.height - 1 - row);
                for (int col = 0; col < g.width; ++col)
                    px[(static_cast<size_t>(y) * ATLAS_PAGE_SIZE + static_cast<size_t>(p.penX + col)) * 4 + 3] = src[col];
            }
            constexpr float INV = 1.0f / ATLAS_PAGE_SIZE;
            // Taken before the pen moves on; it covers the bitmap without its gap.
            g.uv = Rect(p.penX * INV, p.penY * INV, g.width * INV, g.height * INV);
            g.page = p.texture.get();
            g.pageIndex = index;
            p.penX += g.width + GLYPH_GAP;
            p.rowHeight = std::max(p.rowHeight, g.height);
            p.lastFrame = g_frame;
            p.texture->Apply();
        } else {
            if (g.width > 0 && g.height > 0) {
                // No room this frame: asked again next frame, when older pages may be cleared.
                ++m_dropped;
                if (EventLog::enabled()) EventLog::Emit("glyph_dropped", {{"codepoint", cp}, {"size", pixelSize}});
                g.width = g.height = 0;
                // Stored outside the cache so that the next request tries again. The reference is
                // good only until another glyph is refused, which overwrites it.
                return m_noRoom = g;
            }
            g.width = g.height = 0;
        }
    }
    // Blank glyphs and failed loads are cached too, so they are not rendered again at each
    // request.
    return m_glyphs.emplace(key, g).first->second;
}

void Font::DecodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        int extra = 0;
        // The lead byte gives the first bits and the number of bytes to follow. For E2 82 AC cp
        // goes from 0x2 to 0x82 to 0x20AC.
        if (b < 0x80) { cp = b; }
        else if ((b >> 5) == 0x6) { cp = b & 0x1F; extra = 1; }
        else if ((b >> 4) == 0xE) { cp = b & 0x0F; extra = 2; }
        else if ((b >> 3) == 0x1E) { cp = b & 0x07; extra = 3; }
        else { out.push_back(0xFFFD); ++i; continue; }
        bool bad = false;
        for (int k = 1; k <= extra; ++k) {
            if (i + static_cast<size_t>(k) >= s.size()) { bad = true; break; }
            auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c >> 6) != 0x2) { bad = true; break; }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Only the lead byte is consumed, so a valid character right after a broken sequence
        // survives: E3 41 gives U+FFFD and then "A".
        if (bad) { out.push_back(0xFFFD); ++i; continue; }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
}

}  // namespace engine
