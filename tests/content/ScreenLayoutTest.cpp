// Every screen of the shipped game at phone, tablet and desktop sizes from 4:3 to 21:9, portrait
// and landscape, with and without safe-area insets, in English and in Japanese: logo, title and
// its quit question, stage select and its locked-stage line, settings, the play HUD, pause, game
// over, the clear screen (which names the stage once) and the final screen after the last stage.
// For each visible label, button and picture: it lies inside the safe area, no two sibling labels
// or buttons overlap, every label fits its rectangle and shows a text of its language's table (no
// key, no unfilled "{0}"), a label on a plain background stands out from it (contrast ratio), and
// every button is at least 44 points each way. A phone turned sideways shows only the notice
// asking to turn it upright, and play is paused meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/TextFile.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenFill.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "game/ball/LossCause.h"
#include "game/flow/GameOverControl.h"
#include "frame/LocalizeTextManager.h"
#include "game/shell/PlayShell.h"
#include "game/shell/StageSelect.h"
#include "game/shell/TitleScreen.h"
#include "game/shell/TurnUpright.h"
#include "tests/support/ShellSteps.h"

using engine::Rect;
using engine::Vector2;

namespace strike::test {
namespace {

constexpr float MIN_TARGET_POINTS = 44.0f;
constexpr float SLACK = 1.0f;  // pixels of rounding allowed at every edge

// Contrast ratios (relative luminance, as for the web's accessibility rules) a label needs against
// its background: small text, and text of at least LARGE_TEXT_POINTS.
constexpr float MIN_CONTRAST = 4.5f;
constexpr float MIN_CONTRAST_LARGE = 3.0f;
constexpr float LARGE_TEXT_POINTS = 18.0f;

enum class Insets {
    None,
    Notch,    // a notched phone: 47 points at the top and 34 at the bottom upright; turned, 47 at each side and 21 below
    HomeBar,  // a tablet's status bar and home indicator: 24 points at the top, 20 at the bottom
};

struct ScreenSize {
    const char* name;
    int width, height;
    float pixelsPerPoint;  // the device pixel ratio of a typical device of that size
    Insets insets;
    bool page = false;     // a browser page on a touch screen (else a phone platform when pixelsPerPoint > 1)
};

engine::Device::Insets InsetsOf(const ScreenSize& s) {
    const float k = s.pixelsPerPoint;
    switch (s.insets) {
        case Insets::None: return {};
        case Insets::Notch: return s.height >= s.width ? engine::Device::Insets{0, 47 * k, 0, 34 * k} : engine::Device::Insets{47 * k, 0, 47 * k, 21 * k};
        case Insets::HomeBar: return {0, 24 * k, 0, 20 * k};
    }
    return {};
}

struct Layout {
    ScreenSize size;
    engine::SystemLanguage language;
};

std::string LayoutName(const ::testing::TestParamInfo<Layout>& info) {
    return std::string(info.param.size.name) + (info.param.language == engine::SystemLanguage::Japanese ? "_ja" : "_en");
}

struct Element {
    std::string path;
    Rect rect;           // what it covers on screen (a label's lines, a button's background), clipped by masks
    bool text = false;
    std::string shown;   // a label's text
    bool button = false;
    bool fill = false;   // a background under the unsafe edges too (not checked, but under others)
    bool plain = false;  // of one colour (no texture): its colour is what a label on it stands out from
    engine::Color color; // as drawn, with the alpha of its groups
    float fontPoints = 0;  // a label's em size on screen, points
    engine::SceneObject* parent = nullptr;
};

// The keys of every text table: a label showing one has a key its language's table lacks.
const std::set<std::string>& TableKeys() {
    static const std::set<std::string> keys = [] {
        std::set<std::string> out;
        for (const char* language : {"English", "Japanese"}) {
            std::string text;
            std::map<std::string, std::string, std::less<>> table;
            std::string duplicate;
            if (engine::ReadTextFile(std::string(STRIKE_CONTENT_DIR) + "/resources/Text/TextQMV07_" + language + ".txt", text))
                BaseSystem::LocalizeTextManager::ParseTable(text, table, duplicate);
            for (const auto& entry : table) out.insert(entry.first);
        }
        return out;
    }();
    return keys;
}

float Alpha(engine::SceneObject* o) {
    float a = 1.0f;
    for (engine::Transform* t = o->transform(); t; t = t->parent())
        if (auto* group = t->sceneObject()->GetComponent<engine::CanvasGroup>()) a *= group->alpha();
    if (auto* g = o->GetComponent<engine::Graphic>()) a *= g->color().a;
    return a;
}

Rect Intersect(Rect a, Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The lines of a label as laid out in its rectangle, in screen pixels; `fits` tells whether they
// stay inside the rectangle.
Rect TextInk(engine::Text* text, bool& fits) {
    engine::RectTransform* rt = text->rectTransform();
    const Rect local = rt->rect();
    const Rect world = rt->worldRect();
    std::vector<uint32_t> cps;
    std::vector<engine::Text::Line> lines;
    text->LayoutLines(text->m_wrap ? local.width : 0.0f, cps, lines);
    float width = 0;
    for (const auto& l : lines) width = std::max(width, l.width);
    const float height = static_cast<float>(lines.size()) * text->font()->LineHeight(static_cast<float>(text->fontSize())) *
                         text->m_lineSpacing;
    fits = width <= local.width + SLACK && height <= local.height + SLACK;
    const float sx = local.width > 0 ? world.width / local.width : 1.0f;
    const float sy = local.height > 0 ? world.height / local.height : 1.0f;
    const float x = (local.width - width) * engine::AnchorX(text->m_alignment);
    const float y = (local.height - height) * engine::AnchorY(text->m_alignment);  // from the bottom
    return {world.x + x * sx, world.y + y * sy, width * sx, height * sy};
}

// The visible labels, buttons and pictures under an object, in drawing order; only masks hide
// anything (a part off the screen counts, and fails the safe-area check).
void Collect(engine::SceneObject* o, Rect clip, float pixelsPerPoint, std::vector<Element>& out, bool underFill) {
    if (!o->activeInHierarchy()) return;
    if (auto* mask = o->GetComponent<engine::RectMask2D>()) clip = Intersect(clip, mask->clipRect());
    const bool fill = underFill || o->GetComponent<engine::ScreenFill>();
    auto* graphic = o->GetComponent<engine::Graphic>();
    if (graphic && graphic->enabled() && graphic->rectTransform() && Alpha(o) > 0.01f) {
        Element e;
        e.path = o->path();
        e.parent = o->transform()->parent() ? o->transform()->parent()->sceneObject() : nullptr;
        e.button = o->GetComponent<ShellButton>() != nullptr;
        e.fill = fill;
        e.color = graphic->color();
        e.color.a = Alpha(o);
        auto* image = o->GetComponent<engine::Image>();
        e.plain = image && image->m_texture.empty() && !image->texture();
        auto* text = o->GetComponent<engine::Text>();
        e.text = text != nullptr;
        if (text) e.shown = text->text();
        bool fits = true;
        if (text && !text->text().empty() && text->font()) {
            e.rect = TextInk(text, fits);
            const Rect local = text->rectTransform()->rect();
            const float scale = local.height > 0 ? text->rectTransform()->worldRect().height / local.height : 1.0f;
            e.fontPoints = static_cast<float>(text->fontSize()) * scale / pixelsPerPoint;
            EXPECT_TRUE(fits) << e.path << " \"" << text->text() << "\" does not fit its rectangle";
            const auto* texts = BaseSystem::LocalizeTextManager::Instance();
            const std::optional<std::string> shown = texts ? texts->Get(text->text()) : std::nullopt;
            EXPECT_FALSE(TableKeys().count(text->text()) && shown != text->text())
                << e.path << " shows the key \"" << text->text() << "\", not its text (missing from this language's table?)";
            EXPECT_FALSE(std::regex_search(text->text(), std::regex("\\{[0-9]+\\}"))) << e.path << " \"" << text->text() << "\" was not filled in";
        } else if (!text) {
            e.rect = graphic->rectTransform()->worldRect();
        }
        e.rect = Intersect(e.rect, clip);
        if (e.rect.width > SLACK && e.rect.height > SLACK) out.push_back(e);
    }
    for (int i = 0; i < o->transform()->childCount(); ++i)
        Collect(o->transform()->GetChild(i)->sceneObject(), clip, pixelsPerPoint, out, fill);
}

float Luminance(const engine::Color& c) {
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

engine::Color Over(const engine::Color& top, const engine::Color& below) {
    const float a = top.a;
    return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a), 1.0f};
}

// The contrast of each label against what is drawn under the middle of its lines, where that is
// plain colour all the way down to an opaque rectangle; a label over the stadium or a picture is
// not judged here (the prompts' own test reads their pixels).
void CheckContrast(const std::vector<Element>& elements) {
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element& label = elements[i];
        if (!label.text || label.fontPoints <= 0) continue;
        const Vector2 middle{label.rect.x + label.rect.width * 0.5f, label.rect.y + label.rect.height * 0.5f};
        std::vector<const Element*> under;  // top first
        for (size_t j = i; j-- > 0;) {
            const Element& e = elements[j];
            if (e.text || e.color.a <= 0.01f) continue;
            if (middle.x < e.rect.x || middle.x > e.rect.xMax() || middle.y < e.rect.y || middle.y > e.rect.yMax()) continue;
            under.push_back(&e);
            if (!e.plain || e.color.a >= 0.99f) break;
        }
        if (under.empty() || !under.back()->plain || under.back()->color.a < 0.99f) continue;
        engine::Color background = under.back()->color;
        for (size_t k = under.size() - 1; k-- > 0;) background = Over(under[k]->color, background);
        const float lighter = std::max(Luminance(Over(label.color, background)), Luminance(background));
        const float darker = std::min(Luminance(Over(label.color, background)), Luminance(background));
        const float ratio = (lighter + 0.05f) / (darker + 0.05f);
        const float needed = label.fontPoints >= LARGE_TEXT_POINTS ? MIN_CONTRAST_LARGE : MIN_CONTRAST;
        EXPECT_GE(ratio, needed) << label.path << " (" << label.fontPoints << " points) stands out " << ratio
                                 << ":1 from its background " << under.back()->path;
    }
}

class ScreenLayout : public ::testing::TestWithParam<Layout> {
protected:
    static const ScreenSize& Size() { return GetParam().size; }
    ShippedGame::Options Options(const char* scene, int stage = 0) const {
        const ScreenSize& s = Size();
        return {.stage = stage, .screen = {static_cast<float>(s.width), static_cast<float>(s.height)}, .scene = scene};
    }
    void Prepare(ShippedGame& game) const {
        ASSERT_TRUE(game.ok()) << game.error();
        game.device().SetPixelsPerPoint(Size().pixelsPerPoint);
        game.device().SetPlatform(Size().pixelsPerPoint > 1 && !Size().page ? engine::PlatformKind::Android : engine::PlatformKind::Desktop);
        game.device().SetTouchPage(Size().page);
        game.device().SetLanguage(GetParam().language);  // read when the text table is set up, on the first frame
        game.device().SetSafeAreaInsets(InsetsOf(Size()));
    }
    static bool Sideways() { return TurnUpright::instance() && TurnUpright::instance()->shown(); }

