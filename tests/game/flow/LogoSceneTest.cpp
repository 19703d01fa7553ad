// The logo scene from its scene file: transparent logos at creation, the fade in / hold / fade out
// timeline in game time with exact end alphas, and the hand-over to the game scene.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "frame/SetLocalize.h"
#include "game/flow/LogoScene.h"
#include "game/flow/SceneFlowTypes.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace strike::test {
namespace {

class LogoSceneTest : public EngineFixture {
protected:
    LogoSceneTest() {
        std::string error;
        EXPECT_TRUE(ProjectSettings::Load(SceneFiles::ContentPath("project.json"), error)) << error;
        RegisterRenderTypes();
        RegisterUiTypes();
        RegisterLocalizeTypes();
        RegisterSceneFlowTypes();
        m_scenes->RegisterDocument("Title", Json{{"objects", Json::array()}});
    }
    void Load() {
        ASSERT_TRUE(m_scenes->LoadSceneNow("Logo", false));
        SceneObject* o = SceneObject::Find("LogoScene");
        ASSERT_NE(o, nullptr);
        m_logo = o->GetComponent<Logo::LogoScene>();
        ASSERT_NE(m_logo, nullptr);
        ASSERT_EQ(m_logo->m_images.size(), 5u);
        for (auto& image : m_logo->m_images) ASSERT_NE(image.get(), nullptr);
    }
    /// Alpha shared by the logo images (they fade together).
    float Alpha() const {
        float a = m_logo->m_images[0]->color().a;
        for (auto& image : m_logo->m_images) EXPECT_EQ(image->color().a, a);
        return a;
    }
    struct Sample {
        float alpha;
        double gameTime;
    };
    /// Frames of `step` seconds until "Title" replaces the logo scene; the alpha after each frame.
    std::vector<Sample> RunToGame(float step, int maxFrames = 2000) {
        std::vector<Sample> samples;
        for (int i = 0; i < maxFrames && !m_scenes->FindScene("Title"); ++i) {
            Step(1, step);
            if (m_scenes->FindScene("Title")) break;
            samples.push_back({Alpha(), m_engine->clock().gameTime()});
        }
        return samples;
    }
    Logo::LogoScene* m_logo = nullptr;
};

TEST_F(LogoSceneTest, LogosAreTransparentAtCreationBeforeAnyFrame) {
    Load();
    EXPECT_EQ(Alpha(), 0.0f);
    // Colour channels are the images' own; only alpha was touched.
    Color inner = m_logo->m_images[1]->color();
    EXPECT_FLOAT_EQ(inner.g, 0.16f);
}

TEST_F(LogoSceneTest, ShowsTheGamesNameAndItsBallMark) {
    Load();
    bool name = false, mark = false;
    for (auto& graphic : m_logo->m_images) {
        if (auto* text = dynamic_cast<Text*>(graphic.get())) name = name || text->text() == "STRIKELINE";
        if (auto* image = dynamic_cast<Image*>(graphic.get())) mark = mark || image->m_texture == "textures/ball_icon.png";
    }
    EXPECT_TRUE(name) << "no fading label carries the game's name";
    EXPECT_TRUE(mark) << "no fading image carries the ball mark";
}

TEST_F(LogoSceneTest, FadeInHoldFadeOutThenGameOnExactFrames) {
    Load();
    // Quarter-second frames are exact in binary, so every step of the timeline is known.
    std::vector<Sample> s = RunToGame(0.25f);
    const std::vector<float> expected = {
        0.0f, 0.25f, 0.5f, 0.75f, 1.0f,                  // fade in: t = 0 .. 1.0 (inclusive)
        1.0f,                                           // fade-in end frame, the hold starts
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,                // 3 s hold at 4 frames a second
        1.0f, 0.75f, 0.5f, 0.25f, 0.0f,                 // fade out: t = 0 .. 1.0
    };
    ASSERT_EQ(s.size(), expected.size());
    for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i].alpha, expected[i]) << "frame " << i + 1;
    // The frame after the fade-out's span ends it at 0 and requests "Title"; it is in at that frame's end.
    EXPECT_NE(m_scenes->FindScene("Title"), nullptr);
    EXPECT_EQ(m_scenes->FindScene("Logo"), nullptr);
    EXPECT_EQ(SceneObject::Find("LogoScene"), nullptr);
}

