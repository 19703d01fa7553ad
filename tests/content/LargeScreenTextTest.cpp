// Every text of both text tables drawn in one frame on a 3840 × 2160 screen, at sizes that together
// need far more than one glyph page: each text's pixels match the same text drawn alone. A glyph
// atlas that drops glyphs still in use while a frame is built shows other letters in their place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/TextFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "frame/LocalizeTextManager.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace strike::test {
namespace {

constexpr int WIDTH = 3840, HEIGHT = 2160;
constexpr int COLUMNS = 8;
constexpr int SIZES[] = {40, 64, 88, 110};  // pixels per em, as titles, buttons and hints take at this size

struct Cell {
    std::string name;  // table and key
    Text* label = nullptr;
    int x = 0, y = 0, w = 0, h = 0;  // pixels from the top left, as the read pixels run
};

class LargeScreenText : public RenderFixture {
protected:
    LargeScreenText() : RenderFixture(WIDTH, HEIGHT, true, true) { RegisterUiTypes(); }

    void SetUp() override {
        ASSERT_TRUE(m_context->ok()) << m_context->error();
        if (!Font::Default()) GTEST_SKIP() << "no default font installed";
        MakeCamera({0, 0, -5}, Color(0, 0, 0, 1));
        SceneObject* canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        auto* scaler = canvas->AddComponent<CanvasScaler>();
        scaler->m_uiScaleMode = ScaleMode::ConstantPixelSize;  // canvas units are pixels
        canvas->AddComponent<Canvas>();
        std::vector<std::pair<std::string, std::string>> texts;  // name, text
        for (const char* language : {"English", "Japanese"}) {
            std::string text;
            ASSERT_TRUE(ReadTextFile(std::string(STRIKE_CONTENT_DIR) + "/resources/Text/TextQMV07_" + language + ".txt", text));
            std::map<std::string, std::string, std::less<>> table;
            std::string duplicate;
            ASSERT_TRUE(BaseSystem::LocalizeTextManager::ParseTable(text, table, duplicate)) << duplicate;
            for (const auto& [key, value] : table) texts.emplace_back(std::string(language) + " " + key, value);
        }
        const int rows = (static_cast<int>(texts.size()) + COLUMNS - 1) / COLUMNS;
        for (const auto& [name, value] : texts) AddCell(canvas, name, value, rows);
    }

    void AddCell(SceneObject* canvas, std::string name, const std::string& text, int rows) {
        const int index = static_cast<int>(m_cells.size());
        Cell c;
        c.name = std::move(name);
        c.w = WIDTH / COLUMNS;
        c.h = HEIGHT / rows;
        c.x = (index % COLUMNS) * c.w;
        c.y = (index / COLUMNS) * c.h;
        SceneObject* o = SceneObject::Create(c.name);
        o->transform()->SetParent(canvas->transform(), false);
        auto* rt = o->AddComponent<RectTransform>();
        rt->m_anchorMin = rt->m_anchorMax = rt->m_pivot = {0, 0};
        rt->SetSizeDelta({static_cast<float>(c.w), static_cast<float>(c.h)});
        rt->SetAnchoredPosition({static_cast<float>(c.x), static_cast<float>(HEIGHT - c.y - c.h)});  // from the bottom
        o->AddComponent<RectMask2D>();  // long texts are cut at the cell, alone and together alike
        c.label = o->AddComponent<Text>();
        c.label->SetText(text);
        c.label->SetFontSize(SIZES[index % std::size(SIZES)]);
        c.label->m_wrap = false;
        c.label->m_alignment = TextAnchor::MiddleLeft;
        c.label->SetColor(Color(1, 1, 1, 1));
        m_cells.push_back(c);
    }

    /// Pixels of a cell in the last frame that differ clearly from `reference` (the same cell's bytes).
    int Differences(const Cell& c, const std::vector<uint8_t>& reference) const {
        int differ = 0;
        for (int y = c.y; y < c.y + c.h; ++y)
            for (int x = c.x; x < c.x + c.w; ++x) {
                const size_t at = (static_cast<size_t>(y) * WIDTH + static_cast<size_t>(x)) * 4;
                for (int k = 0; k < 3; ++k)
                    if (std::abs(static_cast<int>(m_pixels[at + k]) - static_cast<int>(reference[at + k])) > 24) {
                        ++differ;
                        break;
                    }
            }
        return differ;
    }

    std::vector<Cell> m_cells;
};

TEST_F(LargeScreenText, EveryTextOfBothTablesDrawsItsOwnGlyphsWhenAllAreDrawnAtOnce) {
    // Two frames of everything: the second one draws from an atlas that is already full.
    Step(1);
    RenderFrame();
    const std::vector<uint8_t> together = m_pixels;
    for (Cell& c : m_cells) c.label->sceneObject()->SetActive(false);
    std::vector<std::string> garbled;
    for (Cell& c : m_cells) {
        c.label->sceneObject()->SetActive(true);
        RenderFrame();
        c.label->sceneObject()->SetActive(false);
        int lit = 0;
        for (int y = c.y; y < c.y + c.h; ++y)
            for (int x = c.x; x < c.x + c.w; ++x) lit += m_pixels[(static_cast<size_t>(y) * WIDTH + static_cast<size_t>(x)) * 4] > 128;
        EXPECT_GT(lit, 0) << c.name << " draws nothing alone";
        if (int n = Differences(c, together); n > 0) garbled.push_back(c.name + " (" + std::to_string(n) + " pixels)");
    }
    EXPECT_TRUE(garbled.empty()) << garbled.size() << " texts differ from themselves drawn alone, first: " << garbled.front();
    EXPECT_GT(Font::Default()->pageCount(), 1) << "the texts fit one page: the test does not reach a full atlas";
    EXPECT_LE(Font::Default()->pageCount(), Font::MAX_PAGES);
    EXPECT_EQ(Font::Default()->droppedGlyphs(), 0);
    EXPECT_EQ(Font::Default()->missingGlyphs(), 0);
}

}  // namespace
}  // namespace strike::test
