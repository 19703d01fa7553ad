// Text: a label drawn with the default font (Latin and Japanese), laid out inside its rectangle.
//
// Sizes are canvas units: m_fontSize is the em size; lines are m_fontSize × m_lineSpacing ×
// the font's line height apart. With m_wrap, lines break at spaces (and between any two
// Japanese characters) to fit the rectangle's width; "\n" always breaks. Text that does not fit
// vertically overflows. Drawing rasterises glyphs at the on-screen pixel size. With an outline
// colour of some opacity and a positive outline width, every glyph is first drawn in that colour
// shifted by the width in eight directions, so the label stays readable over light and dark alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Font;

class Text : public Graphic {
public:
    std::string m_text;     ///< UTF-8
    int m_fontSize = 14;    ///< canvas units per em
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    bool m_wrap = true;     ///< break lines to the rectangle's width
    float m_lineSpacing = 1.0f;
    Color m_outlineColor{0, 0, 0, 0};  ///< its alpha is multiplied by the label's
    float m_outlineWidth = 0.0f;       ///< canvas units; 0: no outline

    static void Reflect(TypeBuilder<Text>& t);

    const std::string& text() const { return m_text; }
    void SetText(std::string_view text) { m_text.assign(text.data(), text.size()); }
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size; }
    /// The font drawn with (the default font), or nullptr when none is installed.
    Font* font() const;

    /// Width of the widest line without wrapping, canvas units.
    float PreferredWidth();
    /// Height of all lines, wrapped to the rectangle's width when m_wrap is on, canvas units.
    float PreferredHeight();

    /// One laid-out line: code points [begin, end) and its width in canvas units.
    struct Line {
        int begin = 0, end = 0;
        float width = 0;
    };
    /// Breaks the text into lines for a width (a width of 0 or less: no wrapping). The code
    /// points land in `codepoints`; both vectors are cleared first.
    void LayoutLines(float wrapWidth, std::vector<uint32_t>& codepoints, std::vector<Line>& lines);

    void Populate(UiDrawList& list, float alpha) override;

private:
    std::vector<uint32_t> m_codepoints;  // reused per layout
    std::vector<Line> m_lines;
};

}  // namespace engine
