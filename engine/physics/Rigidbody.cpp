/*
 * Passes velocity, force and gravity calls on to a Bullet body that the physics world adds to or
 * takes out of the simulation. OnCreate registers the component with the current world, if there
 * is one. Enabling, disabling and kinematic changes only mark that world dirty; the next velocity
 * or force setter resolves it through Prepare before touching the body. The getters do not
 * resolve, so until then they answer from the earlier state.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/physics/BulletBridge.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (m_world) m_world->Unregister(this);
}

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Field("m_mass", &Rigidbody::m_mass)
        .Field("m_drag", &Rigidbody::m_drag)
        .Field("m_angularDrag", &Rigidbody::m_angularDrag)
        .Field("m_useGravity", &Rigidbody::m_useGravity)
        .Field("m_isKinematic", &Rigidbody::m_isKinematic);
}

// The flags are tested after the resolve, so a body enabled or made dynamic earlier in the same
// frame already takes the push that follows.
bool Rigidbody::Prepare() {
    if (!m_world) return false;
    m_world->ResolveIfDirty();
    return m_inWorld && m_body;
}

Vector3 Rigidbody::velocity() const { return (m_inWorld && m_body) ? bt::FromBt(m_body->getLinearVelocity()) : Vector3{}; }

void Rigidbody::SetVelocity(Vector3 v) {
    if (!Prepare()) return;
    m_body->setLinearVelocity(bt::ToBt(v));
    // Bullet does not move a sleeping body, so without this the new velocity would have no effect
    // on one at rest.
    m_body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return (m_inWorld && m_body) ? bt::FromBt(m_body->getAngularVelocity()) : Vector3{};
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (!Prepare()) return;
    m_body->setAngularVelocity(bt::ToBt(w));
    m_body->activate(true);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!Prepare()) return;
    btVector3 f = bt::ToBt(force);
    // Bullet divides by mass when it applies a force, so the mass-independent modes multiply by it
    // first: with inverse mass 0.5 the mass is 2, an acceleration of 3 becomes a force of 6, and
    // the body gains 3. An inverse mass of zero gives 0 here, which avoids the division.
    float mass = m_body->getInvMass() > 0.0f ? 1.0f / m_body->getInvMass() : 0.0f;
    switch (mode) {
        case ForceMode::Force: m_body->applyCentralForce(f); break;
        case ForceMode::Acceleration: m_body->applyCentralForce(f * mass); break;
        case ForceMode::Impulse: m_body->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: m_body->applyCentralImpulse(f * mass); break;
    }
    m_body->activate(true);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (!Prepare()) return;
    btVector3 f = bt::ToBt(force);
    // Bullet takes the point relative to the centre of mass, in world axes: a point at (1, 2, 0)
    // on a body centred at (1, 0, 0) gives the arm (0, 2, 0).
    btVector3 arm = bt::ToBt(worldPoint) - m_body->getCenterOfMassPosition();
    float mass = m_body->getInvMass() > 0.0f ? 1.0f / m_body->getInvMass() : 0.0f;
    switch (mode) {
        case ForceMode::Force: m_body->applyForce(f, arm); break;
        case ForceMode::Acceleration: m_body->applyForce(f * mass, arm); break;
        case ForceMode::Impulse: m_body->applyImpulse(f, arm); break;
        case ForceMode::VelocityChange: m_body->applyImpulse(f * mass, arm); break;
    }
    m_body->activate(true);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (m_isKinematic == kinematic) return;
    m_isKinematic = kinematic;
    if (m_world) m_world->MarkDirty();
}

void Rigidbody::SetUseGravity(bool use) {
    m_useGravity = use;
    if (m_inWorld && m_body) {
        // Gravity is held per body in Bullet, so a simulated one is updated at once; otherwise
        // only the flag changes.
        m_body->setGravity(use ? bt::ToBt(m_world->gravity()) : btVector3(0, 0, 0));
        m_body->activate(true);
    }
}

void Rigidbody::WakeUp() {
    if (m_inWorld && m_body) m_body->activate(true);
}

void Rigidbody::OnCreate() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(this);
}

void Rigidbody::OnEnable() {
    if (m_world) m_world->MarkDirty();
}

void Rigidbody::OnDisable() {
    if (m_world) m_world->MarkDirty();
}

void Rigidbody::OnDestroy() {
    if (m_world) m_world->Unregister(this);
}

}  // namespace engine
