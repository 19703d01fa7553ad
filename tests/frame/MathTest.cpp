// The frame's math helpers: wrapping, sectors, rolls and nearest distances.
#include <gtest/gtest.h>

#include <tuple>

#include "frame/Math.h"

namespace {

using BaseSystem::Math;
using engine::Vector2;
using engine::Vector3;

// Checks the math helpers against small worked examples. Where one call has many interesting
// inputs, a case struct holds the arguments with the expected answer, a parameterized class hands
// it to the test body through GetParam, and the table below it supplies the rows, so a new case is
// just a new row. Plain TESTs cover the calls that return several components, extrapolate or draw
// random numbers. Only the random seed lives outside the tests, and the test that draws sets it
// first. This tolerance suits results near 1; checks on larger numbers write their own.
constexpr float TOL = 1e-5f;

// Both ends belong to the range, so its period is max - min + 1: in 0..9 the period is 10 and 12
// becomes 2.
struct IntRepeatCase {
    int val, min, max, expected;
};
class IntRepeat : public ::testing::TestWithParam<IntRepeatCase> {};
TEST_P(IntRepeat, WrapsIntoTheWholeNumbersOfTheRange) {
    const auto& c = GetParam();
    EXPECT_EQ(Math::Repeat(c.val, c.min, c.max), c.expected);
}
// -25 needs three periods of 10 to reach 5, and the one-value range 3..3 turns 7 into 3. The last
// row has a period of 2147483649, more than a 32-bit int holds, so the wrap must be worked out in
// a wider type: 2147483647 - 2147483649 = -2.
INSTANTIATE_TEST_SUITE_P(Table, IntRepeat,
                         ::testing::Values(IntRepeatCase{12, 0, 9, 2}, IntRepeatCase{-1, 0, 9, 9},
                                           IntRepeatCase{10, 0, 9, 0}, IntRepeatCase{9, 0, 9, 9},
                                           IntRepeatCase{-25, 0, 9, 5}, IntRepeatCase{7, 3, 3, 3},
                                           IntRepeatCase{2147483647, -2147483647 - 1, 0, -2}));

// Unlike the int version the period is max - min with nothing added, so 370 in 0..360 becomes 10.
// A value equal to max stays there and is not folded back to min.
struct FloatRepeatCase {
    float val, min, max, expected;
};
class FloatRepeat : public ::testing::TestWithParam<FloatRepeatCase> {};
TEST_P(FloatRepeat, WrapsByWholePeriodsAndKeepsMax) {
    const auto& c = GetParam();
    // Neighbouring floats around 360 are about 3e-5 apart, so TOL would be tighter than the type
    // can resolve.
    EXPECT_NEAR(Math::Repeat(c.val, c.min, c.max), c.expected, 1e-3f);
}
INSTANTIATE_TEST_SUITE_P(Table, FloatRepeat,
                         ::testing::Values(FloatRepeatCase{370.0f, 0.0f, 360.0f, 10.0f},
                                           FloatRepeatCase{360.0f, 0.0f, 360.0f, 360.0f},
                                           FloatRepeatCase{-30.0f, 0.0f, 360.0f, 330.0f},
                                           FloatRepeatCase{-750.0f, 0.0f, 360.0f, 330.0f},
                                           FloatRepeatCase{0.0f, 0.0f, 360.0f, 0.0f},
                                           // far outside: jumps by whole periods instead of spinning
                                           FloatRepeatCase{3600010.0f, 0.0f, 360.0f, 10.0f}));

// The component versions add or subtract one period at most, so a value far outside is still
// outside afterwards: -400 + 360 = -40 and 900 - 360 = 540. The scalar table above expects full
// wrapping.
TEST(MathRepeat, VectorsAndColoursWrapEachComponentAtMostOncePerSide) {
    Vector2 v = Math::Repeat(Vector2{-400, 10}, Vector2{0, 0}, Vector2{360, 360});
    EXPECT_FLOAT_EQ(v.x, -40.0f);
    EXPECT_FLOAT_EQ(v.y, 10.0f);
    Vector3 w = Math::Repeat(Vector3{370, -10, 900}, Vector3{0, 0, 0}, Vector3{360, 360, 360});
    EXPECT_FLOAT_EQ(w.x, 10.0f);
    EXPECT_FLOAT_EQ(w.y, 350.0f);
    EXPECT_FLOAT_EQ(w.z, 540.0f);
    engine::Color c = Math::Repeat(engine::Color{1.5f, -0.25f, 0.5f, 1.0f}, engine::Color{0, 0, 0, 0},
                                   engine::Color{1, 1, 1, 1});
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.75f);
    EXPECT_FLOAT_EQ(c.b, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

TEST(MathRandom, RatesAreClampedToZeroAndHundred) {
    // A fixed seed makes the counts repeatable; without it the checks on negative and half would
    // depend on the run.
    Math::SetRandomSeed(12345);
    int full = 0, over = 0, negative = 0, half = 0;
    constexpr int N = 4000;
    for (int i = 0; i < N; ++i) {
        full += Math::Random100(100.0f);
        over += Math::Random100(150.0f);
        negative += Math::Random100(-5.0f);  // only a draw of exactly 0 passes
        half += Math::Random100(50.0f);
    }
    EXPECT_EQ(full, N);
    EXPECT_EQ(over, N);
    EXPECT_EQ(negative, 0);
    // Half of 4000 draws is 2000, with 400 allowed either way. The standard deviation is about 32,
    // so only a wrong probability gets that far off.
    EXPECT_NEAR(half, N / 2, N / 10);
}

// A rate outside 0..1 must run past the ends: 1.5 × (2, 4, -2) is (3, 6, -3). A clamped lerp would
// stop at (2, 4, -2) and, for -0.5, at the origin.
TEST(MathLerp, NoClampLerpExtrapolates) {
    Vector3 p = Math::NoClampLerp({0, 0, 0}, {2, 4, -2}, 1.5f);
    EXPECT_TRUE(engine::Approximately(p, {3, 6, -3}));
    p = Math::NoClampLerp({0, 0, 0}, {2, 4, -2}, -0.5f);
    EXPECT_TRUE(engine::Approximately(p, {-1, -2, 1}));
}

// Sectors count counter-clockwise from the +x axis, each 360 / divCount degrees wide. With
// halfOffset the direction is first turned by half a sector, which centres sector 0 on +x instead
// of starting it there.
struct AngleCase {
    int divCount;
    Vector2 end;
    bool halfOffset;
    int expected;
};
class AngleType : public ::testing::TestWithParam<AngleCase> {};
TEST_P(AngleType, SectorOfTheDirectionFromTheOrigin) {
    const auto& c = GetParam();
    EXPECT_EQ(Math::CalcAngleType(c.divCount, {0, 0}, c.end, c.halfOffset), c.expected);
}
INSTANTIATE_TEST_SUITE_P(
    Table, AngleType,
    ::testing::Values(AngleCase{4, {1, 0}, true, 0}, AngleCase{4, {0, 1}, true, 1}, AngleCase{4, {-1, 0}, true, 2},
                      AngleCase{4, {0, -1}, true, 3}, AngleCase{4, {1, 0.01f}, false, 0},
                      AngleCase{4, {1, -0.01f}, false, 3}, AngleCase{4, {1, -0.01f}, true, 0},
                      AngleCase{8, {1, 1}, true, 1}, AngleCase{0, {1, 0}, true, -1},
                      // one sector: the half offset carries straight left to 2π, still sector 0
                      AngleCase{1, {-1, 0}, true, 0}));

TEST(MathAngle, RadianAndDegreeOfADirection) {
    // The angle belongs to end minus start, here (0, 2), and not to the end point itself.
    EXPECT_NEAR(Math::CalcRadian({1, 1}, {1, 3}), engine::PI * 0.5f, TOL);
    EXPECT_NEAR(Math::CalcRadian({0, 0}, {-1, 0}), engine::PI, TOL);
    // Angles are signed: straight down reads -90 and not 270, although CalcAngleType counts the
    // same direction as sector 3.
    EXPECT_NEAR(Math::CalcDegree({0, 0}, {0, -1}), -90.0f, 1e-4f);
}

// rate is the position of the nearest point along the segment, 0 at its start and 1 at its end,
// and it is limited to that span. For x = 0.5 on -1..1 it is 1.5 / 2 = 0.75; for x = 3 it stops at
// 1, which leaves a distance of 2.
struct PointLineCase {
    Vector3 point;
    float distance, rate;
};
class PointToSegment : public ::testing::TestWithParam<PointLineCase> {};
TEST_P(PointToSegment, DistanceAndRateOnTheUnitSegment) {
    const auto& c = GetParam();
    // No row expects -1, so a call that leaves the output unwritten fails.
    float rate = -1.0f;
    EXPECT_NEAR(Math::CalcNearDistancePointToLine(c.point, {-1, 0, 0}, {1, 0, 0}, rate), c.distance, TOL);
    EXPECT_NEAR(rate, c.rate, TOL);
}
INSTANTIATE_TEST_SUITE_P(Table, PointToSegment,
                         ::testing::Values(PointLineCase{{0, 1, 0}, 1.0f, 0.5f}, PointLineCase{{-2, 0, 0}, 1.0f, 0.0f},
                                           PointLineCase{{3, 0, 0}, 2.0f, 1.0f},
                                           PointLineCase{{0.5f, 0, 2}, 2.0f, 0.75f}));

// With equal ends the projection would divide by a squared length of 0. The rate must come back as
// exactly 0, and the distance is that to the start: 3, 4, 5.
TEST(MathPointToSegment, ZeroLengthSegmentMeasuresToItsStart) {
    float rate = -1.0f;
    EXPECT_NEAR(Math::CalcNearDistancePointToLine({3, 4, 0}, {0, 0, 0}, {0, 0, 0}, rate), 5.0f, TOL);
    EXPECT_EQ(rate, 0.0f);
}

// p1 to e1 and p2 to e2 are the ends of the two segments; name only labels a failing row.
struct SegmentsCase {
    const char* name;
    Vector3 p1, e1, p2, e2;
    float distance, rate1, rate2;
};
class SegmentToSegment : public ::testing::TestWithParam<SegmentsCase> {};
TEST_P(SegmentToSegment, NearestDistanceAndRates) {
    const auto& c = GetParam();
    // -9 lies below the lowest expected rate, -5, so an output that was never written shows up.
    float r1 = -9, r2 = -9;
    EXPECT_NEAR(Math::CalcNearDistanceLineToLine(c.p1, c.e1, c.p2, c.e2, r1, r2), c.distance, 1e-4f) << c.name;
    EXPECT_NEAR(r1, c.rate1, 1e-4f) << c.name;
    EXPECT_NEAR(r2, c.rate2, 1e-4f) << c.name;
}
INSTANTIATE_TEST_SUITE_P(
    Table, SegmentToSegment,
    ::testing::Values(
        SegmentsCase{"crossing one above the other", {-1, 0, 0}, {1, 0, 0}, {0, -1, 1}, {0, 1, 1}, 1.0f, 0.5f, 0.5f},
        SegmentsCase{"parallel side by side", {0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {1, 2, 0}, 2.0f, 0.0f, 0.0f},
        // parallel but apart along their lines: the distance of the lines (2) would be wrong
        SegmentsCase{"parallel apart", {0, 0, 0}, {1, 0, 0}, {5, 2, 0}, {6, 2, 0}, std::sqrt(20.0f), 0.0f, -5.0f},
        SegmentsCase{"parallel overlapping", {0, 0, 0}, {10, 0, 0}, {4, 2, 0}, {5, 2, 0}, 2.0f, 0.0f, -4.0f},
        SegmentsCase{"zero-length second", {0, 0, 0}, {1, 0, 0}, {3, 4, 0}, {3, 4, 0}, 5.0f, 0.0f, 0.0f},
        // segment 2's end is nearest: its rate is limited to 0, and rate1 must follow it to 0.5
        SegmentsCase{"skewed, limited on segment 2", {0, 0, 0}, {10, 0, 0}, {5, 1, 0}, {6, 2, 1}, 1.0f, 0.5f, 0.0f}));

}  // namespace