class LogoOvershoot : public LogoSceneTest, public ::testing::WithParamInterface<float> {};

TEST_P(LogoOvershoot, FadesEndOnExactAlphasWhenTheLastFrameOvershoots) {
    Load();
    const float step = GetParam();
    std::vector<Sample> s = RunToGame(step);
    ASSERT_FALSE(s.empty());
    ASSERT_NE(m_scenes->FindScene("Title"), nullptr) << "the sequence never handed over";
    // The images are at exactly 1 for the whole hold, and nothing leaves the 0..1 range.
    size_t firstFull = 0;
    while (firstFull < s.size() && s[firstFull].alpha != 1.0f) ++firstFull;
    ASSERT_LT(firstFull, s.size()) << "the fade-in never reached exactly 1";
    size_t lastFull = firstFull;
    while (lastFull + 1 < s.size() && s[lastFull + 1].alpha == 1.0f) ++lastFull;
    EXPECT_GE(s[lastFull].gameTime - s[firstFull].gameTime, Logo::LogoScene::WAIT_TIME - 1e-4);
    for (size_t i = 0; i < s.size(); ++i) {
        EXPECT_GE(s[i].alpha, 0.0f);
        EXPECT_LE(s[i].alpha, 1.0f);
        if (i > 0 && i <= firstFull) {
            EXPECT_GE(s[i].alpha, s[i - 1].alpha) << "fade in goes up";
        }
        if (i > lastFull) {
            EXPECT_LE(s[i].alpha, s[i - 1].alpha) << "fade out goes down";
        }
    }
    EXPECT_LT(s.back().alpha, 1.0f) << "the fade-out ran before the hand-over";
    // About 5 s in all: each fade ends on the first frame after its span.
    EXPECT_GE(m_engine->clock().gameTime(), 5.0 - 1e-4);
    EXPECT_LE(m_engine->clock().gameTime(), 5.0 + 4 * step);
}

INSTANTIATE_TEST_SUITE_P(Steps, LogoOvershoot, ::testing::Values(0.3f, 1.0f / 60.0f, 0.07f));

// One fade on its own (the sequence stopped), so its last frame can be seen: it ends on the first
// frame after its span with exactly the end alpha, in both directions.
struct FadeCase {
    float start, end, step;
    int frames;  ///< frames up to and including the one that ends the fade
};
class LogoFade : public LogoSceneTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(LogoFade, EndsOnTheFirstFrameAfterItsSpanWithTheExactEndAlpha) {
    const FadeCase c = GetParam();
    Load();
    Step(1, c.step);
    m_logo->StopAllTasks();
    m_logo->SetImagesAlpha(0.5f);
    TaskHandle fade = m_logo->StartTask(m_logo->CoFadeImages(c.start, c.end, Logo::LogoScene::FADE_TIME));
    EXPECT_EQ(Alpha(), c.start);  // first step at once, t = 0
    int frames = 1;
    while (fade.IsRunning() && frames < 100) {
        const float before = Alpha();
        Step(1, c.step);
        ++frames;
        if (fade.IsRunning()) {
            EXPECT_NE(Alpha(), c.end) << "frame " << frames << ": the end alpha comes only with the end";
            EXPECT_EQ(Alpha() > before, c.end > c.start);
        }
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(Alpha(), c.end);
}

INSTANTIATE_TEST_SUITE_P(Overshoot, LogoFade,
                         ::testing::Values(FadeCase{0, 1, 0.3f, 5},    // t = 0, .3, .6, .9, then 1.2 > 1
                                           FadeCase{1, 0, 0.3f, 5},
                                           FadeCase{1, 0, 0.32f, 5})); // t = 0, .32, .64, .96, then 1.28

TEST_F(LogoSceneTest, TimelineRunsInGameTime) {
    Load();
    m_engine->clock().SetTimeScale(0.5f);
    Step(1, 0.25f);  // the fade starts: t = 0
    Step(1, 0.25f);  // t = 0.125 of game time
    EXPECT_EQ(Alpha(), 0.125f);
}

}  // namespace
}  // namespace strike::test
