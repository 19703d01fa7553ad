// A sphere collider. Its world radius is m_radius times the largest axis of the object's scale.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float m_radius = 0.5f;  ///< local units

    static void Reflect(TypeBuilder<SphereCollider>& t);
    ShapeType shapeType() const override { return ShapeType::Sphere; }

protected:
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) override;
    void ShapeKey(float out[4]) const override;
};

}  // namespace engine