    /// Steps until the screen-wide fade between scenes is clear.
    static void WaitForTheFade(ShippedGame& game) {
        engine::SceneObject* fade = engine::SceneObject::Find("BaseSystem/SystemCanvas/Fade");
        game.StepUntil([&] { return !fade || !fade->activeInHierarchy() || Alpha(fade) <= 0.01f; }, 120);
    }

    /// Checks every canvas on screen now; `screen` names it in failures. The labels on screen are
    /// added to `shown` when given.
    void CheckScreen(ShippedGame& game, const std::string& screenName, std::vector<std::string>* shown = nullptr) const {
        SCOPED_TRACE(screenName + " at " + LayoutName({GetParam(), 0}));
        const ScreenSize& s = Size();
        ASSERT_FALSE(TableKeys().empty()) << "the text tables could not be read";
        const Rect whole{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
        const Rect safe = game.device().state().safeArea;
        std::vector<engine::Canvas*> canvases;
        engine::Canvas::GetCanvasesSorted(canvases);
        // Turned sideways, a phone shows the notice over everything: that is the screen then.
        TurnUpright* turn = TurnUpright::instance();
        ASSERT_NE(turn, nullptr);
        const bool sideways = TurnUpright::Needed({whole.width, whole.height}, s.pixelsPerPoint, game.device().state().handheld());
        EXPECT_EQ(turn->shown(), sideways);
        if (sideways) canvases = {turn->sceneObject()->GetComponent<engine::Canvas>()};
        std::vector<Element> elements;
        const Rect unclipped{-1e6f, -1e6f, 2e6f, 2e6f};
        for (engine::Canvas* c : canvases) Collect(c->sceneObject(), unclipped, s.pixelsPerPoint, elements, false);
        CheckContrast(elements);
        std::erase_if(elements, [](const Element& e) { return e.fill; });
        if (shown)
            for (const Element& e : elements)
                if (e.text) shown->push_back(e.shown);
        ASSERT_FALSE(elements.empty()) << "nothing on screen";
        for (const Element& e : elements) {
            EXPECT_TRUE(e.rect.x >= safe.x - SLACK && e.rect.y >= safe.y - SLACK && e.rect.xMax() <= safe.xMax() + SLACK &&
                        e.rect.yMax() <= safe.yMax() + SLACK)
                << e.path << " (" << e.rect.x << ", " << e.rect.y << ", " << e.rect.width << " x " << e.rect.height
                << ") leaves the safe area (" << safe.x << ", " << safe.y << ", " << safe.width << " x " << safe.height << ")";
            if (e.button) {
                const float points = std::min(e.rect.width, e.rect.height) / s.pixelsPerPoint;
                EXPECT_GE(points + 0.01f, MIN_TARGET_POINTS) << e.path << " is a touch target of " << points << " points";
            }
        }
        for (size_t i = 0; i < elements.size(); ++i)
            for (size_t j = i + 1; j < elements.size(); ++j) {
                const Element& a = elements[i];
                const Element& b = elements[j];
                if (a.parent != b.parent || !(a.text || a.button) || !(b.text || b.button)) continue;
                const Rect o = Intersect(a.rect, b.rect);
                EXPECT_FALSE(o.width > SLACK && o.height > SLACK) << a.path << " overlaps " << b.path;
            }
    }
};

TEST_P(ScreenLayout, TheShellScreensHold) {
    for (const char* scene : {"Logo", "Title", "StageSelect", "Settings"}) {
        ShippedGame game(Options(scene));
        Prepare(game);
        game.Step(std::string(scene) == "Logo" ? 45 : 3);  // the logo has faded in
        WaitForTheFade(game);
        CheckScreen(game, scene);
        if (Sideways()) continue;  // the notice takes every touch
        if (std::string(scene) == "Title") {
            game.device().InjectBack();
            game.Step(3);
            auto* title = FindComponent<TitleScreen>(game, "TitleScreen");
            ASSERT_TRUE(title && title->isAskingToQuit());
            CheckScreen(game, "the title's quit question");
        } else if (std::string(scene) == "StageSelect") {
            auto* select = FindComponent<StageSelect>(game, "StageSelect");
            ASSERT_NE(select, nullptr);
            TapButton(game, select->tile(1));  // locked on a fresh save
            game.Step(30);
            ASSERT_TRUE(select->lockedHint() && select->lockedHint()->sceneObject()->activeInHierarchy());
            CheckScreen(game, "stage select's locked-stage line");
        }
    }
}

TEST_P(ScreenLayout, ThePlayScreensHold) {
    {
        ShippedGame game(Options("Game"));
        Prepare(game);
        ASSERT_TRUE(game.StartPlay()) << game.error();
        WaitForTheFade(game);
        CheckScreen(game, "play HUD");
        ASSERT_NE(PlayShell::instance(), nullptr);
        EXPECT_EQ(PlayShell::instance()->isPaused(), TurnUpright::instance()->shown()) << "sideways, play waits";
        PlayShell::instance()->Pause();
        game.Step(2);
        CheckScreen(game, "pause");
        PlayShell::instance()->Resume();
        game.Step(2);
        auto* loss = FindComponent<GameOverControl>(game, "Canvas/GameOver");
        ASSERT_NE(loss, nullptr);
        loss->GameOver(LossCause::DefenderWonBall, "3");
        game.Step(120);
        CheckScreen(game, "game over");
    }
    // The last stage's clear, then the final screen its Next leads to.
    ShippedGame game(Options("Game", ShippedGame::ShippedStages().back()));
    Prepare(game);
    ASSERT_TRUE(game.StartPlay()) << game.error();
    game.game()->Goal();
    if (Sideways()) {  // the goal waits with the rest of play
        game.Step(60);
        CheckScreen(game, "clear");
        return;
    }
    GameClearControl* clear = nullptr;
    ASSERT_TRUE(game.StepUntil([&] {
        clear = FindComponent<GameClearControl>(game, "Canvas/GameClear");
        return clear && clear->isShowingResults();
    }, 600));
    game.Step(180);  // the stars are revealed
    std::vector<std::string> shown;
    CheckScreen(game, "clear", &shown);
    const std::string stage = ShellUi::TrFormat("STAGE_NUMBER", {std::to_string(ShippedGame::ShippedStages().back() + 1)});
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [&](const std::string& t) { return t.find(stage) != std::string::npos; }), 1)
        << "the clear screen names the stage (\"" << stage << "\") once";
    TapButton(game, clear->nextButton());
    game.Step(30);
    ASSERT_TRUE(clear->isShowingEnding());
    CheckScreen(game, "final screen");
}

