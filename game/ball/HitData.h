// HitData: the result of one sphere sweep of the ball, a plain value (no heap storage).
#pragma once

#include "engine/core/Math.h"

namespace engine {
class SceneObject;
}

struct HitData {
    engine::Vector3 pos;     ///< contact point (world)
    engine::Vector3 normal;  ///< surface normal at the contact
    engine::Vector3 dir;     ///< unit direction of the swept step
    int layer = -1;          ///< layer of the scene object whose collider was touched; -1 = none
    const engine::SceneObject* object = nullptr;  ///< that scene object, or nullptr
};
