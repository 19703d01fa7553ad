// AimMapping: how the drag of an aim becomes a kick, and back. A drag is the pointer's offset from
// the press point in screen pixels (y up):
//   heading (input mode 1): the sideways drag over half the screen width, clamped to ±1, times
//     HEADING_RANGE_DEGREES, to either side of the attacker's initial heading;
//   power: the upward drag over distMax screen heights plus one half, clamped to 0..1 (a press
//     without a drag is half power);
//   speed: forceMin at power 0 to forceMax at power 1, straight in between;
//   steering (input mode 0): the finger's distance from the middle of the screen over half its
//     width; inside the middle band (STEER_DEAD_ZONE) nothing turns, beyond it the turning rate
//     eases in (the square of the distance past the band) to the full rate at the screen's edge,
//     and the heading stays within HEADING_RANGE_DEGREES of the initial one, as with the drag.
// The game reads aims forward; the autoplayer, the stage solver and the tests that aim find the
// drag for an aim they chose with the inverses, which agree with the forward mapping inside its
// clamps.
#pragma once

namespace AimMapping {

/// The heading reached at half a screen width of sideways drag, degrees either side.
inline constexpr float HEADING_RANGE_DEGREES = 60.0f;

/// The middle band of the steering, in half screen widths, that does not turn.
inline constexpr float STEER_DEAD_ZONE = 0.1f;

/// Share of the full steering rate (-1 to 1, positive: to the right) for a finger at `fingerX`
/// pixels from the left of a screen `screenWidth` wide.
float SteerRateShare(float fingerX, float screenWidth);
/// The heading offset after turning `degrees` from `heading`, kept within the range.
float SteerHeading(float heading, float degrees);

/// Heading offset, degrees (positive: a drag to the right).
float HeadingForDrag(float dragX, float screenWidth);
/// The sideways drag for a heading offset; offsets past the range give the drag at its end.
float DragForHeading(float degrees, float screenWidth);
/// Kick power, 0 to 1.
float PowerForDrag(float dragY, float screenHeight, float distMax);
/// The upward drag for a power (0 to 1).
float DragForPower(float power, float screenHeight, float distMax);
/// Kick speed, units per second, for a power (clamped to 0..1).
float SpeedForPower(float power, float forceMin, float forceMax);
/// The power for a kick speed, clamped to 0..1; one half when forceMax is not above forceMin.
float PowerForSpeed(float speed, float forceMin, float forceMax);

}  // namespace AimMapping
