// The system manager's screen model, the aspect classes, the memory window and the coordinate
// converter's parameters on the screens that matter.
#include <gtest/gtest.h>

#include "frame/AppEnv.h"
#include "frame/RenderManager.h"
#include "frame/SystemManager.h"

namespace {

using BaseSystem::AppEnv;
using BaseSystem::RenderManager;
using BaseSystem::SystemManager;
using engine::Vector2;
using engine::Vector3;

// Feeds chosen screen sizes into the static screen model and compares the derived numbers with
// worked ones. SetScreen pushes a size through SystemManager and then lets RenderManager derive
// its scale and offset, after which the tests read both classes. No engine runs here: the tests
// make the calls themselves and pass time and memory samples in by hand. Because the state is
// static it outlives a test, so a test has to set the screen or reset the memory window before it
// reads either.
constexpr float TOL = 1e-5f;

// The order matters: the model needs the base size to derive its scales, and the converter takes
// its parameters from the finished model. Leaving out the last call would keep the converter on
// the previous screen.
void SetScreen(Vector2 size) {
    SystemManager::SetBaseScreenSize({AppEnv::BaseWidth, AppEnv::BaseHeight});
    SystemManager::UpdateScreenSize(size);
    RenderManager::UpdateParameter();
}

// The scales are screen / base per axis: 720 / 1184 = 0.608 and 1280 / 792 = 1.616, with the
// inverses the other way up. The aspects are rounded to two decimals, so 0.5625 reads 0.56 and
// 1184 / 792 = 1.4949 reads 1.49.
TEST(ScreenModel, PortraitPhoneOf720x1280) {
    SetScreen({720, 1280});
    EXPECT_FLOAT_EQ(SystemManager::ScreenAspect(), 0.56f);
    EXPECT_FLOAT_EQ(SystemManager::BaseAspect(), 1.49f);
    EXPECT_EQ(AppEnv::letterBoxDirection, AppEnv::LetterBoxDirection::TopBottom);
    EXPECT_NEAR(SystemManager::AdjustScale().x, 0.6081081f, TOL);
    EXPECT_NEAR(SystemManager::AdjustScale().y, 1.6161616f, TOL);
    EXPECT_NEAR(SystemManager::AdjustInvScale().x, 1.6444445f, TOL);
    EXPECT_NEAR(SystemManager::AdjustInvScale().y, 0.61875f, TOL);
    // The single scale value follows the letterbox direction: the height ratio for TopBottom, the
    // width ratio for LeftRight.
    EXPECT_NEAR(SystemManager::AdjustScaleValue(), 1.6161616f, TOL);
    EXPECT_NEAR(SystemManager::AdjustScaleInvValue(), 0.61875f, TOL);
    EXPECT_EQ(SystemManager::ScreenHalfSize(), (Vector2{360, 640}));
    EXPECT_EQ(SystemManager::BaseScreenHalfSize(), (Vector2{592, 396}));
    EXPECT_FALSE(SystemManager::isLongScreenDevice);
    EXPECT_EQ(SystemManager::longScreenBaseSize, (Vector2{1184, 792}));
}

// scaleValue is written as the division it comes from, which shows the axis that decides: height /
// 792 or width / 1184.
struct AspectCase {
    Vector2 screen;
    float aspect;
    AppEnv::LetterBoxDirection direction;
    float scaleValue;
};
class ScreenAspect : public ::testing::TestWithParam<AspectCase> {};
TEST_P(ScreenAspect, RoundsToTwoDecimalsHalvesToEvenAndPicksTheLetterbox) {
    const auto& c = GetParam();
    SetScreen(c.screen);
    EXPECT_FLOAT_EQ(SystemManager::ScreenAspect(), c.aspect);
    EXPECT_EQ(AppEnv::letterBoxDirection, c.direction);
    EXPECT_NEAR(SystemManager::AdjustScaleValue(), c.scaleValue, TOL);
}
// The direction compares the rounded aspects: up to 1.49 it is TopBottom, above that LeftRight, as
// for 2340 / 1080 = 2.17.
INSTANTIATE_TEST_SUITE_P(
    Table, ScreenAspect,
    ::testing::Values(AspectCase{{1080, 2340}, 0.46f, AppEnv::LetterBoxDirection::TopBottom, 2340.0f / 792.0f},
                      // exactly the base: equal aspects count as TopBottom
                      AspectCase{{1184, 792}, 1.49f, AppEnv::LetterBoxDirection::TopBottom, 1.0f},
                      // 112.5 rounds to the even 112
                      AspectCase{{1125, 1000}, 1.12f, AppEnv::LetterBoxDirection::TopBottom, 1000.0f / 792.0f},
                      // 113.5 rounds to the even 114
                      AspectCase{{1135, 1000}, 1.14f, AppEnv::LetterBoxDirection::TopBottom, 1000.0f / 792.0f},
                      AspectCase{{2340, 1080}, 2.17f, AppEnv::LetterBoxDirection::LeftRight, 2340.0f / 1184.0f}));

TEST(ScreenModel, Round2HalvesGoToTheEvenNeighbour) {
    // This is the value that tells the rounding modes apart: rounding halves away from zero would
    // give 1.13. For 1.135 both modes give 1.14.
    EXPECT_FLOAT_EQ(SystemManager::Round2(1.125f), 1.12f);
    EXPECT_FLOAT_EQ(SystemManager::Round2(1.135f), 1.14f);
    EXPECT_FLOAT_EQ(SystemManager::Round2(0.5625f), 0.56f);
    EXPECT_FLOAT_EQ(SystemManager::Round2(1184.0f / 792.0f), 1.49f);
}

// 720 / 0 and 792 / 0 would be infinite and spread into whatever is scaled by them. The derived
// values must stay finite while ScreenSize still reports the height of 0 as it was given.
TEST(ScreenModel, ZeroHeightScreenStaysFinite) {
    SetScreen({720, 0});
    EXPECT_TRUE(std::isfinite(SystemManager::ScreenAspect()));
    EXPECT_TRUE(std::isfinite(SystemManager::AdjustInvScale().y));
    EXPECT_TRUE(std::isfinite(SystemManager::AdjustScaleInvValue()));
    EXPECT_EQ(SystemManager::ScreenSize(), (Vector2{720, 0}));
}

// The expected class depends on the ratio of the sides, not on their size: 1280 / 720 is tall
// enough for VdivH, 2340 / 1080 wide enough for HdivV, and 1184 / 792 is neither.
struct PermissionCase {
    float w, h;
    SystemManager::OverPermissionAspectResult expected;
};
class OverPermission : public ::testing::TestWithParam<PermissionCase> {};
TEST_P(OverPermission, ClassifiesTheScreenShape) {
    const auto& c = GetParam();
    EXPECT_EQ(SystemManager::CheckOverPermissionAspectRatio(c.w, c.h), c.expected);
}
INSTANTIATE_TEST_SUITE_P(Table, OverPermission,
                         ::testing::Values(PermissionCase{720, 1280, SystemManager::OverPermissionAspectResult::VdivH},
                                           PermissionCase{1184, 792, SystemManager::OverPermissionAspectResult::None},
                                           PermissionCase{2340, 1080, SystemManager::OverPermissionAspectResult::HdivV},
                                           // 755 / 1000 is not above 0.755: strict
                                           PermissionCase{1000, 755, SystemManager::OverPermissionAspectResult::None}));

// Each tick takes the game time passed and a memory sample, and the window keeps the lowest and
// highest sample.
TEST(MemoryWindow, RestartsAfterThreeSecondsOfGameTime) {
    // The window is static, so samples from an earlier test would otherwise count here.
    SystemManager::ResetGcMemoryProfile();
    SystemManager::TickMemoryWindow(1.0f, 500);
    SystemManager::TickMemoryWindow(1.0f, 900);
    SystemManager::TickMemoryWindow(1.0f, 300);
    // The sum is now exactly 3 s, which does not yet end the window: had it restarted, the maximum
    // would be 300 and not 900.
    EXPECT_EQ(SystemManager::gcMinUseMemorySize(), 300);
    EXPECT_EQ(SystemManager::gcMaxUseMemorySize(), 900);
    // 3.5 s > 3: the window restarts and this sample is both minimum and maximum
    SystemManager::TickMemoryWindow(0.5f, 700);
    EXPECT_EQ(SystemManager::gcMinUseMemorySize(), 700);
    EXPECT_EQ(SystemManager::gcMaxUseMemorySize(), 700);
    // The restart sets the time to 0; the 0.5 s beyond the limit is not carried over.
    EXPECT_FLOAT_EQ(SystemManager::gcCheckTime(), 0.0f);
}

// At time scale 0 the ticks add no time, so even 1001 of them stay in one window and the first
// sample remains the minimum.
TEST(MemoryWindow, NeverEndsAtTimeScaleZero) {
    SystemManager::ResetGcMemoryProfile();
    SystemManager::TickMemoryWindow(0.0f, 100);
    for (int i = 0; i < 1000; ++i) SystemManager::TickMemoryWindow(0.0f, 200);
    EXPECT_EQ(SystemManager::gcMinUseMemorySize(), 100);
    EXPECT_EQ(SystemManager::gcMaxUseMemorySize(), 200);
}

// The amount differs from run to run, so only its sign can be checked.
TEST(MemoryWindow, HeapUseIsMeasured) { EXPECT_GE(SystemManager::CurrentHeapUse(), 0); }

// scale is base units per screen pixel, and offset is the margin in base units on each side of the
// base area.
struct ConversionCase {
    Vector2 screen;
    float scale;
    Vector2 offset;
};
class RenderParameters : public ::testing::TestWithParam<ConversionCase> {};
// Screen to app is position × scale - offset, so pixel (0, 0) lands on -offset. The rectangle
// reaches the same margin beyond 1184 × 792 on the far sides.
TEST_P(RenderParameters, ScaleOffsetAndRectangle) {
    const auto& c = GetParam();
    SetScreen(c.screen);
    EXPECT_NEAR(RenderManager::renderingScale(), c.scale, TOL);
    EXPECT_NEAR(RenderManager::offset().x, c.offset.x, 1e-3f);
    EXPECT_NEAR(RenderManager::offset().y, c.offset.y, 1e-3f);
    engine::Rect r = RenderManager::renderingRect();
    EXPECT_NEAR(r.xMin(), -c.offset.x, 1e-3f);
    EXPECT_NEAR(r.yMin(), -c.offset.y, 1e-3f);
    EXPECT_NEAR(r.xMax(), 1184.0f + c.offset.x, 1e-3f);
    EXPECT_NEAR(r.yMax(), 792.0f + c.offset.y, 1e-3f);
    // the screen's top-left pixel is the rectangle's corner; z is dropped
    Vector3 corner = RenderManager::ScreenToAppPosition({0, 0, 5});
    EXPECT_NEAR(corner.x, -c.offset.x, 1e-3f);
    EXPECT_NEAR(corner.y, -c.offset.y, 1e-3f);
    EXPECT_EQ(corner.z, 0.0f);
}
// For 720 × 1280 the scale is 1184 / 720 = 1.6444. The base area is 720 / 1.49 = 483.22 pixels
// high, which leaves (1280 - 483.22) / 2 = 398.39 pixels above it, or 655.129 base units. 1080 ×
// 1920 has the same shape and so the same offset. On the base screen the margin is (1184 - 792 ×
// 1.49) / 2 = 1.96.
INSTANTIATE_TEST_SUITE_P(Table, RenderParameters,
                         ::testing::Values(ConversionCase{{720, 1280}, 1.6444445f, {0, 655.129f}},
                                           ConversionCase{{1080, 1920}, 1.0962963f, {0, 655.129f}},
                                           // the rounded base aspect leaves a small margin even here
                                           ConversionCase{{1184, 792}, 1.0f, {1.96f, 0}}));

TEST(RenderConversions, PortraitPointsAndRectangles) {
    SetScreen({720, 1280});
    Vector3 topLeft = RenderManager::ScreenToAppPosition({0, 0, 0});
    EXPECT_NEAR(topLeft.x, 0.0f, 1e-3f);
    EXPECT_NEAR(topLeft.y, -655.129f, 1e-3f);
    Vector3 origin = RenderManager::AppToScreenPosition(Vector3{0, 0, 3});
    EXPECT_NEAR(origin.x, 0.0f, 1e-3f);
    // The app origin lies below the top margin: 655.129 / 1.6444 = 398.39 pixels.
    EXPECT_NEAR(origin.y, 398.4f, 0.05f);
    EXPECT_EQ(origin.z, 0.0f);
    Vector2 origin2 = RenderManager::AppToScreenPosition(Vector2{0, 0});
    EXPECT_NEAR(origin2.y, 398.4f, 0.05f);

    // Native positions count y from the bottom, so native (0, 0) is the screen point (0, 1280).
    Vector3 native = RenderManager::NativeToAppPosition({0, 0, 0});
    Vector3 screen = RenderManager::ScreenToAppPosition({0, 1280, 0});
    EXPECT_NEAR(native.x, screen.x, TOL);
    EXPECT_NEAR(native.y, screen.y, TOL);

    // Position and size convert differently: the corner gets the offset, the size is only divided
    // by the scale, 1184 / 1.6444 = 720 and 792 / 1.6444 = 481.6.
    engine::Rect r = RenderManager::MakeScreenRect(0, 0, 1184, 792);
    EXPECT_NEAR(r.x, 0.0f, 0.05f);
    EXPECT_NEAR(r.y, 398.4f, 0.05f);
    EXPECT_NEAR(r.width, 720.0f, 0.05f);
    EXPECT_NEAR(r.height, 481.6f, 0.05f);

    // round trip
    Vector3 back = RenderManager::ScreenToAppPosition(RenderManager::AppToScreenPosition(Vector3{100, 200, 0}));
    EXPECT_NEAR(back.x, 100.0f, 1e-3f);
    EXPECT_NEAR(back.y, 200.0f, 1e-3f);
}

}  // namespace