std::vector<Layout> Layouts() {
    const ScreenSize sizes[] = {
        // Phones upright, 16:9 to 21:9.
        {"720x1280", 720, 1280, 2.0f, Insets::None},
        {"640x1136", 640, 1136, 2.0f, Insets::None},
        {"1080x2400", 1080, 2400, 2.75f, Insets::None},
        {"1080x2400_notch", 1080, 2400, 2.75f, Insets::Notch},
        {"1170x2532", 1170, 2532, 3.0f, Insets::None},
        {"1170x2532_notch", 1170, 2532, 3.0f, Insets::Notch},
        {"1284x2778_notch", 1284, 2778, 3.0f, Insets::Notch},
        {"1080x2520_notch", 1080, 2520, 2.75f, Insets::Notch},
        // Tablets, both ways.
        {"1536x2048", 1536, 2048, 2.0f, Insets::None},
        {"1536x2048_homebar", 1536, 2048, 2.0f, Insets::HomeBar},
        {"2048x1536", 2048, 1536, 2.0f, Insets::None},
        {"2732x2048", 2732, 2048, 2.0f, Insets::None},
        {"2732x2048_homebar", 2732, 2048, 2.0f, Insets::HomeBar},
        {"3540x2460", 3540, 2460, 3.0f, Insets::None},  // an 820 x 1180 point tablet at ratio 3, turned
        // Phones turned sideways (the notice to turn upright).
        {"2400x1080", 2400, 1080, 2.75f, Insets::None},
        {"2400x1080_notch", 2400, 1080, 2.75f, Insets::Notch},
        {"2532x1170_notch", 2532, 1170, 3.0f, Insets::Notch},
        // Browser pages on touch screens: a phone turned sideways, a tablet turned.
        {"page_2532x1170", 2532, 1170, 3.0f, Insets::None, true},
        {"page_2360x1640", 2360, 1640, 2.0f, Insets::None, true},
        // Desktop windows and laptops.
        {"1280x720", 1280, 720, 1.0f, Insets::None},
        {"3840x2160", 3840, 2160, 2.0f, Insets::None},
    };
    std::vector<Layout> out;
    for (engine::SystemLanguage language : {engine::SystemLanguage::English, engine::SystemLanguage::Japanese})
        for (const ScreenSize& s : sizes) out.push_back({s, language});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayout, ::testing::ValuesIn(Layouts()), LayoutName);

}  // namespace
}  // namespace strike::test
