// A capsule collider: a cylinder with half-sphere ends along a local axis (m_direction 0 = x,
// 1 = y, 2 = z). m_height is the full length including both ends; it is never less than 2 × radius.
// Scale: the length scales with the axis's scale, the radius with the larger of the other two.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    float m_radius = 0.5f;  ///< local units
    float m_height = 2.0f;  ///< local units, end to end
    int m_direction = 1;    ///< 0 = x, 1 = y, 2 = z

    static void Reflect(TypeBuilder<CapsuleCollider>& t);
    ShapeType shapeType() const override { return ShapeType::Capsule; }

protected:
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) override;
    void ShapeKey(float out[4]) const override;
};

}  // namespace engine
