/*
 * Builds small HUD objects from inline documents and checks their numbers and timing on a headless
 * screen. Layout checks set the screen size first, because the gauge scales its padding with the
 * screen width. Animation checks step fixed frames and read alpha, position or rotation after
 * them. The game over test runs the whole sequence: background fade, text slide, blinking prompt,
 * then a retry by a new press.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/HeadlessDevice.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"
#include "game/shell/GameTypes.h"
#include "game/flow/GameOverControl.h"
#include "game/hud/BlinkImage.h"
#include "game/hud/GestureUI.h"
#include "game/hud/PowerGauge.h"
#include "game/hud/StretchScreen.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class HudTest : public strike::test::EngineFixture {
protected:
    void SetUp() override {
        RegisterUiTypes();
        RegisterGameTypes();
        device = std::make_unique<HeadlessDevice>(*m_engine);
    }
    // Builds the document into the active scene and returns its first root. A document that does
    // not build fails the test with its first error and gives null.
    SceneObject* Build(const char* doc) {
        auto r = SceneFiles::Build(*m_engine, m_engine->activeScene(), Json::parse(doc), "hud.json");
        EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
        return r.ok ? r.roots[0] : nullptr;
    }
    std::unique_ptr<HeadlessDevice> device;
};

TEST_F(HudTest, ScreenRatioBounds) {
    struct Case {
        float width, min, max, ratio;
    };
    // The ratio is the width over 792, so 1584 gives 2. A bound of 0 means no bound. The minimum
    // is applied first and the maximum last, so with 1.5 and 1.4 the result is 1.4.
    for (Case c : {Case{1080, 0, 0, 1080.0f / 792.0f}, Case{1080, 0, 1.2f, 1.2f}, Case{1080, 1.5f, 0, 1.5f},
                   Case{1080, 1.5f, 1.4f, 1.4f}, Case{1584, 0, 0, 2.0f}}) {
        device->SetScreenSize({c.width, 1920});
        EXPECT_NEAR(StretchScreen::CalcScreenRatio(c.min, c.max), c.ratio, 1e-5) << c.width << " " << c.min << " " << c.max;
    }
}

const char* GAUGE = R"({"objects": [{"name": "Gauge",
  "components": [{"type": "RectTransform"}, {"type": "PowerGauge", "m_paddingList": [400, 300, 200, 100, 0],
                  "m_ball": "Gauge/Icon", "m_mask": "Gauge/Mask", "m_rotateAngleMin": 0, "m_rotateAngleMax": 360}],
  "children": [{"name": "Icon", "components": [{"type": "RectTransform"}]},
               {"name": "Mask", "components": [{"type": "RectTransform"}, {"type": "RectMask2D", "m_padding": [1, 2, 3, 4]}]}]}]})";

TEST_F(HudTest, PowerGaugeClampsScalesPaddingAndSeparatesEffectLevel) {
    device->SetScreenSize({1584, 2816});
    SceneObject* g = Build(GAUGE);
    auto* gauge = g->GetComponent<PowerGauge>();
    auto* mask = g->transform()->Find("Mask")->sceneObject()->GetComponent<RectMask2D>();
    // The level is an index into the five paddings, so -3 becomes 0 and 99 becomes 4. Only the z
    // side of the mask follows it.
    gauge->SetPowerLevel(-3, true);
    EXPECT_EQ(gauge->level(), 0);
    EXPECT_FLOAT_EQ(mask->padding().z, 800.0f);  // ratio 2 × 400
    EXPECT_FLOAT_EQ(mask->padding().x, 1.0f);    // other sides kept
    EXPECT_FLOAT_EQ(mask->padding().w, 4.0f);
    gauge->SetPowerLevel(99, true);
    EXPECT_EQ(gauge->level(), 4);
    EXPECT_EQ(gauge->effectLevel(), 4);
    // With false the gauge moves to level 3 but the effect level keeps its 4, so spin and shake
    // can stay apart from the shown level.
    gauge->SetPowerLevel(3, false);
    EXPECT_EQ(gauge->level(), 3);
    EXPECT_EQ(gauge->effectLevel(), 4);
    // The range caps the ratio of 2 at 1.5, so level 1 gives 300 × 1.5 = 450.
    gauge->m_stretchRange = {0, 1.5f};
    gauge->SetPowerLevel(1, true);
    EXPECT_FLOAT_EQ(mask->padding().z, 450.0f);
}

TEST_F(HudTest, PowerGaugeSpinAndShakeByEffectLevel) {
    SceneObject* g = Build(GAUGE);
    auto* gauge = g->GetComponent<PowerGauge>();
    gauge->m_paddingList = {0, 0, 0, 0};
    // The speed divides by the number of levels, not by the top index: 360 × 2 / 4 = 180 and 360 ×
    // 3 / 4 = 270.
    EXPECT_FLOAT_EQ(gauge->SpinSpeed(2), 180.0f);  // four levels, level 2: half way
    EXPECT_FLOAT_EQ(gauge->SpinSpeed(3), 270.0f);  // the top level stays below the maximum
    struct Shake {
        int level;
        float amplitude;
    };
    // Shaking starts only above level 2, grows by 5 a level and stops at 10. Level 9 lies far
    // beyond the four paddings and still gets 10.
    for (Shake s : {Shake{0, 0}, Shake{2, 0}, Shake{3, 5}, Shake{4, 10}, Shake{9, 10}}) EXPECT_FLOAT_EQ(gauge->ShakeAmplitude(s.level), s.amplitude);

    gauge->SetPowerLevel(3, true);  // shakes by 5
    Step(30);
    Transform* icon = g->transform()->Find("Icon");
    // Only the length of the offset is checked, as its direction changes while the icon shakes.
    Vector2 p = icon->sceneObject()->GetComponent<RectTransform>()->anchoredPosition();
    EXPECT_NEAR(p.Magnitude(), 5.0f, 1e-4);

    // The icon spins clockwise on screen: its top turns toward the right.
    icon->SetLocalRotation(Quaternion::Identity());
    // The rotation was reset just before, so this one frame's turn can be measured alone: 270
    // degrees a second times the frame time.
    Step();
    EXPECT_GT(icon->up().x, 0.0f);
    EXPECT_NEAR(Vector3::Angle(icon->up(), Vector3::Up()), 270.0f * strike::test::STEP, 0.05f);
}

TEST_F(HudTest, BlinkFadesHoldsAndRepeatsWithoutHoldAtZero) {
    SceneObject* o = Build(R"({"objects": [{"name": "Prompt", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "BlinkImage", "m_image": "Prompt", "m_blinkTime": 0.5, "m_showTime": 0.5}]}]})");
    auto* blink = o->GetComponent<BlinkImage>();
    auto* image = o->GetComponent<Image>();
    EXPECT_FLOAT_EQ(image->color().a, 0.0f);
    blink->BlinkStart();
    blink->BlinkStart();
    EXPECT_EQ(m_engine->tasks().CountOf(blink), 2);  // one blink (and its fade), not two
    // Record a few cycles: a hold at 1 of about 0.5 s, and never more than one frame at 0.
    std::vector<float> alphas;
    // A cycle is a 0.5 s fade in, a 0.5 s hold and a 0.5 s fade out, so 200 frames cover about two
    // of them.
    for (int i = 0; i < 200; ++i) {
        Step();
        alphas.push_back(image->color().a);
    }
    EXPECT_NEAR(alphas[14], 0.5f, 0.05f);  // a quarter second into the first fade
    int longestAtOne = 0, longestAtZero = 0, run1 = 0, run0 = 0;
    for (float a : alphas) {
        run1 = a == 1.0f ? run1 + 1 : 0;
        run0 = a == 0.0f ? run0 + 1 : 0;
        longestAtOne = std::max(longestAtOne, run1);
        longestAtZero = std::max(longestAtZero, run0);
    }
    // Half a second is 30 frames, plus the frame on which the fade in arrives at 1.
    EXPECT_NEAR(longestAtOne, 31, 2);
    EXPECT_LE(longestAtZero, 1);
    // The first 40 frames are skipped so that the zero has to come from a fade out and not from
    // the start of the first fade in.
    EXPECT_EQ(*std::min_element(alphas.begin() + 40, alphas.end()), 0.0f);  // each fade out ends at exactly 0
    blink->BlinkEnd();
    float kept = image->color().a;
    Step(10);
    EXPECT_FLOAT_EQ(image->color().a, kept);
    EXPECT_FALSE(blink->isPlaying());
}

TEST_F(HudTest, GestureFigureEight) {
    Vector2 w{200, 100}, off{10, 20};
    struct Point {
        float t;
        Vector2 at;
    };
    for (Point p : {Point{0, off}, Point{0.125f, off + Vector2{200 / 2 * 0.70710677f, -50}}, Point{0.25f, off + Vector2{100, 0}},
                    Point{0.375f, off + Vector2{100 * 0.70710677f, 50}}, Point{0.75f, off + Vector2{-100, 0}}}) {
        // The path goes once around sideways while it goes twice up and down. At t = 0.125 x is
        // 100 × sin 45° = 70.7 and y is at its full -50, both added to the offset. The width and
        // height passed in are full extents, so each swing is half of them.
        Vector2 got = GestureUI::PositionAt(p.t, w, off);
        EXPECT_NEAR(got.x, p.at.x, 1e-3) << p.t;
        EXPECT_NEAR(got.y, p.at.y, 1e-3) << p.t;
    }
}

TEST_F(HudTest, GameOverAlphaTouchRuleAndOnlyANewPressAfterBlinkRetries) {
    SceneObject* o = Build(R"({"objects": [{"name": "Over", "components": [{"type": "RectTransform"}, {"type": "GameOverControl",
        "m_background": "Over/Background", "m_text": "Over/Text", "m_retry": "Over/Retry"}],
      "children": [{"name": "Background", "components": [{"type": "RectTransform"}, {"type": "Image", "m_raycastTarget": true}]},
                   {"name": "Text", "components": [{"type": "RectTransform", "m_anchoredPosition": [0, 0]}, {"type": "Image"}]},
                   {"name": "Retry", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "BlinkImage", "m_image": "Over/Retry"}]}]}]})");
    auto* screen = o->GetComponent<GameOverControl>();
    auto* bg = o->transform()->Find("Background")->sceneObject()->GetComponent<Image>();
    auto* text = o->transform()->Find("Text")->sceneObject();
    EXPECT_FALSE(bg->raycastTarget());  // alpha 0 at creation stops it catching touches
    EXPECT_FALSE(text->GetComponent<Image>()->enabled());
    device->QueuePointerDown({100, 100});  // a finger already down when the screen starts
    screen->GameOver();
    // A second call while the screen is already playing must not disturb the timings checked
    // below.
    screen->GameOver();
    Step(15);
    EXPECT_FALSE(bg->raycastTarget());  // unchanged: the fade never reaches exactly 1
    // The fade goes to 0.5 in half a second, so 15 frames reach 0.25. Another 16 take it just past
    // its end, where the alpha is exactly 0.5.
    EXPECT_NEAR(bg->color().a, 0.25f, 0.02f);
    Step(16);
    EXPECT_FLOAT_EQ(bg->color().a, 0.5f);
    EXPECT_TRUE(text->GetComponent<Image>()->enabled());
    float h = device->state().screenSize.y;
    EXPECT_NEAR(text->GetComponent<RectTransform>()->anchoredPosition().y, h * 0.5f, h * 0.05f);  // slides from half a screen up
    Step(31);
    EXPECT_FLOAT_EQ(text->GetComponent<RectTransform>()->anchoredPosition().y, 0.0f);
    EXPECT_TRUE(screen->isPlaying());
    // Half a second after the text has come to rest, the prompt blinks.
    auto* blink = o->transform()->Find("Retry")->sceneObject()->GetComponent<BlinkImage>();
    int frames = 0;
    // The wait is counted in frames from the text's rest and stops at 120, so a prompt that never
    // blinks fails the check below instead of hanging.
    while (!blink->isPlaying() && frames < 120) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames * strike::test::STEP, 0.5f, 2.5f * strike::test::STEP);
    Step(10);
    EXPECT_TRUE(screen->isPlaying()) << "the finger down since before the screen does not retry";
    // The finger has to lift first, so that the second pointer down counts as a new press.
    device->QueuePointerUp({100, 100});
    device->QueuePointerDown({100, 100});
    Step(2);
    EXPECT_FALSE(screen->isPlaying());  // the new press retried (no game manager here: nothing to reload)
}

}  // namespace
