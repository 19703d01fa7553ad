// The scene's pixels per point as frames run long or keep to the budget.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/SceneRatioGovernor.h"

using engine::SceneRatioGovernor;

namespace strike::test {
namespace {

constexpr float BUDGET = 1.0f / 60.0f;
constexpr float SLOW = 0.030f;  // a frame well over the budget
constexpr float HELD = BUDGET;  // a frame that keeps to it (a 60 Hz display's every frame)

/// Runs `frames` frames of `seconds` each; returns the ratios it changed to, in order.
std::vector<float> Frames(SceneRatioGovernor& g, int frames, float seconds) {
    std::vector<float> changes;
    for (int i = 0; i < frames; ++i)
        if (g.Update(seconds)) changes.push_back(g.ratio());
    return changes;
}

TEST(SceneRatioGovernor, StartsAtTwoAtMostAndNeverAboveTheScreen) {
    struct Case {
        float screen, start, top;
    } cases[] = {{3.0f, 2.0f, 3.0f}, {2.625f, 2.0f, 2.625f}, {2.0f, 2.0f, 2.0f}, {1.5f, 1.5f, 1.5f}, {0.75f, 0.75f, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        SceneRatioGovernor g;
        g.SetScreenRatio(c.screen);
        EXPECT_FLOAT_EQ(g.ratio(), c.start);
        EXPECT_FLOAT_EQ(g.scale(), c.start / c.screen);
        Frames(g, 60 * 600, HELD);  // ten minutes of room climbs to the top and stays there
        EXPECT_FLOAT_EQ(g.ratio(), c.top);
        EXPECT_FLOAT_EQ(g.scale(), 1.0f);
    }
}

TEST(SceneRatioGovernor, LongFramesStepDownAWindowAtATimeToOne) {
    SceneRatioGovernor g;
    g.SetScreenRatio(3.0f);
    EXPECT_TRUE(Frames(g, SceneRatioGovernor::WINDOW_FRAMES - 1, SLOW).empty()) << "judged before a window was full";
    EXPECT_EQ(Frames(g, 1 + 4 * SceneRatioGovernor::WINDOW_FRAMES, SLOW), (std::vector<float>{1.75f, 1.5f, 1.25f, 1.0f}));
    EXPECT_TRUE(Frames(g, 10 * SceneRatioGovernor::WINDOW_FRAMES, SLOW).empty()) << "stepped below 1";
}

TEST(SceneRatioGovernor, AFewLongFramesOrFramesJustOverTheBudgetMoveNothing) {
    SceneRatioGovernor g;
    g.SetScreenRatio(3.0f);
    for (int window = 0; window < 20; ++window) {
        for (int i = 0; i < SceneRatioGovernor::WINDOW_FRAMES; ++i)
            EXPECT_FALSE(g.Update(i < 5 ? 0.25f : BUDGET * 1.1f)) << "window " << window << " frame " << i;
    }
    EXPECT_FLOAT_EQ(g.ratio(), 2.0f);
}

TEST(SceneRatioGovernor, AStepThatRanLongIsTriedAgainAfterEverLongerCalm) {
    SceneRatioGovernor g;
    g.SetScreenRatio(3.0f);
    const int calmFrames = static_cast<int>(SceneRatioGovernor::CALM_SECONDS * 60);
    EXPECT_EQ(Frames(g, calmFrames, HELD), (std::vector<float>{2.5f}));
    EXPECT_EQ(Frames(g, SceneRatioGovernor::WINDOW_FRAMES, SLOW), (std::vector<float>{2.0f}));
    // 2.5 failed once: two seconds of calm are no longer enough, four are.
    EXPECT_TRUE(Frames(g, calmFrames, HELD).empty());
    EXPECT_EQ(Frames(g, calmFrames, HELD), (std::vector<float>{2.5f}));
    EXPECT_EQ(Frames(g, SceneRatioGovernor::WINDOW_FRAMES, SLOW), (std::vector<float>{2.0f}));
    EXPECT_TRUE(Frames(g, 3 * calmFrames, HELD).empty()) << "a second failure waits eight seconds";
    EXPECT_EQ(Frames(g, calmFrames, HELD), (std::vector<float>{2.5f}));
}

TEST(SceneRatioGovernor, ANewScreenRatioKeepsTheStepWhereItCan) {
    SceneRatioGovernor g;
    g.SetScreenRatio(3.0f);
    Frames(g, 2 * SceneRatioGovernor::WINDOW_FRAMES, SLOW);
    ASSERT_FLOAT_EQ(g.ratio(), 1.5f);
    g.SetScreenRatio(2.0f);  // a window moved to another display
    EXPECT_FLOAT_EQ(g.ratio(), 1.5f);
    EXPECT_FLOAT_EQ(g.scale(), 0.75f);
    g.SetScreenRatio(1.25f);
    EXPECT_FLOAT_EQ(g.ratio(), 1.25f);
    EXPECT_FLOAT_EQ(g.scale(), 1.0f);
}

}  // namespace
}  // namespace strike::test
