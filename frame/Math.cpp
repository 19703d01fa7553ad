#include "frame/Math.h"

#include <cmath>
#include <limits>
#include <random>

namespace BaseSystem {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

std::mt19937& RandomSource() {
    static std::mt19937 source{std::random_device{}()};
    return source;
}

// "Not greater than zero" in the geometric tests: below the smallest positive float.
constexpr float TINY = std::numeric_limits<float>::denorm_min();

// Beyond this many periods the float wrap jumps by a whole multiple first, so huge inputs cannot
// spin for ages (or forever, when adding a period no longer changes the value).
constexpr float MAX_STEPPED_PERIODS = 64.0f;

float WrapOnce(float v, float min, float max) {
    float p = max - min;
    if (v < min) v += p;
    if (v > max) v -= p;
    return v;
}

}  // namespace

void Math::SetRandomSeed(uint32_t seed) { RandomSource().seed(seed); }

bool Math::Random100(float rate) {
    rate = engine::Clamp(rate, 0.0f, 100.0f);
    // Draw on a grid of 2^24 steps over [0, 100] so that both ends can come up.
    constexpr uint32_t STEPS = 1u << 24;
    std::uniform_int_distribution<uint32_t> draw(0, STEPS);
    float r = static_cast<float>(draw(RandomSource())) * (100.0f / static_cast<float>(STEPS));
    return r <= rate;
}

int Math::Repeat(int val, int min, int max) {
    int64_t n = static_cast<int64_t>(max) - min + 1;
    if (n <= 0) return val;
    int64_t v = val;
    if (v < min) v += ((min - v + n - 1) / n) * n;
    if (v > max) v -= ((v - max + n - 1) / n) * n;
    return static_cast<int>(v);
}

float Math::Repeat(float val, float min, float max) {
    float p = max - min;
    if (!(p > 0.0f) || !std::isfinite(val)) return val;
    if (val < min) {
        if (min - val > p * MAX_STEPPED_PERIODS) val += std::floor((min - val) / p) * p;
        while (val < min) val += p;
    }
    if (val > max) {
        if (val - max > p * MAX_STEPPED_PERIODS) val -= std::floor((val - max) / p) * p;
        while (val > max) val -= p;
    }
    return val;
}

Vector2 Math::Repeat(Vector2 val, Vector2 min, Vector2 max) {
    return {WrapOnce(val.x, min.x, max.x), WrapOnce(val.y, min.y, max.y)};
}

Vector3 Math::Repeat(Vector3 val, Vector3 min, Vector3 max) {
    return {WrapOnce(val.x, min.x, max.x), WrapOnce(val.y, min.y, max.y), WrapOnce(val.z, min.z, max.z)};
}

Color Math::Repeat(Color val, Color min, Color max) {
    return {WrapOnce(val.r, min.r, max.r), WrapOnce(val.g, min.g, max.g), WrapOnce(val.b, min.b, max.b),
            WrapOnce(val.a, min.a, max.a)};
}

Vector3 Math::NoClampLerp(Vector3 start, Vector3 end, float t) { return start + (end - start) * t; }

float Math::CalcRadian(Vector2 start, Vector2 end) { return std::atan2(end.y - start.y, end.x - start.x); }

float Math::CalcDegree(Vector2 start, Vector2 end) { return CalcRadian(start, end) * RAD_TO_DEG; }

int Math::CalcAngleType(int divCount, Vector2 start, Vector2 end, bool isHalfOffset) {
    if (divCount <= 0) return -1;
    float a = CalcRadian(start, end);
    if (isHalfOffset) a += (PI2 / static_cast<float>(divCount)) * 0.5f;
    if (a < 0.0f) a += PI2;
    int type = static_cast<int>(a / PI2 * static_cast<float>(divCount));
    // With a single sector the half offset can carry the straight-left direction to exactly 2π;
    // that is sector 0 again, not a sector past the end.
    return type >= divCount ? type % divCount : type;
}

float Math::CalcNearDistancePointToLine(Vector3 point, Vector3 lineStart, Vector3 lineEnd, float& rate) {
    Vector3 d = lineEnd - lineStart;
    Vector3 v = point - lineStart;
    float len = d.Magnitude();
    if (Vector3::Dot(d, v) < TINY) {
        rate = 0.0f;  // also for a zero-length segment
        return v.Magnitude();
    }
    if (Vector3::Dot(lineStart - lineEnd, point - lineEnd) < TINY) {
        rate = 1.0f;
        return (point - lineEnd).Magnitude();
    }
    rate = Vector3::Dot(d.Normalized(), v) / len;
    return Vector3::Cross(d, v).Magnitude() / len;
}

// Rationale: the closest points of the two lines give rate1, limited to segment 1; rate2 follows
// from it, limited to segment 2. When that limit moved rate2, the best point on segment 1 for the
// limited rate2 can differ from the first rate1, so rate1 is worked out once more from it; without
// that step a skewed pair can report a distance well above the true nearest one. Parallel
// segments are measured by their end points and, where they overlap along the lines, by the
// distance between the lines.
float Math::CalcNearDistanceLineToLine(Vector3 p1, Vector3 e1, Vector3 p2, Vector3 e2, float& rate1, float& rate2) {
    Vector3 d1 = e1 - p1;
    Vector3 d2 = e2 - p2;
    Vector3 r = p2 - p1;
    rate1 = 0.0f;
    rate2 = 0.0f;
    float dd2 = Vector3::Dot(d2, d2);
    if (dd2 > 0.0f) {
        Vector3 u = d2 * (Vector3::Dot(d1, d2) / dd2) - d1;
        Vector3 w = d2 * (Vector3::Dot(r, d2) / dd2) - r;
        float uu = Vector3::Dot(u, u);
        if (uu < TINY) {
            rate2 = -Vector3::Dot(r, d2) / dd2;
            Vector3 x = p2 + d2 * rate2;
            float best = (p1 - p2).SqrMagnitude();
            best = std::fmin(best, (p1 - e2).SqrMagnitude());
            best = std::fmin(best, (e1 - p2).SqrMagnitude());
            best = std::fmin(best, (e1 - e2).SqrMagnitude());
            // The foot of p1 counts only where segment 1, seen along line 2, overlaps segment 2;
            // elsewhere it lies beyond segment 2 and would give the distance of the lines instead.
            float t0 = rate2;
            float t1 = rate2 + Vector3::Dot(d1, d2) / dd2;
            if (std::fmax(t0, t1) >= 0.0f && std::fmin(t0, t1) <= 1.0f) best = std::fmin(best, (p1 - x).SqrMagnitude());
            return std::sqrt(best);
        }
        rate1 = engine::Clamp01(Vector3::Dot(u, w) / uu);
        float unlimited2 = Vector3::Dot(d1 * rate1 - r, d2) / dd2;
        rate2 = engine::Clamp01(unlimited2);
        float dd1 = Vector3::Dot(d1, d1);
        if (rate2 != unlimited2 && dd1 > 0.0f) rate1 = engine::Clamp01(Vector3::Dot(r + d2 * rate2, d1) / dd1);
    }
    return ((p2 + d2 * rate2) - (p1 + d1 * rate1)).Magnitude();
}

}  // namespace BaseSystem
