// Screen rectangles for checks of what the player sees: the box round a character's body or the
// ball as the main camera draws it, and the rectangle a piece of HUD covers. Pixels with the origin
// at the bottom left (the UI's world rectangles and the camera's screen points alike).
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace strike::test {

inline engine::Rect Union(engine::Rect a, engine::Rect b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

inline bool Overlap(engine::Rect a, engine::Rect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

/// The box round the screen points of a world box (centre, half extents); false when any corner
/// is behind the camera.
inline bool BoxOnScreen(engine::Vector3 centre, engine::Vector3 half, engine::Rect& out) {
    const engine::Camera* cam = engine::Camera::main();
    bool first = true;
    for (float dx : {-half.x, half.x})
        for (float dy : {-half.y, half.y})
            for (float dz : {-half.z, half.z}) {
                const engine::Vector3 p = cam->WorldToScreenPoint(centre + engine::Vector3{dx, dy, dz});
                if (p.z <= 0.0f) return false;
                out = first ? engine::Rect{p.x, p.y, 0, 0} : Union(out, {p.x, p.y, 0, 0});
                first = false;
            }
    return true;
}

/// A character's body on screen: the box round its capsule (0.35 either side, 1.85 tall).
inline engine::Rect BodyOnScreen(const engine::Transform* t) {
    engine::Rect r;
    BoxOnScreen(t->position() + engine::Vector3{0, 0.925f, 0}, {0.35f, 0.925f, 0.35f}, r);
    return r;
}

/// Everything the graphics under `root` draw, active ones only; false when none is active.
inline bool GraphicsRect(engine::SceneObject* root, engine::Rect& out) {
    std::vector<engine::Graphic*> graphics;
    root->GetComponentsInChildren(graphics);
    bool any = false;
    for (engine::Graphic* g : graphics) {
        if (!g->sceneObject()->activeInHierarchy() || !g->enabled()) continue;
        const engine::Rect r = g->rectTransform()->worldRect();
        out = any ? Union(out, r) : r;
        any = true;
    }
    return any;
}

}  // namespace strike::test
