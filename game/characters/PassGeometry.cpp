/*
 * Projects positions onto the kick's straight line and compares distances to rank receivers, and
 * separately derives a launch speed from the level-ground range formula.
 */
#include "game/characters/PassGeometry.h"

#include <algorithm>
#include <cmath>

using engine::Vector3;

namespace PassGeometry {
namespace {
constexpr float MIN_SIN_TWO_ANGLE = 0.1f;
}

Vector3 InterceptPoint(Vector3 start, Vector3 velocity, Vector3 pos) {
    if (velocity.SqrMagnitude() <= 0.0f) return start;
    const Vector3 n = velocity.Normalized();
    // For a start at the origin, a velocity along z and pos (3, 0, 4), the projection is 4 and the
    // result (0, 0, 4).
    return start + n * Vector3::Dot(n, pos - start);
}

Vector3 LeadPoint(Vector3 start, Vector3 velocity) { return start + velocity * LEAD_TIME; }

bool IsInSlice(Vector3 start, Vector3 velocity, Vector3 pos) {
    const Vector3 end = start + velocity * SLICE_TIME;
    const Vector3 n = velocity.Normalized();
    if (Vector3::Dot(n, pos - start) < 0.0f) return false;  // behind the ball
    return Vector3::Dot(-n, pos - end) >= 0.0f;
}

float Reach(Vector3 start, Vector3 velocity, Vector3 pos) {
    if (IsInSlice(start, velocity, pos)) {
        const Vector3 q = InterceptPoint(start, velocity, pos);
        return Vector3::Distance(pos, {q.x, pos.y, q.z});
    }
    return Vector3::Distance(pos, LeadPoint(start, velocity));
}

float LaunchSpeedForRange(float distance, float elevationDegrees, float gravity) {
    const float s = std::max(std::sin(2.0f * elevationDegrees * engine::DEG_TO_RAD), MIN_SIN_TWO_ANGLE);
    // Solves range = speed² · sin(2·angle) / gravity for speed: 10 units at 45° under gravity 10
    // gives 10.
    return std::sqrt(gravity * distance / s);
}

}  // namespace PassGeometry
