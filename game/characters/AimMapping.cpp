/*
 * Converts between pointer positions or drags and aim values with plain arithmetic and no stored
 * state, so each result depends only on the arguments. Screen sizes and distMax are divisors in
 * the forward functions and must not be zero.
 */
#include "game/characters/AimMapping.h"

#include <cmath>

#include "engine/core/Math.h"

namespace AimMapping {

float HeadingForDrag(float dragX, float screenWidth) {
    return engine::Clamp(dragX / (screenWidth * 0.5f), -1.0f, 1.0f) * HEADING_RANGE_DEGREES;
}

float SteerRateShare(float fingerX, float screenWidth) {
    const float g = engine::Clamp((fingerX - screenWidth * 0.5f) / (screenWidth * 0.5f), -1.0f, 1.0f);
    // Rescales so the turn starts from zero at the band's edge: g = 0.55 gives past = 0.5 and a
    // share of 0.25. Squaring loses the sign, so the return puts it back.
    const float past = (std::fabs(g) - STEER_DEAD_ZONE) / (1.0f - STEER_DEAD_ZONE);
    if (past <= 0.0f) return 0.0f;
    return g < 0.0f ? -past * past : past * past;
}

float SteerHeading(float heading, float degrees) {
    return engine::Clamp(heading + degrees, -HEADING_RANGE_DEGREES, HEADING_RANGE_DEGREES);
}

float DragForHeading(float degrees, float screenWidth) {
    return engine::Clamp(degrees / HEADING_RANGE_DEGREES, -1.0f, 1.0f) * screenWidth * 0.5f;
}

float PowerForDrag(float dragY, float screenHeight, float distMax) {
    return engine::Clamp01(dragY / (distMax * screenHeight) + 0.5f);
}

// Does not clamp: a power outside 0..1 gives a drag that PowerForDrag clamps to the nearer end.
float DragForPower(float power, float screenHeight, float distMax) { return (power - 0.5f) * distMax * screenHeight; }

float SpeedForPower(float power, float forceMin, float forceMax) { return engine::Lerp(forceMin, forceMax, power); }

float PowerForSpeed(float speed, float forceMin, float forceMax) {
    const float span = forceMax - forceMin;
    return span > 0.0f ? engine::Clamp01((speed - forceMin) / span) : 0.5f;
}

}  // namespace AimMapping
