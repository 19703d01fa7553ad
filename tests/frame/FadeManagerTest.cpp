// The screen fade on the system canvas: alpha over real time, at any time scale, interrupted,
// stopped, recoloured, and waited for by a caller's task.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "frame/FadeManager.h"
#include "tests/frame/FrameFixture.h"

namespace {

using BaseSystem::FadeManager;
using engine::Color;

constexpr float STEP = strike::test::STEP;

class Fade : public strike::test::FrameFixture {
protected:
    Fade() {
        StartUp();
        Step();
        m_fade = FadeManager::instance();
    }
    float alpha() const { return m_fade->fadeImage()->color().a; }
    bool shown() const { return m_fade->fadeImage()->enabled(); }
    FadeManager* m_fade = nullptr;
};

TEST_F(Fade, FadeOutOfZeroCoversAtOnce) {
    m_fade->FadeOut(0.0f);
    EXPECT_TRUE(shown());
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    EXPECT_FALSE(m_fade->IsFading());
    EXPECT_TRUE(m_fade->IsDisp());
}

TEST_F(Fade, FadeInFallsWithRealTimeAndHidesAtTheEnd) {
    m_fade->FadeOut(0.0f);
    m_fade->FadeIn(0.5f);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);  // the start alpha in the frame of the call
    EXPECT_TRUE(m_fade->IsFading());
    float previous = alpha();
    int frames = 0;
    while (m_fade->IsFading() && frames < 100) {
        Step();
        ++frames;
        EXPECT_LE(alpha(), previous);
        previous = alpha();
    }
    // 0.5 s at 1/60 s: intermediate steps at 1/60 .. 29/60, the end at the 30th or 31st frame
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 31);
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(m_fade->IsDisp());
}

class FadeTimeScale : public Fade, public ::testing::WithParamInterface<float> {};
TEST_P(FadeTimeScale, QuarterSecondFadeEndsAfterAQuarterSecondOfRealTime) {
    engine::Time::SetTimeScale(GetParam());
    double start = engine::Time::RealTime();
    m_fade->FadeOut(0.25f);
    Step();
    EXPECT_NEAR(alpha(), STEP / 0.25f, 1e-4f);  // one real interval, whatever the time scale
    ASSERT_TRUE(StepUntil([&] { return !m_fade->IsFading(); }, 60));
    double took = engine::Time::RealTime() - start;
    EXPECT_NEAR(took, 0.25, 2.5 * STEP);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    EXPECT_TRUE(shown());
}
INSTANTIATE_TEST_SUITE_P(Scales, FadeTimeScale, ::testing::Values(1.0f, 0.5f, 0.01f, 0.0f));

// Long frames (slower than the clock's longest game interval of 1/3 s) still count in full: a one
// second fade at half-second frames shows 1/60, 0.52 of the way, then ends after 1.5 s.
TEST_F(Fade, LongFramesCountTheirWholeRealInterval) {
    m_fade->FadeOut(0.0f);
    m_fade->FadeIn(1.0f);
    double start = engine::Time::RealTime();
    std::vector<float> alphas;
    while (m_fade->IsFading() && alphas.size() < 10) {
        Step(1, 0.5f);
        alphas.push_back(alpha());
    }
    ASSERT_EQ(alphas.size(), 3u);
    EXPECT_NEAR(alphas[0], 1.0f - STEP, 1e-4f);
    EXPECT_NEAR(alphas[1], 1.0f - (STEP + 0.5f), 1e-4f);
    EXPECT_FLOAT_EQ(alphas[2], 0.0f);
    EXPECT_NEAR(engine::Time::RealTime() - start, 1.5, 1e-4);
}

TEST_F(Fade, FadeInHalfWayThroughAFadeOutStartsFromFullCover) {
    m_fade->FadeOut(0.5f);
    Step(15);
    EXPECT_NEAR(alpha(), 0.5f, 0.05f);
    m_fade->FadeIn(0.5f);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    Step();
    EXPECT_NEAR(alpha(), 1.0f - STEP / 0.5f, 1e-4f);
}

TEST_F(Fade, ColourVariantChangesOnlyRedGreenBlue) {
    m_fade->FadeOut(Color::White(), 0.5f);
    EXPECT_EQ(m_fade->fadeColor(), (Color{1, 1, 1, 0}));
    Step(10);
    Color c = m_fade->fadeColor();
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 1.0f);
    EXPECT_EQ(c.b, 1.0f);
    EXPECT_GT(c.a, 0.0f);
    ASSERT_TRUE(StepUntil([&] { return !m_fade->IsFading(); }, 60));
    EXPECT_EQ(m_fade->fadeColor(), (Color{1, 1, 1, 1}));
}

TEST_F(Fade, ColourSetDuringAFadeLastsUntilItsNextStep) {
    m_fade->FadeOut(0.5f);
    Step(3);
    m_fade->SetFadeColor({1, 0, 0, 0.9f});
    EXPECT_EQ(m_fade->fadeColor().r, 1.0f);
    EXPECT_NEAR(m_fade->fadeColor().a, 3 * STEP / 0.5f, 1e-4f);  // the value's alpha is ignored
    Step();
    EXPECT_EQ(m_fade->fadeColor().r, 0.0f);  // the fade writes back its captured colour
}

TEST_F(Fade, StopLeavesThePartlyCoveredScreen) {
    m_fade->FadeOut(0.5f);
    Step(10);
    float a = alpha();
    m_fade->Stop();
    EXPECT_FALSE(m_fade->IsFading());
    Step(5);
    EXPECT_FLOAT_EQ(alpha(), a);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(m_fade->IsDisp());
    m_fade->Reset();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(m_fade->IsDisp());
    EXPECT_EQ(m_fade->fadeColor(), (Color{0, 0, 0, 0}));
}

// A caller that waits for a fade on its own object, recording the frame its wait ends.
class FadeCaller : public engine::Component {
public:
    int64_t endedFrame = -1;
    float alphaAtEnd = -1.0f;
    engine::FrameTask Co_Run(float time) {
        FadeManager* fade = FadeManager::instance();
        co_await fade->Co_FadeOut(time);
        endedFrame = engine::Time::FrameCount();
        alphaAtEnd = FadeManager::instance()->fadeColor().a;
    }
};

TEST_F(Fade, CallersWaitEndsOnlyOnceFullyCovered) {
    auto* caller = engine::SceneObject::Create("Caller")->AddComponent<FadeCaller>();
    caller->StartTask(caller->Co_Run(0.25f));
    int64_t coveredFrame = -1;
    for (int i = 0; i < 40 && caller->endedFrame < 0; ++i) {
        Step();
        if (coveredFrame < 0 && alpha() == 1.0f) coveredFrame = engine::Time::FrameCount();
    }
    ASSERT_GE(caller->endedFrame, 0);
    EXPECT_FLOAT_EQ(caller->alphaAtEnd, 1.0f);
    EXPECT_GE(caller->endedFrame, coveredFrame);
    EXPECT_LE(caller->endedFrame, coveredFrame + 1);
    EXPECT_FALSE(m_fade->IsFading());
}

TEST_F(Fade, ZeroLengthWaitedFadeEndsInTheCall) {
    auto* caller = engine::SceneObject::Create("Caller")->AddComponent<FadeCaller>();
    int64_t now = engine::Time::FrameCount();
    caller->StartTask(caller->Co_Run(0.0f));
    EXPECT_EQ(caller->endedFrame, now);
    EXPECT_FLOAT_EQ(caller->alphaAtEnd, 1.0f);
}

}  // namespace
