// Every screen of the shipped game at phone, tablet and desktop sizes from 4:3 to 21:9, portrait
// and landscape, with and without a notch's safe-area insets: logo, title, stage select,
// settings, the play HUD, pause, game over and the clear screen. For each visible label, button
// and picture: it lies inside the safe area, no two sibling labels or buttons overlap, every label
// fits its rectangle, and every button is at least 44 points each way. A phone turned sideways
// shows only the notice asking to turn it upright, and play is paused meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenFill.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "game/ball/LossCause.h"
#include "game/flow/GameOverControl.h"
#include "game/shell/PlayShell.h"
#include "game/shell/TurnUpright.h"
#include "tests/support/ShellSteps.h"

using engine::Rect;
using engine::Vector2;

namespace strike::test {
namespace {

constexpr float MIN_TARGET_POINTS = 44.0f;
constexpr float SLACK = 1.0f;  // pixels of rounding allowed at every edge

struct ScreenSize {
    const char* name;
    int width, height;
    float pixelsPerPoint;  // the device pixel ratio of a typical device of that size
    bool notch;            // with the safe-area insets of a notched phone, in its orientation
};

// A notched phone (the tall ones) keeps 47 points clear at its top and 34 at its bottom in
// portrait; turned, 47 at each side and 21 at the bottom.
engine::Device::Insets NotchInsets(const ScreenSize& s) {
    const float k = s.pixelsPerPoint;
    if (s.height >= s.width) return {0, 47 * k, 0, 34 * k};
    return {47 * k, 0, 47 * k, 21 * k};
}

struct Element {
    std::string path;
    Rect rect;           // what it covers on screen (a label's lines, a button's background), clipped by masks
    bool text = false;
    bool button = false;
    engine::SceneObject* parent = nullptr;
};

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

// The visible labels, buttons and pictures under an object; only masks hide anything (a part off
// the screen counts, and fails the safe-area check).
void Collect(engine::SceneObject* o, Rect clip, std::vector<Element>& out, bool underFill) {
    if (!o->activeInHierarchy()) return;
    if (auto* mask = o->GetComponent<engine::RectMask2D>()) clip = Intersect(clip, mask->clipRect());
    const bool fill = underFill || o->GetComponent<engine::ScreenFill>();
    auto* graphic = o->GetComponent<engine::Graphic>();
    if (graphic && !fill && graphic->rectTransform() && Alpha(o) > 0.01f) {
        Element e;
        e.path = o->path();
        e.parent = o->transform()->parent() ? o->transform()->parent()->sceneObject() : nullptr;
        e.button = o->GetComponent<ShellButton>() != nullptr;
        auto* text = o->GetComponent<engine::Text>();
        e.text = text != nullptr;
        bool fits = true;
        if (text && !text->text().empty() && text->font()) {
            e.rect = TextInk(text, fits);
            EXPECT_TRUE(fits) << e.path << " \"" << text->text() << "\" does not fit its rectangle";
        } else if (!text) {
            e.rect = graphic->rectTransform()->worldRect();
        }
        e.rect = Intersect(e.rect, clip);
        if (e.rect.width > SLACK && e.rect.height > SLACK) out.push_back(e);
    }
    for (int i = 0; i < o->transform()->childCount(); ++i) Collect(o->transform()->GetChild(i)->sceneObject(), clip, out, fill);
}

class ScreenLayout : public ::testing::TestWithParam<ScreenSize> {
protected:
    ShippedGame::Options Options(const char* scene) const {
        const ScreenSize& s = GetParam();
        return {.screen = {static_cast<float>(s.width), static_cast<float>(s.height)}, .scene = scene};
    }
    void Prepare(ShippedGame& game) const {
        ASSERT_TRUE(game.ok()) << game.error();
        game.device().SetPixelsPerPoint(GetParam().pixelsPerPoint);
        game.device().SetPlatform(GetParam().pixelsPerPoint > 1 ? engine::PlatformKind::Android : engine::PlatformKind::Desktop);
        if (GetParam().notch) game.device().SetSafeAreaInsets(NotchInsets(GetParam()));
    }

    /// Steps until the screen-wide fade between scenes is clear.
    static void WaitForTheFade(ShippedGame& game) {
        engine::SceneObject* fade = engine::SceneObject::Find("BaseSystem/SystemCanvas/Fade");
        game.StepUntil([&] { return !fade || !fade->activeInHierarchy() || Alpha(fade) <= 0.01f; }, 120);
    }

    /// Checks every canvas on screen now; `screen` names it in failures.
    void CheckScreen(ShippedGame& game, const std::string& screenName) const {
        SCOPED_TRACE(screenName + " at " + GetParam().name);
        const ScreenSize& s = GetParam();
        const Rect whole{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
        const Rect safe = game.device().state().safeArea;
        std::vector<engine::Canvas*> canvases;
        engine::Canvas::GetCanvasesSorted(canvases);
        // Turned sideways, a phone shows the notice over everything: that is the screen then.
        TurnUpright* turn = TurnUpright::instance();
        ASSERT_NE(turn, nullptr);
        const bool sideways = TurnUpright::Needed({whole.width, whole.height}, s.pixelsPerPoint, game.device().state().platform);
        EXPECT_EQ(turn->shown(), sideways);
        if (sideways) canvases = {turn->sceneObject()->GetComponent<engine::Canvas>()};
        std::vector<Element> elements;
        const Rect unclipped{-1e6f, -1e6f, 2e6f, 2e6f};
        for (engine::Canvas* c : canvases) Collect(c->sceneObject(), unclipped, elements, false);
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
    ShippedGame game(Options("Game"));
    Prepare(game);
    ASSERT_TRUE(game.StartPlay()) << game.error();
    game.game()->Goal();
    if (TurnUpright::instance()->shown()) {  // sideways the goal waits with the rest of play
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
    CheckScreen(game, "clear");
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ScreenLayout,
    ::testing::Values(ScreenSize{"720x1280", 720, 1280, 2.0f, false},
                      ScreenSize{"640x1136", 640, 1136, 2.0f, false}, ScreenSize{"1080x2400", 1080, 2400, 2.75f, false},
                      ScreenSize{"1080x2400_notch", 1080, 2400, 2.75f, true}, ScreenSize{"1170x2532_notch", 1170, 2532, 3.0f, true},
                      ScreenSize{"1284x2778_notch", 1284, 2778, 3.0f, true}, ScreenSize{"1536x2048", 1536, 2048, 2.0f, false},
                      ScreenSize{"2048x1536", 2048, 1536, 2.0f, false}, ScreenSize{"2732x2048", 2732, 2048, 2.0f, false},
                      ScreenSize{"2400x1080_notch", 2400, 1080, 2.75f, true}, ScreenSize{"2532x1170_notch", 2532, 1170, 3.0f, true},
                      ScreenSize{"1280x720", 1280, 720, 1.0f, false}, ScreenSize{"3840x2160", 3840, 2160, 2.0f, false}),
    [](const ::testing::TestParamInfo<ScreenSize>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace strike::test
