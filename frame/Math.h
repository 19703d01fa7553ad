// BaseSystem::Math: small numeric helpers of the frame in 32-bit floats: a percentage roll,
// wrapping into a range, an unclamped blend, 2D direction angles and their sectors, and nearest
// distances between a point and a segment and between two segments in 3D.
//
// Angles are radians unless the name says degrees. A "rate" is a position along a segment: 0 at
// its start, 1 at its end. Stateless apart from the shared random source (frame thread only).
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace BaseSystem {

class Math {
public:
    Math() = delete;

    /// 2π as the float the sector arithmetic uses.
    static constexpr float PI2 = 6.2831855f;
    static constexpr float RAD_TO_DEG = 57.29578f;

    /// True with a chance of `rate` percent: rate is clamped to [0, 100], a draw r from [0, 100]
    /// (both ends possible) succeeds when r <= rate.
    static bool Random100(float rate);
    /// Reseeds the shared random source (tests, replays).
    static void SetRandomSeed(uint32_t seed);

    /// `val` wrapped into the whole numbers min..max (needs max >= min; otherwise val comes back).
    static int Repeat(int val, int min, int max);
    /// `val` wrapped into min..max by whole periods; max itself stays max (needs max > min).
    static float Repeat(float val, float min, float max);
    /// Per component: below its min adds one period, then above its max subtracts one period, so
    /// a component more than one period outside stays outside.
    static engine::Vector2 Repeat(engine::Vector2 val, engine::Vector2 min, engine::Vector2 max);
    static engine::Vector3 Repeat(engine::Vector3 val, engine::Vector3 min, engine::Vector3 max);
    static engine::Color Repeat(engine::Color val, engine::Color min, engine::Color max);

    /// start + (end - start) * t for any t.
    static engine::Vector3 NoClampLerp(engine::Vector3 start, engine::Vector3 end, float t);

    /// Angle of end - start in radians, in (-π, π].
    static float CalcRadian(engine::Vector2 start, engine::Vector2 end);
    static float CalcDegree(engine::Vector2 start, engine::Vector2 end);
    /// Sector 0..divCount-1 of the direction start -> end, counted in the direction of growing
    /// angle (clockwise on screens with y down); with isHalfOffset sector 0 is centred on +x.
    /// -1 when divCount is 0 or less.
    static int CalcAngleType(int divCount, engine::Vector2 start, engine::Vector2 end, bool isHalfOffset);

    /// Distance from a point to the segment lineStart..lineEnd; `lineNearestTargetRate` gets the
    /// rate of the nearest point (0 for a zero-length segment).
    static float CalcNearDistancePointToLine(engine::Vector3 point, engine::Vector3 lineStart, engine::Vector3 lineEnd,
                                             float& lineNearestTargetRate);
    /// Nearest distance between two segments; the rates tell where on each the nearest points lie.
    /// For parallel segments rate1 is 0 and rate2 is the (unlimited) rate of the foot of line 1's
    /// start on line 2. A zero-length second segment gives |start2 - start1| with both rates 0.
    static float CalcNearDistanceLineToLine(engine::Vector3 line1StartPoint, engine::Vector3 line1EndPoint,
                                            engine::Vector3 line2StartPoint, engine::Vector3 line2EndPoint,
                                            float& line1NearestTargetRate, float& line2NearestTargetRate);
};

}  // namespace BaseSystem
