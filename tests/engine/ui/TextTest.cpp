// Text measurement with the default font: widths, line breaking and Japanese coverage.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace strike::test {
namespace {

class TextMeasure : public UiFixture {
protected:
    void SetUp() override {
        ASSERT_NE(Font::Default(), nullptr) << "the IPA Gothic font (fonts-ipafont-gothic) is not installed";
        canvas = MakeCanvas("Canvas");
    }
    Text* MakeText(const std::string& s, int size, float width = 400) {
        RectTransform* rt = MakeRect("Label", canvas->sceneObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {width, 200}, {});
        auto* t = rt->sceneObject()->AddComponent<Text>();
        t->SetText(s);
        t->SetFontSize(size);
        return t;
    }
    int LineCount(Text* t, float width) {
        std::vector<uint32_t> cps;
        std::vector<Text::Line> lines;
        t->LayoutLines(width, cps, lines);
        return static_cast<int>(lines.size());
    }
    Canvas* canvas = nullptr;
};

TEST_F(TextMeasure, WidthGrowsWithTextAndScalesWithFontSize) {
    Text* t = MakeText("Stage 12", 20);
    float w20 = t->PreferredWidth();
    EXPECT_GT(w20, 20.0f * 2);   // eight characters are wider than two ems
    EXPECT_LT(w20, 20.0f * 8);   // and narrower than eight
    t->SetFontSize(40);
    EXPECT_NEAR(t->PreferredWidth(), 2 * w20, w20 * 0.01f);
    t->SetText("");
    EXPECT_EQ(t->PreferredWidth(), 0.0f);
    t->SetText("iiii");
    float narrow = t->PreferredWidth();
    t->SetText("WWWW");
    EXPECT_GT(t->PreferredWidth(), narrow);
}

TEST_F(TextMeasure, JapaneseIsCoveredAndHasFullWidthGlyphs) {
    Font* f = Font::Default();
    for (uint32_t cp : {0x30E2u /*mo*/, 0x30FCu /*long vowel*/, 0x30C9u /*do*/, 0x6F22u /*kan*/}) EXPECT_TRUE(f->HasGlyph(cp)) << cp;
    Text* kanji = MakeText("漢字", 30);
    EXPECT_NEAR(kanji->PreferredWidth(), 2 * 30.0f, 1.0f);  // ideographs are one em each
    Text* t = MakeText("モード", 30);  // proportional kana: narrower, but not half-width
    EXPECT_GT(t->PreferredWidth(), 3 * 30.0f * 0.6f);
    EXPECT_LE(t->PreferredWidth(), 3 * 30.0f);
    Text* mixed = MakeText("モード1", 30);
    EXPECT_GT(mixed->PreferredWidth(), t->PreferredWidth());
}

TEST_F(TextMeasure, LinesBreakAtSpacesBetweenJapaneseCharactersAndAtNewlines) {
    Text* t = MakeText("aaa bbb ccc", 20);
    float full = t->PreferredWidth();
    EXPECT_EQ(LineCount(t, 0), 1);
    EXPECT_EQ(LineCount(t, full + 1), 1);
    EXPECT_EQ(LineCount(t, full * 0.7f), 2);  // "aaa bbb" / "ccc"
    EXPECT_EQ(LineCount(t, full * 0.4f), 3);
    {
        std::vector<uint32_t> cps;
        std::vector<Text::Line> lines;
        t->LayoutLines(full * 0.7f, cps, lines);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1].end - lines[1].begin, 3);  // no leading space on the wrapped line
        EXPECT_LE(lines[0].width, full * 0.7f);
    }
    // A word longer than the width is split rather than lost.
    Text* longWord = MakeText("abcdefghij", 20);
    EXPECT_GE(LineCount(longWord, longWord->PreferredWidth() / 3), 3);

    Text* jp = MakeText("ゲームオーバー", 20);  // seven full-width characters, no spaces
    EXPECT_EQ(LineCount(jp, 20 * 3.5f), 3);
    Text* lines = MakeText("one\ntwo\n", 20);
    EXPECT_EQ(LineCount(lines, 0), 3);
    lines->m_wrap = false;
    EXPECT_NEAR(lines->PreferredHeight(), 3 * Font::Default()->LineHeight(20), 0.01f);
}

TEST(Utf8, InvalidBytesBecomeReplacementCharacters) {
    std::vector<uint32_t> cps;
    Font::DecodeUtf8("a\xE3\x83\xA2\xFF\xE3\x83", cps);
    EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0x30E2, 0xFFFD, 0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace strike::test
