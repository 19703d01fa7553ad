// Physics queries: ray casts, sphere sweeps and sphere overlaps against the colliders of the running
// physics world, filtered by layer masks built from layer names.
//
// Every query sees the colliders that are enabled on active objects and whose object's layer is in
// the mask; trigger colliders are included. Colliders that moved since the last query or step are
// brought up to date first, so a query made right after moving an object sees it where it is now.
//
// Rules for queries that start in contact (they keep rebound loops such as the ball's predictable):
//  - A ray that starts inside a solid collider (box, sphere, capsule, convex mesh) does not report
//    that collider; it reports only surfaces that it enters. A ray starting exactly on a surface and
//    going into it reports it at distance 0. Triangle meshes are two-sided surfaces.
//  - A sphere sweep whose sphere already touches or overlaps a collider at its start (centre outside
//    the collider) reports it at distance 0, with the contact point on the surface and the outward
//    normal there, when the direction goes into the surface (direction · normal < 0); when the
//    direction runs along or away from the surface, that contact is ignored and the sweep goes on.
//    For a triangle mesh the rule applies triangle by triangle. A sweep whose centre starts inside a
//    solid collider does not report that collider.
#pragma once

#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

/// One contact of a query. Pointers are valid until the collider or its object is destroyed.
struct RaycastHit {
    Vector3 point;              ///< contact point on the collider's surface (world units)
    Vector3 normal;             ///< unit surface normal at the contact, pointing out of the collider
    float distance = 0.0f;      ///< distance travelled along the direction up to the contact
    Collider* collider = nullptr;
    SceneObject* object = nullptr;  ///< the collider's scene object
    int layer = -1;                 ///< that object's layer
    Rigidbody* rigidbody = nullptr; ///< the collider's attached rigid body, or nullptr
};

namespace Physics {

/// First hit of a ray from origin along direction (need not be unit length) within maxDistance.
/// Returns false (and leaves hit unchanged) when nothing is hit or there is no physics world.
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask mask);
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask);

/// First contact of a sphere of `radius` whose centre moves from origin along direction over
/// maxDistance. hit.distance is how far the centre moved; hit.point lies on the collider.
bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask mask);

/// Every collider the sweep touches, one contact per collider (its first), sorted by distance
/// (ties keep a fixed order). Clears `out` first; allocates nothing when `out` has the capacity.
/// Returns the number of contacts.
int SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask,
                  std::vector<RaycastHit>& out);

/// Colliders that a sphere at center overlaps or touches. Clears `out` first; returns the count.
int OverlapSphere(Vector3 center, float radius, LayerMask mask, std::vector<Collider*>& out);

/// World gravity in world units per second squared; default (0, -9.81, 0).
Vector3 gravity();
void SetGravity(Vector3 g);

}  // namespace Physics
}  // namespace engine
