// Rigidbody: makes its object's colliders (and those of descendants without a Rigidbody of their
// own) one simulated body, or, when kinematic, colliders that follow their transforms.
//
// A dynamic body's pose is written to its object's transform after every frame's physics steps; a
// transform moved by code teleports the body (its velocity is kept). The centre of mass is the
// object's origin. Switching kinematic ↔ dynamic works at any time: a kinematic body kept with its
// colliders disabled can be enabled and pushed with a force at a point in the same frame.
// Forces (Force, Acceleration) act over the next fixed step; impulses and velocity changes at once.
// Calls that move a kinematic body (forces, velocities) are ignored. The body counts while its
// object is active; the component's own enabled flag does not switch it off.
// Bodies under one root object do not collide with each other (ragdoll parts overlap at their
// joints); they still collide with everything else.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class PhysicsWorld;
template <class T>
class TypeBuilder;

enum class ForceMode : int {
    Force = 0,           ///< newtons over the next fixed step (scaled by the inverse mass)
    Acceleration = 1,    ///< world units per second² over the next fixed step, whatever the mass
    Impulse = 2,         ///< newton-seconds, an immediate change of momentum
    VelocityChange = 3,  ///< world units per second, an immediate change of velocity, whatever the mass
};

class Rigidbody : public Component {
public:
    float m_mass = 1.0f;          ///< kilograms; values below 1e-4 are taken as 1e-4
    float m_drag = 0.0f;          ///< velocity decays as exp(-drag × t), t in seconds of game time
    float m_angularDrag = 0.05f;  ///< the same for angular velocity
    bool m_useGravity = true;
    bool m_isKinematic = false;   ///< once a kinematic body is in a world, make it dynamic with SetKinematic

    Rigidbody();
    ~Rigidbody() override;
    static void Reflect(TypeBuilder<Rigidbody>& t);

    /// World units per second (zero while kinematic).
    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    /// Radians per second about a world axis (zero while kinematic).
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// Force (per mode) applied at a world point: pushes and turns the body.
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);

    bool isKinematic() const { return m_isKinematic; }
    void SetKinematic(bool kinematic);
    bool useGravity() const { return m_useGravity; }
    void SetUseGravity(bool use);
    /// True while the body is simulated (dynamic, registered, enabled on an active object).
    bool isSimulated() const { return m_inWorld; }
    /// Wakes a resting body so it reacts to changed gravity or settings.
    void WakeUp();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    /// Brings the world's view of this body up to date before a force or velocity is applied;
    /// false when the body is not simulated.
    bool Prepare();

    PhysicsWorld* m_world = nullptr;
    std::unique_ptr<btCompoundShape> m_compound;
    std::unique_ptr<btRigidBody> m_body;
    std::vector<Collider*> m_children;  // compound child i is m_children[i]
    std::vector<Collider*> m_pendingChildren;  // the colliders it should move, found by the last resolve
    size_t m_worldIndex = 0;            // its slot in the world's body list
    bool m_inWorld = false;
    bool m_hasShape = false;            // m_compound has children (else the body collides with nothing)
    float m_builtMass = -1.0f;
    Matrix4x4 m_syncedMatrix;           // localToWorld when last written or read
    int m_depth = 0;
};

}  // namespace engine
