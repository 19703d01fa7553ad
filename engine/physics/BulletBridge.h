// Internal to engine/physics: the Bullet headers (with their warnings silenced) and conversions
// between engine values and Bullet values. Both use the same quaternion and matrix algebra, so
// values convert component by component.
#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wdeprecated-copy"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wclass-memaccess"  // a g++ warning only
#endif
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#pragma GCC diagnostic pop

#include "engine/core/Math.h"

namespace engine::bt {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform Pose(Vector3 p, Quaternion q) { return btTransform(ToBt(q.Normalized()), ToBt(p)); }

/// What a Bullet object's user pointer refers to (stored in its user index).
enum OwnerKind : int { OWNER_NONE = 0, OWNER_COLLIDER = 1, OWNER_RIGIDBODY = 2 };

/// Filter groups of the simulation (queries filter by layer instead). Static colliders never
/// touch each other; kinematic ones touch everything, so a collider moved by code still reports
/// touching a wall.
enum FilterGroup : int { GROUP_STATIC = 1, GROUP_KINEMATIC = 2, GROUP_DYNAMIC = 4, GROUP_ALL = 7 };
inline int MaskFor(int group) { return group == GROUP_STATIC ? (GROUP_KINEMATIC | GROUP_DYNAMIC) : GROUP_ALL; }

}  // namespace engine::bt
