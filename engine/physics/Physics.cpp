/*
 * Forwards each query to the physics world that PhysicsWorld::Current finds at the moment of the
 * call; nothing is cached here, so a world may come or go between calls. Without a world the
 * queries report no hit, the list queries still empty their output, SetGravity does nothing and
 * gravity returns the default.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine::Physics {

bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask mask) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->Raycast(origin, direction, hit, maxDistance, mask);
}

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, mask);
}

bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask mask) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->SphereCast(origin, radius, direction, hit, maxDistance, mask);
}

int SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask,
                  std::vector<RaycastHit>& out) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) {
        // Cleared here too, so a caller that reuses its vector does not read the contacts of an
        // earlier sweep.
        out.clear();
        return 0;
    }
    return w->SphereCastAll(origin, radius, direction, maxDistance, mask, out);
}

int OverlapSphere(Vector3 center, float radius, LayerMask mask, std::vector<Collider*>& out) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) {
        out.clear();
        return 0;
    }
    return w->OverlapSphere(center, radius, mask, out);
}

Vector3 gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->gravity() : Vector3{0.0f, -9.81f, 0.0f};
}

void SetGravity(Vector3 g) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
}

}  // namespace engine::Physics
