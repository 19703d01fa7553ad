// PassGeometry: where a kicked ball can be met. A kick is a launch point (the ball body's centre)
// and a launch velocity in units per second of the flight clock; gravity is left out, so the
// path here is the straight line along the velocity. Used to choose who runs for a kick (team-mate
// and defender alike), where he runs to, and by the autoplayer to size a pass.
#pragma once

#include "engine/core/Math.h"

namespace PassGeometry {

/// Length of the slice of the path just ahead of the ball, seconds of travel (one frame).
inline constexpr float SLICE_TIME = 0.016f;
/// The lead point lies this many seconds of travel ahead of the ball.
inline constexpr float LEAD_TIME = 1.0f;
/// Reach of a candidate that nothing brings nearer; any real reach is smaller.
inline constexpr float NO_REACH = 999.0f;

/// The point of the line through start along velocity nearest to pos; start itself for a zero
/// velocity.
engine::Vector3 InterceptPoint(engine::Vector3 start, engine::Vector3 velocity, engine::Vector3 pos);
/// Where the ball would be after LEAD_TIME on the straight path.
engine::Vector3 LeadPoint(engine::Vector3 start, engine::Vector3 velocity);
/// pos lies between the plane through start and the plane SLICE_TIME of travel ahead, both
/// perpendicular to velocity (boundaries included).
bool IsInSlice(engine::Vector3 start, engine::Vector3 velocity, engine::Vector3 pos);
/// How far a character standing at pos is from meeting the kick: inside the slice, the flat
/// distance to the intercept point (taken at the character's height); elsewhere the distance to
/// the lead point. The smaller, the better placed.
float Reach(engine::Vector3 start, engine::Vector3 velocity, engine::Vector3 pos);
/// Launch speed, units per second, of a pass at elevation angle (degrees) that lands at flat
/// distance under a downward gravity of this magnitude, on level ground. Elevations near 0° or
/// 90° are treated as sin(2·angle) = 0.1 so the speed stays finite.
float LaunchSpeedForRange(float distance, float elevationDegrees, float gravity);

}  // namespace PassGeometry
