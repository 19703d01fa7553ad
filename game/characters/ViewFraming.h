// ViewFraming: the camera behind a kicker frames the play. The camera sits at a fixed offset in
// its own axes behind and above the kicker and looks down at a fixed pitch; only its heading turns
// it about the kicker, who therefore always stays in the middle of the view. Given the points the
// view must show (the next team-mate, the goal's posts), Fit turns the heading as little as
// needed to bring them inside the view's width less a margin, and when they span more than that
// width it centres them and widens the view just enough (vertical field of view, the screen's
// aspect kept). Points above or below the view widen it too.
#pragma once

#include "engine/core/Math.h"

namespace ViewFraming {

/// Most points a view is asked to frame.
inline constexpr int MAX_POINTS = 8;

struct Lens {
    float fieldOfView = 55.0f;  ///< the camera's own vertical field of view, degrees (never narrowed)
    float aspect = 0.5625f;     ///< width over height of the screen
    float margin = 0.1f;        ///< share of the half view kept clear at each edge
    float maxFieldOfView = 80.0f;  ///< widest vertical field of view it may choose, degrees
};

struct Rig {
    engine::Vector3 kicker;     ///< the point the camera turns about
    engine::Vector3 offset;     ///< camera position from the kicker, in the camera's own axes
    float pitch = 0.0f;         ///< downward tilt, degrees
};

/// The camera's rotation for a flat heading (tilted down by rig.pitch).
engine::Quaternion RotationFor(engine::Vector3 heading, float pitch);

/// Turns the flat `heading` so that `points` (count of them, at most MAX_POINTS) fit the view;
/// returns the vertical field of view that shows them all (lens.fieldOfView when the lens's own
/// view does, at most lens.maxFieldOfView).
float Fit(const Rig& rig, const Lens& lens, const engine::Vector3* points, int count, engine::Vector3& heading);

}  // namespace ViewFraming
