#include "game/characters/ViewFraming.h"

#include <algorithm>
#include <cmath>

using engine::Quaternion;
using engine::Vector3;

namespace ViewFraming {
namespace {

constexpr int TURN_STEPS = 6;          // the bearings move a little as the camera swings round
constexpr float SETTLED_DEGREES = 0.05f;
constexpr float NEAREST_DEPTH = 0.5f;  // a point nearer the lens than this is not framed

Vector3 Flat(Vector3 v) { return Vector3{v.x, 0.0f, v.z}.Normalized(); }

}  // namespace

Quaternion RotationFor(Vector3 heading, float pitch) {
    const Vector3 axis = Vector3::Cross(heading, Vector3::Up()).Normalized();
    return Quaternion::LookRotation(Quaternion::AngleAxis(-pitch, axis) * heading, Vector3::Up());
}

float Fit(const Rig& rig, const Lens& lens, const Vector3* points, int count, Vector3& heading) {
    count = std::clamp(count, 0, MAX_POINTS);
    const float baseTan = std::tan(lens.fieldOfView * 0.5f * engine::DEG_TO_RAD);
    const float usable = 1.0f - std::clamp(lens.margin, 0.0f, 0.9f);
    // The bearing either side of the heading that the lens's own view shows, less the margin.
    const float reach = std::atan(baseTan * lens.aspect * usable) * engine::RAD_TO_DEG;
    heading = Flat(heading);
    for (int step = 0; step < TURN_STEPS && count > 0; ++step) {
        const Vector3 camera = rig.kicker + RotationFor(heading, rig.pitch) * rig.offset;
        // Bearings on the ground from the camera, the kicker's (straight ahead) included.
        float lo = 0.0f, hi = 0.0f;
        for (int i = 0; i < count; ++i) {
            const float b = Vector3::SignedAngle(heading, Flat(points[i] - camera), Vector3::Up());
            lo = std::min(lo, b);
            hi = std::max(hi, b);
        }
        float turn = 0.0f;
        if (hi - lo > 2.0f * reach) turn = (lo + hi) * 0.5f;  // wider than the view: centre them
        else if (hi > reach) turn = hi - reach;
        else if (lo < -reach) turn = lo + reach;
        if (std::fabs(turn) < SETTLED_DEGREES) break;
        heading = Flat(Quaternion::AngleAxis(turn, Vector3::Up()) * heading);
    }
    // The view that shows every point from where the camera ends up.
    const Quaternion rotation = RotationFor(heading, rig.pitch);
    const Vector3 camera = rig.kicker + rotation * rig.offset;
    const Quaternion toCamera = rotation.Inverse();
    float wanted = baseTan;
    for (int i = 0; i < count; ++i) {
        const Vector3 p = toCamera * (points[i] - camera);
        if (p.z < NEAREST_DEPTH) continue;
        wanted = std::max({wanted, std::fabs(p.x) / (p.z * lens.aspect * usable), std::fabs(p.y) / (p.z * usable)});
    }
    const float fov = 2.0f * std::atan(wanted) * engine::RAD_TO_DEG;
    return std::clamp(fov, lens.fieldOfView, std::max(lens.fieldOfView, lens.maxFieldOfView));
}

}  // namespace ViewFraming
