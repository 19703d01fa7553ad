#include "game/characters/AimMapping.h"

#include "engine/core/Math.h"

namespace AimMapping {

float HeadingForDrag(float dragX, float screenWidth) {
    return engine::Clamp(dragX / (screenWidth * 0.5f), -1.0f, 1.0f) * HEADING_RANGE_DEGREES;
}

float DragForHeading(float degrees, float screenWidth) {
    return engine::Clamp(degrees / HEADING_RANGE_DEGREES, -1.0f, 1.0f) * screenWidth * 0.5f;
}

float PowerForDrag(float dragY, float screenHeight, float distMax) {
    return engine::Clamp01(dragY / (distMax * screenHeight) + 0.5f);
}

float DragForPower(float power, float screenHeight, float distMax) { return (power - 0.5f) * distMax * screenHeight; }

float SpeedForPower(float power, float forceMin, float forceMax) { return engine::Lerp(forceMin, forceMax, power); }

float PowerForSpeed(float speed, float forceMin, float forceMax) {
    const float span = forceMax - forceMin;
    return span > 0.0f ? engine::Clamp01((speed - forceMin) / span) : 0.5f;
}

}  // namespace AimMapping
