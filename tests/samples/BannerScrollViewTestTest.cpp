// The banner view sample from its scene: flick snapping in game time, flicks past the ends
// ignored, the content sized for its banners, and drag mode snapping to the banner dragged to.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Clock.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "samples/BannerScrollViewTest.h"
#include "tests/samples/SampleFixture.h"

using engine::Vector2;

namespace strike::test {
namespace {

class BannerView : public SampleFixture {
protected:
    BannerView() {
        EXPECT_TRUE(m_scenes->LoadSceneNow("BannerScrollViewTest", false));
        engine::SceneObject* o = engine::SceneObject::Find("Canvas/BannerView");
        m_view = o ? o->GetComponent<BannerScrollViewTest>() : nullptr;
        Step(1);  // the view's first frame
    }
    float X() const { return m_view->content()->anchoredPosition().x; }
    /// A quick stroke across the view's middle row (device pixels, y up), released on the last frame.
    void Flick(float fromX, float toX) {
        const float y = 640;
        m_device.QueuePointerDown({fromX, y});
        for (int i = 1; i <= 3; ++i) m_device.QueuePointerMove({fromX + (toX - fromX) * static_cast<float>(i) / 4.0f, y});
        m_device.QueuePointerUp({toX, y});
        Step(4);  // down and the moves; the release comes with the next frame
    }
    BannerScrollViewTest* m_view = nullptr;
};

TEST_F(BannerView, FirstFrameSizesTheContentAndFindsBannersAndToggle) {
    ASSERT_NE(m_view, nullptr);
    EXPECT_EQ(m_view->bannerCount(), 5);
    EXPECT_FLOAT_EQ(m_view->content()->size().x, 5 + 195 * 5);
    EXPECT_FLOAT_EQ(X(), BannerScrollViewTest::START_POSITION_X);
    EXPECT_TRUE(m_view->isFlickScroll());
    EXPECT_FALSE(m_view->GetComponent<engine::Image>()->raycastTarget()) << "flick mode: the view is not dragged";
}

class BannerSnap : public BannerView, public ::testing::WithParamInterface<float> {};

TEST_P(BannerSnap, FlickLeftOnTheFirstBannerSnapsToTheSecondWithinTheSnapTime) {
    ASSERT_NE(m_view, nullptr);
    m_engine->clock().SetTimeScale(GetParam());
    Flick(500, 260);
    ASSERT_FALSE(m_view->IsAutoMove());
    EXPECT_FLOAT_EQ(X(), -100.0f) << "the flick does not drag the view";
    double gameTime = 0;
    std::vector<float> xs;
    for (int i = 0; i < 100 && (xs.empty() || m_view->IsAutoMove()); ++i) {
        Step(1);
        gameTime += engine::Time::FrameTime();
        xs.push_back(X());
    }
    ASSERT_FALSE(m_view->IsAutoMove());
    EXPECT_EQ(xs.back(), -295.0f);
    // It ends on the first frame whose accumulated game time reaches the snap time.
    const double frameGameTime = static_cast<double>(strike::test::STEP) * GetParam();
    EXPECT_GE(gameTime, BannerScrollViewTest::AUTO_MOVE_TIME - 1e-6);
    EXPECT_LT(gameTime, BannerScrollViewTest::AUTO_MOVE_TIME + frameGameTime + 1e-6);
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        EXPECT_LT(xs[i], i == 0 ? -100.0f : xs[i - 1]) << "moves left every frame";
        EXPECT_GT(xs[i], -295.0f);
    }
    EXPECT_EQ(m_view->CurrentIndex(), 1);
    Step(10);
    EXPECT_EQ(X(), -295.0f) << "stays at the banner";
}

INSTANTIATE_TEST_SUITE_P(TimeScales, BannerSnap, ::testing::Values(1.0f, 0.5f));

TEST_F(BannerView, FlickRightOnTheFirstBannerAndLeftOnTheLastAreIgnored) {
    ASSERT_NE(m_view, nullptr);
    Flick(260, 500);
    Step(1);
    EXPECT_FALSE(m_view->IsAutoMove());
    Step(20);
    EXPECT_EQ(X(), -100.0f);

    m_view->StartAutoMove(4);
    Step(20);
    ASSERT_EQ(X(), -100.0f - 4 * 195.0f);
    Flick(500, 260);
    Step(1);
    EXPECT_FALSE(m_view->IsAutoMove());
    Step(20);
    EXPECT_EQ(X(), -100.0f - 4 * 195.0f);
    // Back one banner with a flick to the right.
    Flick(260, 500);
    Step(20);
    EXPECT_EQ(X(), -100.0f - 3 * 195.0f);
}

TEST_F(BannerView, AFlickStartingOutsideTheViewIsIgnored) {
    ASSERT_NE(m_view, nullptr);
    // The view spans y 430..850; this stroke runs along y = 1000.
    m_device.QueuePointerDown({500, 1000});
    for (int i = 1; i <= 3; ++i) m_device.QueuePointerMove({500 - 60.0f * static_cast<float>(i), 1000});
    m_device.QueuePointerUp({260, 1000});
    Step(25);
    EXPECT_EQ(X(), -100.0f);
}

TEST_F(BannerView, DragModeFollowsTheDragThenSnapsToTheBannerDraggedTo) {
    ASSERT_NE(m_view, nullptr);
    auto* toggle = engine::SceneObject::Find("Canvas/BannerView/FlickToggle")->GetComponent<engine::Toggle>();
    toggle->SetIsOn(false);
    EXPECT_FALSE(m_view->isFlickScroll());
    EXPECT_TRUE(m_view->GetComponent<engine::Image>()->raycastTarget());
    // A slow drag 200 pixels to the left: the content follows to x = -300, banner 1.
    m_device.QueuePointerDown({500, 640});
    for (int i = 1; i <= 20; ++i) m_device.QueuePointerMove({500 - 10.0f * static_cast<float>(i), 640});
    Step(21);
    EXPECT_FLOAT_EQ(X(), -300.0f);
    EXPECT_FALSE(m_view->IsAutoMove());
    m_device.QueuePointerUp({300, 640});
    Step(1);
    EXPECT_TRUE(m_view->IsAutoMove());
    Step(20);
    EXPECT_EQ(X(), -295.0f);
    // The toggle's click switches flick mode back on.
    toggle->SetIsOn(true);
    EXPECT_TRUE(m_view->isFlickScroll());
}

}  // namespace
}  // namespace strike::test
