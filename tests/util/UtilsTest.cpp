/*
 * Pins down the behaviour of the Utils helpers: number parsing, edit distance, month lengths,
 * spline points, digit conversion and scene tree operations. The pure functions with many edge
 * cases run from tables, where each row becomes its own test and the row's input is printed on
 * failure. The parsing tables pass a fixed default and expect it back for rejected text. The scene
 * tests build a small object tree on the engine fixture, then search it and change layers on one
 * branch.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "tests/support/EngineFixture.h"
#include "util/Utils.h"

using KestrelLib::Utils;

namespace strike::test {
namespace {

// An empty optional stands for a value that is absent, which is a separate case from an empty
// string.
struct IntCase {
    std::optional<std::string> text;
    int expected;
};

class ParseIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(ParseIntTest, ReadsIntegersAndFallsBackToTheDefault) {
    const IntCase& c = GetParam();
    // The default is 5 and no row holds a valid text for 5, so an expected 5 means that the text
    // was rejected.
    EXPECT_EQ(Utils::ParseInt(c.text, 5), c.expected) << (c.text ? "\"" + *c.text + "\"" : "missing");
}

// White space is dropped at both ends but not inside, so " 42 " gives 42 while "4 2" and "- 7"
// fall back. The whole text must be a decimal number within 32 bits: 2147483647 is read and
// 2147483648 is not. Leading zeros don't switch to octal. The lowest value is written as a
// subtraction because 2147483648 doesn't fit an int literal before the minus is applied.
INSTANTIATE_TEST_SUITE_P(Table, ParseIntTest,
                         ::testing::Values(IntCase{std::nullopt, 5}, IntCase{"", 5}, IntCase{"abc", 5},
                                           IntCase{"-7", -7}, IntCase{"+7", 7}, IntCase{" 42 ", 42},
                                           IntCase{"\t42\r\n", 42}, IntCase{"   ", 5}, IntCase{"4 2", 5},
                                           IntCase{"42abc", 5}, IntCase{"1.5", 5}, IntCase{"- 7", 5},
                                           IntCase{"+-7", 5}, IntCase{"--7", 5}, IntCase{"2147483647", 2147483647},
                                           IntCase{"-2147483648", -2147483647 - 1}, IntCase{"2147483648", 5},
                                           IntCase{"0x10", 5}, IntCase{"007", 7}));

struct FloatCase {
    std::optional<std::string> text;
    float expected;
};

class ParseFloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(ParseFloatTest, ReadsDecimalNumbersAndFallsBackToTheDefault) {
    const FloatCase& c = GetParam();
    // The default of 2.5 marks rejection, as no row has a valid text for that number. The
    // comparison allows a few units in the last place and treats -0 and 0 as equal, which lets the
    // tiny negative row expect 0.
    EXPECT_FLOAT_EQ(Utils::ParseFloat(c.text, 2.5f), c.expected) << (c.text ? "\"" + *c.text + "\"" : "missing");
}

// The limits are those of float, not double: 1e39 and 1e99 would fit a double but exceed the float
// maximum of about 3.4e38, so they give the default. At the small end 1e-40 survives as a
// subnormal, while 1e-50 rounds to zero. "1e-50x" shows that trailing characters are still
// rejected when the number underflows.
INSTANTIATE_TEST_SUITE_P(Table, ParseFloatTest,
                         ::testing::Values(FloatCase{std::nullopt, 2.5f}, FloatCase{"", 2.5f}, FloatCase{"x", 2.5f},
                                           FloatCase{"1.5", 1.5f}, FloatCase{" -0.25 ", -0.25f}, FloatCase{"+3", 3.0f},
                                           FloatCase{"1e3", 1000.0f}, FloatCase{"1.5E-2", 0.015f},
                                           FloatCase{".5", 0.5f}, FloatCase{"5.", 5.0f}, FloatCase{"1,5", 2.5f},
                                           FloatCase{"1.5f", 2.5f}, FloatCase{"nan", 2.5f}, FloatCase{"inf", 2.5f},
                                           FloatCase{"1e99", 2.5f}, FloatCase{"0.1", 0.1f},
                                           FloatCase{"1234568", 1234568.0f},
                                           // underflow is a tiny number, not an error; overflow is
                                           FloatCase{"1e-50", 0.0f}, FloatCase{"-1e-50", 0.0f},
                                           FloatCase{"1e-400", 0.0f}, FloatCase{"1e-40", 1e-40f},
                                           FloatCase{"1e39", 2.5f}, FloatCase{"1e-50x", 2.5f},
                                           // decimal texts only
                                           FloatCase{"0x1p3", 2.5f}, FloatCase{"1e", 2.5f}, FloatCase{"-", 2.5f},
                                           FloatCase{".", 2.5f}, FloatCase{"1e+2", 100.0f}, FloatCase{"1 5", 2.5f}));

struct DistanceCase {
    std::string a, b;
    int expected;
};

class LevenshteinTest : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(LevenshteinTest, CountsEditsOfSixteenBitUnits) {
    const DistanceCase& c = GetParam();
    EXPECT_EQ(Utils::LevenshteinDistance(c.a, c.b), c.expected) << c.a << " / " << c.b;
    // Swapping the arguments turns insertions into deletions, so the count has to stay the same.
    EXPECT_EQ(Utils::LevenshteinDistance(c.b, c.a), c.expected) << "symmetric: " << c.a << " / " << c.b;
}

// "flaw" to "lawn" takes 2 edits: delete f, append n. The last two rows fix the unit of counting.
// The two kana that differ in the third position have different second and third UTF-8 bytes, so
// counting bytes would give 2 instead of 1. The final text is four bytes and one code point, yet
// counts as 2.
INSTANTIATE_TEST_SUITE_P(Table, LevenshteinTest,
                         ::testing::Values(DistanceCase{"", "abc", 3}, DistanceCase{"", "", 0},
                                           DistanceCase{"kestrel", "kestrel", 0},
                                           DistanceCase{"goal", "guals", 2},     // o replaced, s added
                                           DistanceCase{"a", "A", 1}, DistanceCase{"kitten", "sitting", 3},
                                           DistanceCase{"flaw", "lawn", 2},
                                           DistanceCase{"ボール", "ボーる", 1},  // one code unit each
                                           DistanceCase{"\xF0\x9F\x98\x80", "", 2}));  // a surrogate pair is two units

struct DaysCase {
    int year, month, expected;
};

class DaysInMonthTest : public ::testing::TestWithParam<DaysCase> {};

TEST_P(DaysInMonthTest, FollowsTheGregorianCalendar) {
    const DaysCase& c = GetParam();
    EXPECT_EQ(Utils::GetDaysInMonth(c.year, c.month), c.expected) << c.year << "-" << c.month;
}

// 2000 is a leap year because it divides by 400, and 1900 is not because it divides only by 100. A
// month outside 1 to 12 or a year outside 1 to 9999 gives 0, not an error.
INSTANTIATE_TEST_SUITE_P(Table, DaysInMonthTest,
                         ::testing::Values(DaysCase{2000, 2, 29}, DaysCase{1900, 2, 28}, DaysCase{2021, 4, 30},
                                           DaysCase{2024, 2, 29}, DaysCase{2023, 2, 28}, DaysCase{2021, 1, 31},
                                           DaysCase{2021, 12, 31}, DaysCase{1, 1, 31}, DaysCase{9999, 12, 31},
                                           DaysCase{2021, 0, 0}, DaysCase{2021, 13, 0}, DaysCase{0, 5, 0},
                                           DaysCase{10000, 5, 0}, DaysCase{-4, 2, 0}));

struct SplineCase {
    float t;
    engine::Vector3 expected;
};

class CatmullRomTest : public ::testing::TestWithParam<SplineCase> {};

// At t = 0.5, x is 0.5 * (2 + 1 + 0 + 0) = 1.5 and y is 0.5 * (0 + 1 + 1.5 - 0.5) = 1. Only p3 has
// a non-zero z, so the z column shows the weight of that point alone: 0.5 * (-4 * 0.25 + 4 *
// 0.125) = -0.25.
TEST_P(CatmullRomTest, RunsFromTheSecondPointToTheThird) {
    const engine::Vector3 p0{0, 0, 0}, p1{1, 0, 0}, p2{2, 2, 0}, p3{3, 2, 4};
    const SplineCase& c = GetParam();
    const engine::Vector3 v = Utils::CatmullRom(c.t, p0, p1, p2, p3);
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << "t=" << c.t;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << "t=" << c.t;
    EXPECT_NEAR(v.z, c.expected.z, 1e-5f) << "t=" << c.t;
}

// Values from the cubic 0.5 (2 p1 + (p2 - p0) t + (2 p0 - 5 p1 + 4 p2 - p3) t^2 + (-p0 + 3 p1 - 3 p2 + p3) t^3).
INSTANTIATE_TEST_SUITE_P(Table, CatmullRomTest,
                         ::testing::Values(SplineCase{0.0f, {1, 0, 0}}, SplineCase{1.0f, {2, 2, 0}},
                                           SplineCase{0.5f, {1.5f, 1.0f, -0.25f}},
                                           SplineCase{2.0f, {3.0f, -2.0f, 8.0f}},  // not clamped
                                           SplineCase{-1.0f, {0.0f, 4.0f, -4.0f}}));

// Both end points are doubled, as when a path has no neighbour beyond its ends. For x the cubic
// gives 0.5 * (0.5 + 0.75 - 0.25) = 0.5, exactly midway.
TEST(CatmullRomTest, StraightRunHalfway) {
    const engine::Vector3 v = Utils::CatmullRom(0.5f, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0});
    EXPECT_NEAR(v.x, 0.5f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v.z, 0.0f, 1e-6f);
}

// Each ASCII digit of one byte becomes a three-byte full-width digit, EF BC 90 for 0 up to EF BC
// 99 for 9. Digits that are already full-width pass through, so converting a text twice changes
// nothing more.
TEST(HanToZenNumTest, ReplacesOnlyAsciiDigits) {
    EXPECT_EQ(Utils::HanToZenNum("Stage 12"), "Stage \xEF\xBC\x91\xEF\xBC\x92");
    EXPECT_EQ(Utils::HanToZenNum("0-9"), "\xEF\xBC\x90-\xEF\xBC\x99");
    EXPECT_EQ(Utils::HanToZenNum("ボール\xEF\xBC\x91"), "ボール\xEF\xBC\x91");
    EXPECT_EQ(Utils::HanToZenNum(""), "");
}

class HierarchyTest : public EngineFixture {
protected:
    // A null parent leaves the object as a root. Parents must be made before their children, and
    // siblings are attached in the order of the calls.
    engine::SceneObject* Make(const char* name, engine::SceneObject* parent) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        if (parent) o->transform()->SetParent(parent->transform(), false);
        return o;
    }
};

TEST_F(HierarchyTest, SearchNodeByNameLooksBelowTheRootDepthFirst) {
    // root ─ a ─ target (first hit)        ─ b ─ target
    //        └ c ─ d
    engine::SceneObject* root = Make("root", nullptr);
    engine::SceneObject* a = Make("a", root);
    // Kept for comparison, because a second object of the same name is made under b later. A
    // search that entered b before a would return that other one and fail the first check.
    engine::SceneObject* deepTarget = Make("target", a);
    engine::SceneObject* c = Make("c", a);
    engine::SceneObject* d = Make("d", c);
    engine::SceneObject* b = Make("b", root);
    Make("target", b);

    EXPECT_EQ(Utils::SearchNodeByName(root->transform(), "target"), deepTarget->transform());
    EXPECT_EQ(Utils::SearchNodeByName(root->transform(), "d"), d->transform());
    // The root has no child c, so this path can only match once the search has gone down to a and
    // looks it up from there.
    EXPECT_EQ(Utils::SearchNodeByName(root->transform(), "c/d"), d->transform()) << "paths work at each level";
    EXPECT_EQ(Utils::SearchNodeByName(root->transform(), "b"), b->transform()) << "the direct lookup comes first";
    EXPECT_EQ(Utils::SearchNodeByName(root->transform(), "root"), nullptr) << "the root itself is never compared";
    EXPECT_EQ(Utils::SearchNodeByName(root->transform(), "nobody"), nullptr);
    EXPECT_EQ(Utils::SearchNodeByName(nullptr, "a"), nullptr);

    // The object d sits two levels below a, so its check shows that the change goes past direct
    // children. Root and b still have layer 0, which shows that it spreads neither upwards nor
    // sideways.
    Utils::SetSceneObjectLayerChildren(a->transform(), 13);
    EXPECT_EQ(a->layer(), 13);
    EXPECT_EQ(deepTarget->layer(), 13);
    EXPECT_EQ(d->layer(), 13);
    EXPECT_EQ(root->layer(), 0) << "ancestors keep their layer";
    EXPECT_EQ(b->layer(), 0) << "siblings keep their layer";
}

}  // namespace
}  // namespace strike::test
