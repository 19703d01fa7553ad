// A box collider: an axis-aligned box in the object's local space, m_size along x, y and z.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vector3 m_size{1, 1, 1};  ///< full size in local units

    static void Reflect(TypeBuilder<BoxCollider>& t);
    ShapeType shapeType() const override { return ShapeType::Box; }

protected:
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) override;
    void ShapeKey(float out[4]) const override;
};

}  // namespace engine
