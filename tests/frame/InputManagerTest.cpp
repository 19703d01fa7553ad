// The input manager driven through the headless device: the touch path (reported as Android) and
// the mouse path (desktop), flicks, the leading record, pinches and the accelerometer filter.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/HeadlessDevice.h"
#include "frame/InputManager.h"
#include "frame/RenderManager.h"
#include "frame/SystemManager.h"
#include "tests/support/EngineFixture.h"

namespace {

using BaseSystem::InputManager;
using BaseSystem::TouchInfo;
using BaseSystem::TouchState;
using engine::TouchPhase;
using engine::Vector2;

// Builds one device touch. The position is in native pixels with y pointing up, while the manager
// reports y pointing down, so the expected values in the tests are 1280 minus the y given here.
engine::Touch T(int finger, TouchPhase phase, Vector2 nativePos) {
    engine::Touch t;
    t.fingerId = finger;
    t.phase = phase;
    t.position = nativePos;
    return t;
}

// Sets up the device, the screen sizes and the input manager for both input paths. The platform
// passed to the constructor picks the path: Android for touches, Desktop for the mouse.
class InputFixture : public strike::test::EngineFixture {
protected:
    // The order counts: the screen sizes and the platform are in place before the manager is
    // created and runs its first frame, so no sample is taken with other settings.
    explicit InputFixture(engine::PlatformKind platform = engine::PlatformKind::Android) : m_device(*m_engine) {
        m_device.SetScreenSize({720, 1280});
        m_device.SetPlatform(platform);
        // The base size differs from the device's 720 x 1280, so app positions and screen
        // positions are not simply the same numbers.
        BaseSystem::SystemManager::SetBaseScreenSize({1184, 792});
        BaseSystem::SystemManager::UpdateScreenSize({720, 1280});
        BaseSystem::RenderManager::UpdateParameter();
        m_input = InputManager::Create();
        Step();  // first frame: the filter takes the reading
    }
    /// One frame with exactly these touches on the device.
    void Frame(const std::vector<engine::Touch>& touches) {
        m_device.QueueTouches(touches);
        Step();
    }
    /// A press at `from` that moves evenly toward `to` over `moveFrames` frames (not lifted).
    void Stroke(Vector2 from, Vector2 to, int moveFrames) {
        Frame({T(0, TouchPhase::Began, from)});
        // Dividing by moveFrames + 1 keeps the last Moved sample short of `to`; the caller's Ended
        // frame covers the rest. With 3 move frames and 74 pixels to go, the samples lie at 18.5,
        // 37 and 55.5, and the release at 74.
        for (int i = 1; i <= moveFrames; ++i)
            Frame({T(0, TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / static_cast<float>(moveFrames + 1)))});
    }
    engine::HeadlessDevice m_device;
    // Borrowed: the manager is a component of its own scene object, and the fixture does not
    // delete it.
    InputManager* m_input = nullptr;
};

// Uses the default platform, Android, so these tests feed the manager with touches.
class TouchInput : public InputFixture {};

// One row of the flick table. The angle type counts only for rows that expect a flick; for the
// others the test expects -1.
struct FlickCase {
    const char* name;
    Vector2 delta;  ///< native pixels (y up)
    int moveFrames;
    bool flick;
    int angleType;  ///< with 4 sectors and the half offset
};

// TouchInput already is a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class FlickTable : public TouchInput, public ::testing::WithParamInterface<FlickCase> {};

TEST_P(FlickTable, ReleaseFrameDecidesFlickAndDirection) {
    const auto& c = GetParam();
    Vector2 from{300, 700};
    Vector2 to = from + c.delta;
    Stroke(from, to, c.moveFrames);
    EXPECT_FALSE(m_input->IsFlick()) << c.name << ": no flick while the finger is down";
    Frame({T(0, TouchPhase::Ended, to)});
    EXPECT_EQ(m_input->IsFlick(), c.flick) << c.name;
    EXPECT_EQ(m_input->GetFlickAngleType(4), c.flick ? c.angleType : -1) << c.name;
    // Starting at -1 shows that GetFlickPosition writes its outputs even when it returns false:
    // they must come back as zero, not untouched.
    Vector2 start{-1, -1}, end{-1, -1};
    EXPECT_EQ(m_input->GetFlickPosition(start, end), c.flick) << c.name;
    if (c.flick) {
        // The press at native y 700 is expected at screen y 1280 - 700 = 580.
        EXPECT_EQ(start, (Vector2{from.x, 1280 - from.y})) << c.name;
        EXPECT_EQ(end, (Vector2{to.x, 1280 - to.y})) << c.name;
    } else {
        EXPECT_EQ(start, Vector2{}) << c.name;
        EXPECT_EQ(end, Vector2{}) << c.name;
    }
    Step();  // the lifted finger is gone: nothing to report any more
    EXPECT_FALSE(m_input->IsFlick()) << c.name;
}

