// Every text the shipped game shows stands out from whatever is drawn behind it: the HUD over the
// sky and the pitch, the game-over screen over the darkened game, and the clear screen over the
// goal and its white net after a real goal.
//
// A label is found in the drawn image by drawing the frame once without it and once with it; its
// fill is the changed pixels of the label's own colour, and the fill's edge those fill pixels next
// to a pixel that is not fill. It reads when nearly every edge pixel has, within a few pixels, a
// pixel of clearly different brightness (its outline, its backing, or a dark enough background).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/ball/CameraControl.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/hud/BlinkImage.h"
#include "game/shell/GameClearControl.h"
#include "tests/support/ShippedGame.h"

namespace strike::test {
namespace {

constexpr int NEIGHBOURHOOD = 4;       // pixels around a fill pixel searched for contrast
constexpr float CONTRAST = 0.4f;       // brightness difference that counts as contrast
constexpr float READABLE_SHARE = 0.9f; // share of fill pixels that must have it

float Luma(const uint8_t* p) { return (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f; }

struct Readability {
    int edge = 0;          // pixels on the edge of the label's fill
    float contrasted = 0;  // share of them with contrast nearby
};

Readability Measure(ShippedGame& game, engine::Text* label) {
    if (auto* blink = label->sceneObject()->GetComponent<BlinkImage>()) blink->BlinkEnd();
    engine::Color c = label->color();
    const int w = static_cast<int>(game.screen().x), h = static_cast<int>(game.screen().y);
    label->SetColor({c.r, c.g, c.b, 0.0f});
    game.Step();
    const std::vector<uint8_t> without = game.Pixels();
    label->SetColor({c.r, c.g, c.b, 1.0f});
    game.Step();
    const std::vector<uint8_t> with = game.Pixels();
    const engine::Rect r = label->rectTransform()->worldRect();
    const int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(w, static_cast<int>(r.x + r.width));
    const int y0 = std::max(0, h - static_cast<int>(r.y + r.height)), y1 = std::min(h, h - static_cast<int>(r.y));
    Readability out;
    int contrasted = 0;
    auto at = [&](const std::vector<uint8_t>& img, int x, int y) { return &img[(static_cast<size_t>(y) * w + x) * 4]; };
    auto isFill = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        const uint8_t* p = at(with, x, y);
        const uint8_t* q = at(without, x, y);
        const bool changed = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
        return changed && std::fabs(p[0] / 255.0f - c.r) < 0.15f && std::fabs(p[1] / 255.0f - c.g) < 0.15f &&
               std::fabs(p[2] / 255.0f - c.b) < 0.15f;
    };
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (!isFill(x, y) || (isFill(x - 1, y) && isFill(x + 1, y) && isFill(x, y - 1) && isFill(x, y + 1))) continue;
            ++out.edge;
            const float luma = Luma(at(with, x, y));
            bool found = false;
            for (int dy = -NEIGHBOURHOOD; dy <= NEIGHBOURHOOD && !found; ++dy)
                for (int dx = -NEIGHBOURHOOD; dx <= NEIGHBOURHOOD && !found; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    found = std::fabs(Luma(at(with, nx, ny)) - luma) > CONTRAST;
                }
            contrasted += found;
        }
    out.contrasted = out.edge ? static_cast<float>(contrasted) / static_cast<float>(out.edge) : 0.0f;
    return out;
}

void ExpectReadable(ShippedGame& game, const char* path) {
    SCOPED_TRACE(path);
    engine::SceneObject* o = game.Find(path);
    ASSERT_NE(o, nullptr);
    engine::Text* label = o->GetComponent<engine::Text>();
    ASSERT_NE(label, nullptr);
    const Readability r = Measure(game, label);
    EXPECT_GT(r.edge, 100) << "the label was not found on screen";
    EXPECT_GT(r.contrasted, READABLE_SHARE);
    if (const char* dir = std::getenv("STRIKE_TEST_SHOTS")) {
        std::string name = path;
        for (char& ch : name) ch = ch == '/' ? '_' : ch;
        game.SavePng(std::string(dir) + "/prompt_" + name + ".png");
    }
}

TEST(ShippedPrompts, TheHudReadsOverTheSkyAndThePitch) {
    ShippedGame game({.stage = 0, .render = true});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    for (const char* path : {"Canvas/StageLabel", "Canvas/PowerGauge/Label", "Canvas/StartPrompt/Text", "Canvas/StartPrompt/Sub"})
        ExpectReadable(game, path);
}

TEST(ShippedPrompts, TheGameOverScreenReads) {
    ShippedGame game({.stage = 0, .render = true});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    game.SetDrawing(false);
    game.game()->GameOver();
    game.Step(150);  // background, text slide, the wait, the prompt blinking
    game.SetDrawing(true);
    for (const char* path : {"Canvas/GameOver/Title", "Canvas/GameOver/Title/Sub", "Canvas/GameOver/Retry"}) ExpectReadable(game, path);
}

TEST(ShippedPrompts, TheClearScreenReadsOverTheGoalAndItsNet) {
    ShippedGame game({.stage = 0, .render = true});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    game.SetDrawing(false);
    game.SetAutoplay(true);
    ASSERT_TRUE(game.StepUntil([&] { return game.game()->isGoal(); }, 1500)) << "the autoplayer did not score on stage 0";
    game.SetAutoplay(false);
    auto* clear = dynamic_cast<GameClearControl*>(game.game()->m_gameClear.get());
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return clear->isShowingResults(); }, 400));
    game.Step(10);
    game.SetDrawing(true);
    for (const char* path : {"Canvas/GameClear/Goal", "Canvas/GameClear/Results/Panel/Stage", "Canvas/GameClear/Results/Panel/Next/NextLabel"})
        ExpectReadable(game, path);
    // The worst backdrop for white and yellow text, the colour of the net: the camera turned to
    // an empty sky cleared to white.
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    CameraControl::instance()->EndAction();
    camera->m_clearColor = {1, 1, 1, 1};
    CameraControl::instance()->transform()->SetRotation(engine::Quaternion::LookRotation(engine::Vector3::Up(), engine::Vector3::Back()));
    for (const char* path : {"Canvas/GameClear/Goal", "Canvas/GameClear/Results/Panel/Stage", "Canvas/GameClear/Results/Panel/Next/NextLabel"})
        ExpectReadable(game, path);
}

}  // namespace
}  // namespace strike::test
