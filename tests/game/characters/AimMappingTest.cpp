// The aim mapping forward (what the game reads from a drag) and back (the drag the autoplayer and
// the solver make for an aim): the inverse lands on the aim it was asked for inside the clamps,
// and the clamps hold at the ends.
#include <gtest/gtest.h>

#include "game/characters/AimMapping.h"

namespace {

constexpr float W = 720.0f, H = 1280.0f, DIST = 0.6f, FMIN = 2.0f, FMAX = 9.0f;

TEST(AimMapping, TheInversesLandOnTheAimTheyWereAskedFor) {
    for (float heading : {-60.0f, -23.5f, 0.0f, 7.0f, 60.0f}) {
        const float drag = AimMapping::DragForHeading(heading, W);
        EXPECT_NEAR(AimMapping::HeadingForDrag(drag, W), heading, 1e-4f) << heading;
    }
    for (float power : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        const float drag = AimMapping::DragForPower(power, H, DIST);
        EXPECT_NEAR(AimMapping::PowerForDrag(drag, H, DIST), power, 1e-5f) << power;
        const float speed = AimMapping::SpeedForPower(power, FMIN, FMAX);
        EXPECT_NEAR(AimMapping::PowerForSpeed(speed, FMIN, FMAX), power, 1e-5f) << power;
    }
}

TEST(AimMapping, TheEndsOfEachRangeHold) {
    struct Case {
        const char* what;
        float got, expected;
    } cases[] = {
        {"half a screen right is the full heading", AimMapping::HeadingForDrag(W * 0.5f, W), 60.0f},
        {"a drag past the edge keeps the full heading", AimMapping::HeadingForDrag(-W, W), -60.0f},
        {"a heading past the range drags to its end", AimMapping::DragForHeading(90.0f, W), W * 0.5f},
        {"a press without a drag is half power", AimMapping::PowerForDrag(0.0f, H, DIST), 0.5f},
        {"a long upward drag is full power", AimMapping::PowerForDrag(H, H, DIST), 1.0f},
        {"a long downward drag is no power", AimMapping::PowerForDrag(-H, H, DIST), 0.0f},
        {"power 0 kicks at the least speed", AimMapping::SpeedForPower(0.0f, FMIN, FMAX), FMIN},
        {"power past 1 kicks at the most speed", AimMapping::SpeedForPower(1.5f, FMIN, FMAX), FMAX},
        {"a speed past the most is full power", AimMapping::PowerForSpeed(20.0f, FMIN, FMAX), 1.0f},
        {"without a speed range the power is a half", AimMapping::PowerForSpeed(5.0f, 4.0f, 4.0f), 0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, 1e-4f) << c.what;
}

}  // namespace
