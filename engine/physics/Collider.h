// Collider: the shape of a scene object for physics queries and contacts.
//
// A collider's layer is its object's layer, read at query time; it takes part while the component
// is enabled and its object active. Shapes are sized by the object hierarchy's scale (lossyScale).
// What moves it:
//  - with a non-kinematic Rigidbody on its object or the nearest ancestor that has one, the body
//    moves it (it is part of that body's compound shape); triggers excepted, see below;
//  - otherwise (a kinematic Rigidbody, or none) it follows its transform: static when nothing
//    moves it, kinematic when it is moved; moved colliders are synchronised before each query and
//    each fixed step.
// Triggers (m_isTrigger) report contacts but push nothing; they always follow their transform.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Mesh.h"

class btCollisionShape;
class btRigidBody;

namespace engine {

class PhysicsWorld;
class Rigidbody;
template <class T>
class TypeBuilder;

class Collider : public Component {
public:
    enum class ShapeType : int { Box = 0, Sphere = 1, Capsule = 2, Mesh = 3 };

    bool m_isTrigger = false;
    Vector3 m_center;  ///< shape centre in the object's local space (scaled with the object)

    Collider();
    ~Collider() override;

    virtual ShapeType shapeType() const = 0;
    /// The rigid body that moves this collider: on its object or the nearest ancestor; nullptr if none.
    Rigidbody* attachedRigidbody() const;
    /// World bounds of the shape as last synchronised; zero extents before it joined a world.
    Bounds bounds() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    /// Builds the Bullet shape for the given world scale (absolute values). Shapes are exact: no
    /// collision margin rounds their corners.
    virtual std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) = 0;
    /// Up to 4 numbers that describe the shape's settings; a change rebuilds the shape.
    virtual void ShapeKey(float out[4]) const = 0;
    /// True when a solid (convex) shape; false for a triangle mesh.
    virtual bool isSolid() const { return true; }
    bool isSolidShape() const { return isSolid() || m_asHull; }

    friend class PhysicsWorld;
    friend class Rigidbody;

    PhysicsWorld* m_world = nullptr;        // the world this collider is registered with
    size_t m_worldIndex = 0;                // its slot in the world's collider list
    std::unique_ptr<btCollisionShape> m_shape;
    bool m_asHull = false;                  // MeshCollider: build a convex hull (under a dynamic body)

private:
    std::unique_ptr<btRigidBody> m_ownBody; // its own Bullet object while it follows its transform
    Rigidbody* m_attached = nullptr;        // resolved by the world
    Rigidbody* m_inCompound = nullptr;      // the dynamic body whose compound holds m_shape
    int m_compoundIndex = -1;
    bool m_inWorld = false;                 // m_ownBody added to the Bullet world
    int m_group = 0;                        // filter group m_ownBody was added with
    Matrix4x4 m_syncedMatrix;               // localToWorld when last synchronised
    Vector3 m_shapeScale{0, 0, 0};          // scale m_shape was built for
    float m_shapeKey[4] = {0, 0, 0, 0};
    uint64_t m_meshVersion = 0;             // MeshCollider: mesh version m_shape was built from
    const void* m_meshPtr = nullptr;
    int m_depth = 0;                        // hierarchy depth, for ordering
    bool m_builtHull = false;
    bool m_addedTrigger = false;            // trigger flag m_ownBody was added with
    Rigidbody* m_pendingRb = nullptr;       // dynamic body chosen by the current resolve
    bool m_active = false;                  // enabled on an active object, as of the last resolve
};

}  // namespace engine