// 5% of the 720 x 1280 diagonal is 73.4 pixels. Screen y points down, so a native move down
// (negative y) is sector 1.
INSTANTIATE_TEST_SUITE_P(
    Table, FlickTable,
    ::testing::Values(FlickCase{"74 px right", {74, 0}, 3, true, 0}, FlickCase{"73 px right", {73, 0}, 3, false, -1},
                      FlickCase{"down", {0, -200}, 3, true, 1}, FlickCase{"left", {-200, 0}, 3, true, 2},
                      FlickCase{"up", {0, 200}, 3, true, 3},
                      // a tap of fewer frames: the sample 4 frames before the release is empty
                      FlickCase{"short tap", {400, 0}, 2, false, -1},
                      // a slow drag: only the last 4 frames count
                      FlickCase{"slow drag", {200, 0}, 12, false, -1}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in parameter names, so "74 px right"
        // becomes "74_px_right". The cast to unsigned char is needed because isalnum is undefined
        // for negative char values.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(TouchInput, FlickInsideAndOutsideAScreenRectangle) {
    Frame({T(0, TouchPhase::Began, {100, 1180})});  // screen (100, 100)
    // Three moves put the release four frames after the press, so the sample the flick is measured
    // from is the press itself. With fewer there would be no sample to compare with, as in the
    // short tap row.
    for (int i = 0; i < 3; ++i) Frame({T(0, TouchPhase::Moved, {150, 1180})});
    Frame({T(0, TouchPhase::Ended, {400, 1180})});
    EXPECT_TRUE(m_input->IsFlick(engine::Rect{100, 100, 50, 50}));  // bounds included
    EXPECT_FALSE(m_input->IsFlick(engine::Rect{101, 0, 100, 200}));
    EXPECT_EQ(m_input->GetFlickAngleType(engine::Rect{0, 0, 200, 200}, 4), 0);
    // The rectangle is tested against the start of the flick, not its end: the release at (400,
    // 100) lies on the edge of this rectangle, where bounds count as inside, yet the answer is -1.
    EXPECT_EQ(m_input->GetFlickAngleType(engine::Rect{200, 0, 200, 200}, 4), -1);
}

TEST_F(TouchInput, RecordFollowsPressMoveReleaseAndEmpties) {
    Frame({T(0, TouchPhase::Began, {10, 1270})});
    const BaseSystem::TouchInfoRecord* r = m_input->GetTouchInfoRecord(0);
    ASSERT_NE(r, nullptr);
    const TouchInfo* newest = r->FindRecentInfo(0);  // a slot: keeps showing the newest values
    EXPECT_EQ(newest->state, TouchState::Began);
    EXPECT_EQ(newest->position, (Vector2{10, 10}));
    EXPECT_EQ(newest->nativePosition, (Vector2{10, 1270}));
    engine::Vector3 app = BaseSystem::RenderManager::ScreenToAppPosition({10, 10, 0});
    EXPECT_FLOAT_EQ(newest->appPosition.x, app.x);
    EXPECT_FLOAT_EQ(newest->appPosition.y, app.y);
    // The history holds nothing older than the press, so the slot one frame back is an empty
    // sample, not a null pointer.
    EXPECT_TRUE(r->FindRecentInfo(1)->IsIllegal());
    EXPECT_EQ(m_input->touchCount(), 1);
    EXPECT_EQ(m_input->GetTouchInfo(0), newest);

    Frame({T(0, TouchPhase::Stationary, {10, 1270})});
    EXPECT_EQ(newest->state, TouchState::Moved);  // a finger that does not move is Moved
    EXPECT_TRUE(r->beganInfo.IsBegan());
    // beganInfo is a copy kept from the press frame; its time stands still while the newest sample
    // moves on.
    EXPECT_GT(newest->time, r->beganInfo.time);

    // A touch cancelled by the system ends the record like a lift, and the position of the cancel
    // is kept as the end position.
    Frame({T(0, TouchPhase::Canceled, {20, 1270})});
    EXPECT_TRUE(newest->IsEnded());
    EXPECT_TRUE(r->endedInfo.IsEnded());
    EXPECT_EQ(r->endedInfo.x(), 20.0f);

    // A frame without the finger still pushes a sample, an empty one. The Ended sample moves from
    // slot 0 to slot 1, while the began and ended copies are cleared at once.
    Frame({});
    EXPECT_TRUE(newest->IsIllegal());
    EXPECT_TRUE(r->beganInfo.IsIllegal());
    EXPECT_TRUE(r->endedInfo.IsIllegal());
    EXPECT_EQ(m_input->touchCount(), 0);
    EXPECT_EQ(m_input->GetTouchInfo(0), nullptr);
    EXPECT_TRUE(r->FindRecentInfo(1)->IsEnded());
    // The Ended sample is in slot 1 now, and each frame moves it one slot on. Four frames push it
    // past slot 4, the oldest; after three it would still be found there.
    Step(4);
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(r->FindRecentInfo(k)->IsIllegal()) << k;
    EXPECT_EQ(r->FindRecentInfo(99), r->FindRecentInfo(4));  // clamped to the oldest
}

TEST_F(TouchInput, FingersAreListedInFingerOrderAndHighIdsIgnored) {
    // Finger 5 is beyond the tracked ids and is dropped, so three touches count as two. The device
    // reports them out of order on purpose, to show that the list is sorted by finger id.
    Frame({T(5, TouchPhase::Began, {1, 1}), T(2, TouchPhase::Began, {200, 200}), T(0, TouchPhase::Began, {100, 100})});
    EXPECT_EQ(m_input->touchCount(), 2);
    ASSERT_NE(m_input->GetTouchInfo(0), nullptr);
    EXPECT_EQ(m_input->GetTouchInfo(0)->id, 0);
    // GetTouchInfo takes a place in the list of current touches, not a finger id: place 1 holds
    // finger 2 because finger 1 is not down. GetTouchInfoRecord and GetBeganTouchInfo take the
    // finger id.
    EXPECT_EQ(m_input->GetTouchInfo(1)->id, 2);
    EXPECT_EQ(m_input->GetTouchInfo(2), nullptr);
    EXPECT_EQ(m_input->GetTouchInfo(-1), nullptr);
    EXPECT_EQ(m_input->GetTouchInfoRecord(4), nullptr);
    EXPECT_EQ(m_input->GetCurrentTouchInfo(4), nullptr);
    EXPECT_EQ(m_input->FindRecentTouchInfo(7, 0), nullptr);
    EXPECT_TRUE(m_input->GetBeganTouchInfo(2)->IsBegan());
}

TEST_F(TouchInput, LeadingRecordHandsOverAfterTheLiftFrame) {
    EXPECT_EQ(m_input->GetFirstTouchInfoRecord(), nullptr);
    // Both fingers are pressed in the same frame, so press time cannot decide and the lower id
    // leads, although finger 2 is reported first.
    Frame({T(2, TouchPhase::Began, {200, 200}), T(0, TouchPhase::Began, {100, 100})});
    ASSERT_NE(m_input->GetFirstTouchInfoRecord(), nullptr);
    EXPECT_EQ(m_input->GetFirstTouchInfoRecord()->id, 0);
    Frame({T(2, TouchPhase::Moved, {200, 200}), T(0, TouchPhase::Ended, {100, 100})});
    EXPECT_EQ(m_input->GetFirstTouchInfoRecord()->id, 0);  // still leads with its Ended sample
    Frame({T(2, TouchPhase::Moved, {200, 200})});
    EXPECT_EQ(m_input->GetFirstTouchInfoRecord()->id, 2);
}

TEST_F(TouchInput, LeadingRecordPrefersAFingerWhosePressWasNotSeen) {
    Frame({T(0, TouchPhase::Began, {100, 100})});
    // Finger 3 enters as Moved without a Began frame. Its missing press time sorts before the real
    // one of finger 0, so it takes the lead from a finger that was down earlier.
    Frame({T(0, TouchPhase::Moved, {100, 100}), T(3, TouchPhase::Moved, {300, 300})});
    ASSERT_NE(m_input->GetFirstTouchInfoRecord(), nullptr);
    EXPECT_EQ(m_input->GetFirstTouchInfoRecord()->id, 3);  // its press start was not seen: -1
}

TEST_F(TouchInput, PinchRatioFollowsTheTwoLowestFingers) {
    // The first frame with two fingers fixes the start length, 400 - 300 = 100, which the later
    // ratios are divided by.
    Frame({T(0, TouchPhase::Began, {300, 600}), T(1, TouchPhase::Began, {400, 600})});
    EXPECT_TRUE(m_input->isPinch());
    EXPECT_FLOAT_EQ(m_input->pinchRatio(), 1.0f);
    EXPECT_FLOAT_EQ(m_input->pinchStartLength(), 100.0f);
    Frame({T(0, TouchPhase::Moved, {250, 600}), T(1, TouchPhase::Moved, {400, 600})});
    EXPECT_FLOAT_EQ(m_input->pinchRatio(), 1.5f);
    // The delta is the change of the ratio since the last frame: 150 / 100 = 1.5, up from 1.0.
    EXPECT_FLOAT_EQ(m_input->pinchDelta(), 0.5f);
    Frame({T(0, TouchPhase::Moved, {200, 600}), T(1, TouchPhase::Moved, {400, 600})});
    EXPECT_FLOAT_EQ(m_input->pinchRatio(), 2.0f);
    EXPECT_FLOAT_EQ(m_input->pinchCurrentLength(), 200.0f);
    // This length is start minus current, 100 - 200, so it is negative when the fingers spread.
    EXPECT_FLOAT_EQ(m_input->pinchLength(), -100.0f);
    Frame({T(0, TouchPhase::Moved, {200, 600}), T(1, TouchPhase::Ended, {400, 600})});
    EXPECT_TRUE(m_input->isPinch());  // the lifted finger still counts in its Ended frame
    // With one finger left the pinch is over, and the ratio and delta go back to their resting
    // values 1 and 0.
    Frame({T(0, TouchPhase::Moved, {200, 600})});
    EXPECT_FALSE(m_input->isPinch());
    EXPECT_FLOAT_EQ(m_input->pinchRatio(), 1.0f);
    EXPECT_FLOAT_EQ(m_input->pinchDelta(), 0.0f);
}

TEST_F(TouchInput, PinchFromOnePixelKeepsRatioOneUntilTheFingersPart) {
    // Both fingers on one pixel give a start length of 0, which cannot serve as a divisor, so the
    // ratio has to stay at 1.
    Frame({T(0, TouchPhase::Began, {300, 600}), T(1, TouchPhase::Began, {300, 600})});
    EXPECT_FLOAT_EQ(m_input->pinchRatio(), 1.0f);
    Frame({T(0, TouchPhase::Moved, {300, 600}), T(1, TouchPhase::Moved, {300, 600})});
    EXPECT_FLOAT_EQ(m_input->pinchRatio(), 1.0f);
    Frame({T(0, TouchPhase::Moved, {300, 600}), T(1, TouchPhase::Moved, {350, 600})});
    EXPECT_FLOAT_EQ(m_input->pinchRatio(), 1.0f);  // the first parting distance becomes the start
    // The 50 pixels of the frame before are the start length now, so 100 / 50 gives 2.
    Frame({T(0, TouchPhase::Moved, {300, 600}), T(1, TouchPhase::Moved, {400, 600})});
    EXPECT_FLOAT_EQ(m_input->pinchRatio(), 2.0f);
}

TEST_F(TouchInput, AccelerometerIsLowPassFiltered) {
    EXPECT_EQ(m_input->GetLowPassAcceleration(), (engine::Vector3{0, -1, 0}));  // the first frame's reading
    m_device.SetAcceleration({1, -1, 0});
    Step();
    // The filter moves by a fixed share of the gap to the reading each frame. The x gap is 1 - 0,
    // so after one frame x equals the factor itself.
    EXPECT_NEAR(m_input->GetLowPassAcceleration().x, InputManager::LOW_PASS_FILTER_FACTOR, 1e-6f);
    EXPECT_EQ(m_input->GetTrueAcceleration(), (engine::Vector3{1, -1, 0}));
    Step(59);
    // Each frame leaves (1 - factor) of the gap, so after 1 + 59 = 60 frames the rest is that
    // share to the power of 60. The wider tolerance allows for rounding that adds up over the
    // frames.
    float expected = 1.0f - std::pow(1.0f - InputManager::LOW_PASS_FILTER_FACTOR, 60.0f);
    EXPECT_NEAR(m_input->GetLowPassAcceleration().x, expected, 1e-4f);
}

TEST_F(TouchInput, CreateReturnsTheOneInstance) {
    EXPECT_EQ(InputManager::Create(), m_input);
    EXPECT_EQ(InputManager::instance(), m_input);
    EXPECT_TRUE(m_input->sceneObject()->scene()->isSurviveScene());
}

class MouseInput : public InputFixture {
protected:
    // The platform goes through the base constructor because the manager is created and stepped
    // there; setting it in this body would come after the first frame.
    MouseInput() : InputFixture(engine::PlatformKind::Desktop) {}
};

TEST_F(MouseInput, PrimaryButtonIsFingerZeroAndTheWheelPinches) {
    m_device.QueuePointerDown({100, 1180});
    Step();
    EXPECT_EQ(m_input->touchCount(), 1);
    ASSERT_NE(m_input->GetTouchInfo(0), nullptr);
    EXPECT_TRUE(m_input->GetTouchInfo(0)->IsBegan());
    EXPECT_EQ(m_input->GetTouchInfo(0)->position, (Vector2{100, 100}));
    // On the mouse path a held button alone counts as a pinch, which gives the wheel a ratio to
    // change.
    EXPECT_TRUE(m_input->isPinch());
    EXPECT_FLOAT_EQ(m_input->pinchRatio(), 1.0f);

    m_device.QueueWheel(0.1f);  // one notch forward while held
    Step();
    EXPECT_TRUE(m_input->GetTouchInfo(0)->IsMoved());
    // Wheel movement is subtracted from the ratio: 1 - 0.1 = 0.9 here, then 0.9 + 0.3 = 1.2 for
    // the turn backward.
    EXPECT_FLOAT_EQ(m_input->pinchRatio(), 0.9f);
    EXPECT_FLOAT_EQ(m_input->pinchDelta(), -0.1f);
    m_device.QueueWheel(-0.3f);
    Step();
    EXPECT_FLOAT_EQ(m_input->pinchRatio(), 1.2f);

    m_device.QueuePointerUp({400, 1180});
    Step();
    EXPECT_EQ(m_input->touchCount(), 1);
    EXPECT_TRUE(m_input->GetTouchInfo(0)->IsEnded());
    // Unlike the touch path, where the lifted finger still counts in its Ended frame, the mouse
    // pinch is over in the release frame itself.
    EXPECT_FALSE(m_input->isPinch());
    EXPECT_FLOAT_EQ(m_input->pinchRatio(), 1.0f);

    Step();
    EXPECT_EQ(m_input->touchCount(), 0);
    EXPECT_EQ(m_input->GetTouchInfo(0), nullptr);
}

TEST_F(MouseInput, WheelWithoutAButtonDoesNotPinch) {
    m_device.QueueWheel(0.5f);
    Step();
    EXPECT_FALSE(m_input->isPinch());
    EXPECT_FLOAT_EQ(m_input->pinchRatio(), 1.0f);
}

// Five events are queued at once and five frames are stepped. A flick is reported only in the
// release frame and needs a sample four frames older, so the device has to hand out one event per
// frame. The path from x 100 to 174 is 74 pixels, just above the 73.4 limit.
TEST_F(MouseInput, MouseFlickCountsLikeAFinger) {
    m_device.QueuePointerDown({100, 600});
    for (int i = 0; i < 3; ++i) m_device.QueuePointerMove({100 + 20.0f * (i + 1), 600});
    m_device.QueuePointerUp({174, 600});
    Step(5);
    EXPECT_TRUE(m_input->IsFlick());
    EXPECT_EQ(m_input->GetFlickAngleType(4), 0);
}

TEST(UIRectToScreenSpace, PivotAndScaleMoveTheRectangleIntoScreenSpace) {
    // The conversion is static and needs no manager, but it flips y with the screen height, which
    // is shared static state; setting it here keeps the test independent of the others.
    BaseSystem::SystemManager::UpdateScreenSize({720, 1280});
    // a 100 x 50 rectangle with its pivot at the centre, placed at (360, 640) bottom-left pixels
    engine::Rect r = InputManager::UIRectToScreenSpace({360, 640, 0}, {100, 50}, {1, 1}, {0.5f, 0.5f});
    // Left is 360 - 0.5 * 100 = 310. The pivot lies 1280 - 640 = 640 pixels below the top, and
    // half the height above it gives 615.
    EXPECT_EQ(r, (engine::Rect{310, 615, 100, 50}));
    // scaled by 2 with the pivot at the top-left corner
    r = InputManager::UIRectToScreenSpace({0, 1280, 0}, {100, 50}, {2, 2}, {0, 1});
    // The pivot is the top-left corner and sits at the top of the screen, so the origin is (0, 0)
    // and the scale only doubles the size.
    EXPECT_EQ(r, (engine::Rect{0, 0, 200, 100}));
}

}  // namespace
