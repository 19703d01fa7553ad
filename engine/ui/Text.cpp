/*
 * Breaks a string into lines and draws them as textured glyph quads. LayoutLines decodes the text
 * and records index ranges with their widths; the preferred-size methods measure from these, and
 * Populate places them by the alignment. All three refill the same two member buffers on every
 * call, so nothing has to be invalidated when the text or font size changes, and a result lasts
 * only until the next call.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

namespace {
// Japanese (and other CJK) text has no spaces: a line may break between any two of these.
bool BreaksAnywhere(uint32_t cp) {
    // Code points above 0xFFFF are outside these ranges, so they offer no break of their own.
    return (cp >= 0x3000 && cp <= 0x30FF) || (cp >= 0x3400 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0xAC00 && cp <= 0xD7AF);
}
// Widths are sums of floats; without some tolerance, a rectangle set to exactly PreferredWidth()
// could wrap its last character through rounding.
constexpr float WRAP_SLACK = 0.001f;
}  // namespace

void Text::Reflect(TypeBuilder<Text>& t) {
    ReflectGraphic(t);
    t.Field("m_text", &Text::m_text)
     .Field("m_fontSize", &Text::m_fontSize)
     .Field("m_alignment", &Text::m_alignment)
     .Field("m_wrap", &Text::m_wrap)
     .Field("m_lineSpacing", &Text::m_lineSpacing)
     .Field("m_outlineColor", &Text::m_outlineColor)
     .Field("m_outlineWidth", &Text::m_outlineWidth);
}

Font* Text::font() const { return Font::Default(); }

void Text::LayoutLines(float wrapWidth, std::vector<uint32_t>& cps, std::vector<Line>& lines) {
    Font::DecodeUtf8(m_text, cps);
    lines.clear();
    Font* f = font();
    if (!f) return;
    const float size = static_cast<float>(std::max(m_fontSize, 0));
    const bool wrap = wrapWidth > 0.0f;
    const int n = static_cast<int>(cps.size());
    int begin = 0;
    float width = 0.0f;
    int breakNext = -1;   // where the next line starts after the last break opportunity
    int breakEnd = -1;    // where the current line would end there
    float breakWidth = 0.0f;
    auto widthOf = [&](int from, int to) {
        float w = 0.0f;
        for (int k = from; k < to; ++k) w += f->Advance(cps[static_cast<size_t>(k)], size);
        return w;
    };
    for (int i = 0; i < n; ++i) {
        uint32_t cp = cps[static_cast<size_t>(i)];
        if (cp == '\n') {
            lines.push_back({begin, i, width});
            begin = i + 1;
            width = 0.0f;
            breakNext = -1;
            continue;
        }
        float adv = f->Advance(cp, size);
        // With advances of 10 and a width of 50, "aaa bbb" overflows at the second b: the line
        // ends before the space with width 30, and the next starts at the first b with width 10. A
        // space never triggers the wrap and may hang past the edge. Requiring i > begin puts at
        // least one code point on each line, however narrow the rectangle.
        if (wrap && i > begin && width + adv > wrapWidth + WRAP_SLACK && cp != ' ') {
            if (breakNext > begin) {
                lines.push_back({begin, breakEnd, breakWidth});
                begin = breakNext;
                // The code points after the break were measured as part of the old line, so their
                // width is summed again for the new one.
                width = widthOf(begin, i);
            } else {
                // No break opportunity on this line: the word is split in front of the code point
                // that does not fit.
                lines.push_back({begin, i, width});
                begin = i;
                width = 0.0f;
            }
            breakNext = -1;
        }
        if (cp == ' ' && wrap && i == begin && !lines.empty()) {  // no leading space on a wrapped line
            begin = i + 1;
            continue;
        }
        width += adv;
        if (cp == ' ') {
            breakEnd = i;
            breakNext = i + 1;
            // The space that ends a line is left out of its width, so it does not push centred or
            // right-aligned text aside.
            breakWidth = width - adv;
        } else if (BreaksAnywhere(cp)) {
            breakEnd = i + 1;
            breakNext = i + 1;
            breakWidth = width;
        }
    }
    // Runs even when nothing is left, so an empty string counts as one line and a trailing newline
    // adds an empty one.
    lines.push_back({begin, n, width});
}

float Text::PreferredWidth() {
    LayoutLines(0.0f, m_codepoints, m_lines);
    float w = 0.0f;
    for (const Line& l : m_lines) w = std::max(w, l.width);
    return w;
}

float Text::PreferredHeight() {
    Font* f = font();
    if (!f) return 0.0f;
    RectTransform* rt = rectTransform();
    // The height depends on the rectangle's current width, so set the width before asking for it.
    LayoutLines(m_wrap && rt ? rt->rect().width : 0.0f, m_codepoints, m_lines);
    return static_cast<float>(m_lines.size()) * f->LineHeight(static_cast<float>(m_fontSize)) * m_lineSpacing;
}

void Text::Populate(UiDrawList& list, float alpha) {
    Font* f = font();
    RectTransform* rt = rectTransform();
    if (!f || !rt || m_text.empty() || m_fontSize <= 0) return;
    Color col = m_color;
    col.a *= alpha;
    if (col.a <= 0.0f) return;
    const Rect r = rt->rect();
    LayoutLines(m_wrap ? r.width : 0.0f, m_codepoints, m_lines);

    const float size = static_cast<float>(m_fontSize);
    const Transform* t = transform();
    Vector3 ls = t->lossyScale();
    float s = std::fabs(ls.y) > 0.0f ? std::fabs(ls.y) : 1.0f;
    // Glyphs are rasterised at the size they take on screen, then drawn back in local units.
    int px = std::max(1, static_cast<int>(std::lround(size * s)));
    // Converts glyph pixels to local units: size 14 at scale 1.5 is rasterised at 21 pixels, and
    // each pixel then covers 14 / 21, about 0.667 units.
    float unit = size / static_cast<float>(px);
    float lineHeight = f->LineHeight(size) * m_lineSpacing;
    float blockHeight = lineHeight * static_cast<float>(m_lines.size());
    // Shares out the spare height: with 100 available, a block of 40 and an AnchorY of 0.5, the
    // text starts 30 below the top edge. For a block taller than the rectangle the spare height is
    // negative, and the text can start above it.
    float top = r.yMax() - (r.height - blockHeight) * (1.0f - AnchorY(m_alignment));
    // Outline passes first (eight shifted copies), then the glyphs themselves on top.
    static constexpr float OUTLINE_DIRECTIONS[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7071f, 0.7071f}, {-0.7071f, 0.7071f}, {0.7071f, -0.7071f}, {-0.7071f, -0.7071f}};
    Color outline = m_outlineColor;
    // col.a already includes the alpha passed in, so the outline fades together with the label.
    outline.a *= col.a;
    const bool hasOutline = m_outlineWidth > 0.0f && outline.a > 0.0f;
    // Passes 0 to 7 draw the outline and pass 8 the text; without an outline the loop starts at 8.
    // Finishing the outline of the whole label first keeps one glyph's outline from covering its
    // neighbour.
    for (int pass = hasOutline ? 0 : 8; pass <= 8; ++pass) {
        const float dx = pass < 8 ? OUTLINE_DIRECTIONS[pass][0] * m_outlineWidth : 0.0f;
        const float dy = pass < 8 ? OUTLINE_DIRECTIONS[pass][1] * m_outlineWidth : 0.0f;
        const Color& passColor = pass < 8 ? outline : col;
        float baseline = top - f->Ascender(size);
        for (const Line& line : m_lines) {
            float pen = r.xMin() + (r.width - line.width) * AnchorX(m_alignment) + dx;
            for (int i = line.begin; i < line.end; ++i) {
                uint32_t cp = m_codepoints[static_cast<size_t>(i)];
                const Font::Glyph& g = f->GetGlyph(cp, px);
                // A glyph with nothing to draw is skipped, but the pen below still moves on.
                if (g.ok && g.width > 0 && g.page) {
                    float x0 = pen + static_cast<float>(g.left) * unit;
                    float y1 = baseline + dy + static_cast<float>(g.top) * unit;
                    float x1 = x0 + static_cast<float>(g.width) * unit;
                    float y0 = y1 - static_cast<float>(g.height) * unit;
                    Vector3 c[4] = {t->TransformPoint({x0, y0, 0}), t->TransformPoint({x0, y1, 0}),
                                    t->TransformPoint({x1, y1, 0}), t->TransformPoint({x1, y0, 0})};
                    list.AddQuad(c, g.uv, passColor, g.page);
                }
                // Uses the advance at the layout size, not at the pixel size, so the drawn line
                // matches the width LayoutLines measured.
                pen += f->Advance(cp, size);
            }
            baseline -= lineHeight;
        }
    }
}

}  // namespace engine
