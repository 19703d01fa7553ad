#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsMemory.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Design notes.
//
// Bullet objects. A collider that follows its transform (no Rigidbody, a kinematic one, or a
// trigger) owns one Bullet object: static when it has no Rigidbody, kinematic otherwise. A dynamic
// Rigidbody owns one Bullet body whose compound shape holds the shapes of the colliders it moves;
// those colliders' own objects leave the Bullet world meanwhile. Switching kinematic ↔ dynamic
// moves shapes between the two forms (Resolve). Shapes have no collision margin, so queries see
// exact boxes.
//
// Queries. Bullet's broadphase finds candidate objects; the narrow phase runs per collider (per
// compound child), so the layer of each collider decides and a hit always names its collider.
// Sphere sweeps use Bullet's conservative-advancement cast, which is exact against spheres,
// capsules, margin-free boxes and triangles. Rays against solid shapes use the same cast with a
// zero radius (Bullet's own convex ray test gives normals that are off by about a hundredth);
// rays against triangle meshes use Bullet's triangle ray test. Nothing here allocates.
//
// Keeping up with the scene. Structural changes (enable, disable, kinematic switch, new or
// destroyed components, new meshes) set a dirty flag and are resolved before the next query,
// force or step; every fixed step resolves anyway, which also notices re-parenting and scale or
// shape-setting changes. Moved transforms are compared by their cached world matrices.

namespace {

constexpr float CONTACT_DISTANCE = 0.005f;  // manifold points closer than this count as touching
// Queries are cut to this length, so an infinite maxDistance still gives a finite end point and
// usable fractions.
constexpr float MAX_QUERY_DISTANCE = 1.0e5f;
// How deep inside a solid a start point must lie before that solid is skipped. A start on the
// surface, at distance 0 give or take rounding, still counts as outside.
constexpr float INSIDE_TOLERANCE = 1e-6f;

class DebugDrawer : public btIDebugDraw {
public:
    PhysicsWorld::DebugLine* sink = nullptr;
    int mode = DBG_DrawWireframe | DBG_DrawContactPoints;

    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        if (sink && *sink) (*sink)(bt::FromBt(from), bt::FromBt(to), Color(color.x(), color.y(), color.z(), 1.0f));
    }
    void drawContactPoint(const btVector3& p, const btVector3& n, btScalar, int, const btVector3& color) override {
        drawLine(p, p + n * 0.1f, color);
    }
    void reportErrorWarning(const char* text) override { Log::Warning(std::string("physics: ") + text); }
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int m) override { mode = m; }
    int getDebugMode() const override { return mode; }
};

// Compares bit by bit, so even the smallest move is synchronised. Zero and minus zero count as
// different, which costs no more than a needless update.
bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) { return std::memcmp(a.m, b.m, sizeof(a.m)) == 0; }

// The tolerance is absolute up to scale 1 and relative above it: at scale 1 a difference of
// 0.000001 is still the same, at scale 100 one of 0.0001. This keeps rounding noise from
// rebuilding shapes.
bool SameScale(Vector3 a, Vector3 b) {
    return std::fabs(a.x - b.x) <= 1e-6f * std::max(1.0f, std::fabs(a.x)) &&
           std::fabs(a.y - b.y) <= 1e-6f * std::max(1.0f, std::fabs(a.y)) &&
           std::fabs(a.z - b.z) <= 1e-6f * std::max(1.0f, std::fabs(a.z));
}

// A mirrored object has negative scale factors, but BuildShape takes sizes, so the signs are
// dropped.
Vector3 AbsScale(const Transform* t) {
    Vector3 s = t->lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

/// World pose of a collider's shape: its centre (scaled with the object) and the object's rotation.
btTransform ShapePose(const Collider* c) {
    // A Bullet pose carries position and rotation only, so the scale must go into the centre here:
    // at scale 2 without rotation, a centre of (0, 1, 0) lands 2 above the object's origin.
    const Transform* t = c->transform();
    return bt::Pose(t->TransformPoint(c->m_center), t->rotation());
}

// Counts the ancestors: 0 for a root, 2 for a grandchild.
int Depth(const Transform* t) {
    int d = 0;
    for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
    return d;
}

/// Signed distance from a point to a solid shape (negative inside), exact for boxes, spheres and
/// capsules; convex hulls through GJK.
float SolidDistance(const btCollisionShape* shape, const btTransform& pose, const btVector3& worldPoint) {
    btVector3 p = pose.invXform(worldPoint);
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            // Per axis, how far the point lies beyond the face. Outside, the positive parts form
            // the distance; inside, the largest value is the negated distance to the nearest face.
            // With half extents (1, 1, 1) the point (4, 5, 0) gives q = (3, 4, -1) and a distance
            // of 5, while (0.5, 0, 0) gives -0.5.
            btVector3 q(std::fabs(p.x()) - h.x(), std::fabs(p.y()) - h.y(), std::fabs(p.z()) - h.z());
            btVector3 outside(std::max(q.x(), 0.0f), std::max(q.y(), 0.0f), std::max(q.z(), 0.0f));
            return outside.length() + std::min(std::max(q.x(), std::max(q.y(), q.z())), 0.0f);
        }
        case SPHERE_SHAPE_PROXYTYPE: return p.length() - static_cast<const btSphereShape*>(shape)->getRadius();
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(shape);
            int axis = cap->getUpAxis();
            btVector3 q = p;
            // Takes the straight part out of the axis offset, which leaves the distance to the
            // core segment. With half height 1 and radius 0.5, a point 3 up the axis gives 3 - 1 -
            // 0.5 = 1.5.
            q[axis] = std::max(std::fabs(q[axis]) - cap->getHalfHeight(), 0.0f);
            return q.length() - cap->getRadius();
        }
        default: {
            // A shape that is not convex has no inside here; infinity reads as far outside in the
            // callers' comparisons.
            if (!shape->isConvex()) return SIMD_INFINITY;
            btGjkEpaSolver2::sResults r;
            return btGjkEpaSolver2::SignedDistance(worldPoint, 0.0f, static_cast<const btConvexShape*>(shape), pose, r);
        }
    }
}

/// Closest point of triangle abc to p.
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    // The dot products tell whether p projects onto a corner, an edge or the face, tested in that
    // mixed order. For a = (0, 0, 0), b = (2, 0, 0), c = (0, 2, 0) and p = (1, -1, 0): d1 = 2, d3
    // = -2 and vc = -8, so edge ab applies and 2 / (2 + 2) gives its middle, (1, 0, 0).
    btVector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    btVector3 bp = p - b;
    float d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    btVector3 cp = p - c;
    float d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // The projection lies inside the face, and va, vb and vc are the weights of the corners up to
    // a common factor. For the same triangle and p = (0.5, 0.5, 1) they are 8, 4 and 4, so b and c
    // weigh a quarter each and the result is (0.5, 0.5, 0).
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// The centre must be given in the space of the triangles, the mesh's local one. A distance equal
// to the radius counts as touching. processTriangle cannot stop Bullet's walk, so once a match is
// found the flag skips the work for the remaining triangles.
struct TriangleOverlap : btTriangleCallback {
    btVector3 center;
    float radiusSq = 0;
    bool found = false;
    void processTriangle(btVector3* tri, int, int) override {
        if (!found && (ClosestOnTriangle(center, tri[0], tri[1], tri[2]) - center).length2() <= radiusSq) found = true;
    }
};

/// Candidate objects from the broadphase along a segment, with the segment's box widened by
/// [aabbMin, aabbMax] (a sphere's extent); a zero-length segment gives a box query.
template <class Visit>
struct CandidateCallback : btBroadphaseRayCallback {
    // A reference, so the visitor must outlive the callback; ForEachCandidate keeps both on its
    // stack.
    Visit& visit;
    CandidateCallback(const btVector3& from, const btVector3& to, Visit& v) : visit(v) {
        btVector3 dir = to - from;
        float len = dir.length();
        dir = len > 0.0f ? dir / len : btVector3(1, 0, 0);
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = len;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        visit(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

/// Collects the first contact of one shape's cast (triangle meshes report several).
struct CastCollector : btCollisionWorld::ConvexResultCallback {
    bool found = false;
    float fraction = 1.0f;
    btVector3 point, normal;
    // Starting from the best fraction so far lets Bullet drop farther contacts early and keeps
    // them out of addSingleResult's choice too.
    void Reset(float limit) {
        found = false;
        fraction = limit;
        m_closestHitFraction = limit;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        // A contact equal to the limit is accepted, so the last of several equal ones stays;
        // Raycast and SphereCast settle ties between different colliders themselves.
        if (r.m_hitFraction <= fraction) {
            found = true;
            fraction = r.m_hitFraction;
            point = r.m_hitPointLocal;  // already in world space
            normal = r.m_hitNormalLocal;
            m_closestHitFraction = fraction;
        }
        return m_closestHitFraction;
    }
};

// The counterpart of CastCollector for rays against triangle meshes. It keeps no contact point,
// because Raycast works that out from the fraction.
struct RayCollector : btCollisionWorld::RayResultCallback {
    bool found = false;
    float fraction = 1.0f;
    btVector3 normal;
    void Reset(float limit) {
        found = false;
        fraction = limit;
        m_closestHitFraction = limit;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        if (r.m_hitFraction <= fraction) {
            found = true;
            fraction = r.m_hitFraction;
            normal = r.m_hitNormalLocal.normalized();
            m_closestHitFraction = fraction;
        }
        return m_closestHitFraction;
    }
};

}  // namespace

/// Bodies of one object hierarchy do not collide with each other: ragdoll parts overlap where
/// they meet, and a ball held under a character must not push it. Colliders without a Rigidbody
/// collide with everything as usual.
struct PhysicsWorld::HierarchyFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // An overlap filter callback replaces Bullet's own group and mask test, so that test has
        // to be made here, in both directions.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const Rigidbody* a = BodyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Rigidbody* b = BodyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        // Comparing roots keeps apart any two bodies under one root, siblings included, and also
        // the separate objects of one body. If either side has no body, the pair passes.
        return !a || !b || a->transform()->root() != b->transform()->root();
    }
};

// A follower answers with the body it is attached to, so a kinematic body's colliders and a
// dynamic body's triggers count as part of that body. The result is null for a collider without
// one.
const Rigidbody* PhysicsWorld::BodyOf(const btCollisionObject* o) {
    if (o->getUserIndex() == bt::OWNER_RIGIDBODY) return static_cast<const Rigidbody*>(o->getUserPointer());
    if (o->getUserIndex() == bt::OWNER_COLLIDER) return static_cast<const Collider*>(o->getUserPointer())->m_attached;
    return nullptr;
}

// Bullet's pair cache and manifold list grow on demand, so the first time a play has more
// overlapping pairs or contacts than ever before, a step allocates. Both start with room for
// more than a stage has, so steps during play allocate nothing.
constexpr int PAIR_ROOM = 2048;  // a power of two: the pair cache hashes by its capacity
constexpr int MANIFOLD_ROOM = 512;

class RoomyPairCache : public btHashedOverlappingPairCache {
public:
    RoomyPairCache() {
        // What the cache's own growth does on its first PAIR_ROOM pairs, done once: the pair
        // array and both hash tables sized alike, every bucket empty.
        getOverlappingPairArray().reserve(PAIR_ROOM);
        m_hashTable.resize(PAIR_ROOM);
        m_next.resize(PAIR_ROOM);
        for (int i = 0; i < PAIR_ROOM; ++i) m_hashTable[i] = m_next[i] = BT_NULL_PAIR;
    }
};

class RoomyDispatcher : public btCollisionDispatcher {
public:
    explicit RoomyDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) { m_manifoldsPtr.reserve(MANIFOLD_ROOM); }
};

// The parts the world is built from are declared before it: they must exist when it is constructed
// and must outlive it on destruction, since it keeps pointers to them.
struct PhysicsWorldImpl {
    btDefaultCollisionConfiguration config;
    RoomyDispatcher dispatcher{&config};
    RoomyPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btEmptyShape emptyShape;
    DebugDrawer drawer;
    PhysicsWorld::HierarchyFilter filter;
};

// ---- Life ----

PhysicsWorld::PhysicsWorld(Engine& engine) : m_engine(engine), m(std::make_unique<PhysicsWorldImpl>()) {
    m->world.setGravity(bt::ToBt(m_gravity));
    m->world.setForceUpdateAllAabbs(false);  // moved static colliders update their own bounds
    m->world.setDebugDrawer(&m->drawer);
    m->world.getPairCache()->setOverlapFilterCallback(&m->filter);
    m->drawer.sink = &m_debugLine;
    if (!physics_memory::Installed()) Log::Info("physics: Bullet allocates from the heap (sanitizer build)");
    m_colliders.reserve(256);
    m_bodies.reserve(64);
    m_dynamicOrder.reserve(64);
    m_touching.reserve(128);
    m_touchingNext.reserve(128);
    m_pending.reserve(64);
    m_deliverScratch.reserve(32);
    m_engine.AddSubsystem(this);
    // Adopt physics components made before the world.
    for (auto& o : m_engine.objects()) {
        if (o->isDestroyed()) continue;
        for (auto& comp : o->components()) {
            // Register ignores a component that already names this world, so one that registered
            // itself is not entered twice.
            if (auto* c = dynamic_cast<Collider*>(comp.get())) Register(c);
            else if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) Register(rb);
        }
    }
}

PhysicsWorld::~PhysicsWorld() {
    m_engine.RemoveSubsystem(this);
    // The components own their Bullet objects and may outlive this world, so each object is taken
    // out of Bullet and the link back is cleared. Null entries are the slots of components that
    // unregistered since the last Compact.
    for (Rigidbody* rb : m_bodies) {
        if (!rb) continue;
        RemoveBody(rb);
        rb->m_world = nullptr;
    }
    for (Collider* c : m_colliders) {
        if (!c) continue;
        RemoveFollower(c);
        c->m_world = nullptr;
        c->m_attached = nullptr;
        c->m_inCompound = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Current() {
    // Null both without a current engine and when the engine has no physics world, so callers must
    // test the result.
    return Engine::HasCurrent() ? Engine::Current().FindSubsystem<PhysicsWorld>() : nullptr;
}

// The floor of a millisecond keeps the step positive; StepPhysics subtracts it from its
// accumulator and would make no headway with zero.
void PhysicsWorld::SetFixedStep(float seconds) { m_fixedStep = std::max(seconds, 0.001f); }

void PhysicsWorld::SetGravity(Vector3 g) {
    m_gravity = g;
    m->world.setGravity(bt::ToBt(g));
    // Simulated bodies ignore the world's gravity (RebuildBody sets BT_DISABLE_WORLD_GRAVITY), so
    // each needs the new value itself. A sleeping body must also be woken, or it would stay at
    // rest under the new pull. Bodies outside the Bullet world receive m_gravity when they are
    // rebuilt.
    for (Rigidbody* rb : m_dynamicOrder)
        if (rb->m_useGravity) {
            rb->m_body->setGravity(bt::ToBt(g));
            rb->m_body->activate(true);
        }
}

void PhysicsWorld::SetDebugDraw(DebugLine sink) { m_debugLine = std::move(sink); }

void PhysicsWorld::DebugDraw() {
    if (!m_debugLine) return;
    SyncTransforms();
    m->world.debugDrawWorld();
}

// ---- Registration ----

void PhysicsWorld::Register(Collider* c) {
    // Only a slot is taken here. The Bullet object is made at the next resolve, so any number of
    // settings may change in between at the cost of one build.
    if (c->m_world == this) return;
    c->m_world = this;
    c->m_worldIndex = m_colliders.size();
    m_colliders.push_back(c);
    m_dirty = true;
}

void PhysicsWorld::Register(Rigidbody* rb) {
    if (rb->m_world == this) return;
    rb->m_world = this;
    rb->m_worldIndex = m_bodies.size();
    m_bodies.push_back(rb);
    m_dirty = true;
}

void PhysicsWorld::Unregister(Collider* c) {
    if (c->m_world != this) return;
    RemoveFollower(c);
    if (Rigidbody* rb = c->m_inCompound) RemoveBody(rb);  // rebuilt without it at the next resolve
    c->m_world = nullptr;
    c->m_attached = nullptr;
    // The slot is emptied, not erased, so the m_worldIndex of the other colliders stays right
    // until Compact renumbers them.
    m_colliders[c->m_worldIndex] = nullptr;
    m_haveGaps = true;
    // Both lists hold plain addresses. A pair left in m_touching would make a new collider at the
    // same address look as if it were touching already, and a pending contact would be delivered
    // with a dangling pointer. Erasing keeps m_touching sorted, as CollectContacts needs.
    auto involves = [c](const Pair& p) { return p.a == c || p.b == c; };
    m_touching.erase(std::remove_if(m_touching.begin(), m_touching.end(), involves), m_touching.end());
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [c](const PendingContact& p) { return p.self == c || p.other == c; }),
                    m_pending.end());
    m_dirty = true;
}

void PhysicsWorld::Unregister(Rigidbody* rb) {
    if (rb->m_world != this) return;
    RemoveBody(rb);
    // Colliders it moved still name it; the next resolve (before any query or step) finds every
    // collider's body again, instead of a scan of all colliders per body removed.
    rb->m_world = nullptr;
    m_bodies[rb->m_worldIndex] = nullptr;
    m_haveGaps = true;
    m_bodyRemoved = true;
    m_dirty = true;
}

void PhysicsWorld::Compact() {
    // Both Unregister functions set m_dirty along with the gap, and Resolve compacts before it
    // walks the lists. Loops that run while the flag is clear can therefore use the entries
    // without a null test.
    if (!m_haveGaps) return;
    m_haveGaps = false;
    size_t n = 0;
    for (Collider* c : m_colliders)
        if (c) {
            c->m_worldIndex = n;
            // The write position never passes the read position, so the list is packed in place
            // and keeps its order: entries 0 and 2 around a gap at 1 end up at 0 and 1.
            m_colliders[n++] = c;
        }
    m_colliders.resize(n);
    n = 0;
    for (Rigidbody* rb : m_bodies)
        if (rb) {
            rb->m_worldIndex = n;
            m_bodies[n++] = rb;
        }
    m_bodies.resize(n);
}

// ---- Resolve: which Bullet objects exist, in which form ----

void PhysicsWorld::AddFollower(Collider* c, int group) {
    if (!c->m_ownBody) {
        // Mass 0 and no motion state: Bullet does not move this object by itself, its pose is
        // written by AddFollower and SyncFollowers. The caller must have made sure that m_shape
        // exists.
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c->m_shape.get());
        c->m_ownBody = std::make_unique<btRigidBody>(info);
        c->m_ownBody->setUserPointer(c);
        c->m_ownBody->setUserIndex(bt::OWNER_COLLIDER);
    }
    btRigidBody* o = c->m_ownBody.get();
    // A reused object may still point to a shape that RefreshShape has since destroyed, so the
    // current one is set each time before the object goes back in.
    o->setCollisionShape(c->m_shape.get());
    // The same object may return in another form, static instead of kinematic or solid instead of
    // trigger, so the old form's flags are cleared before the new ones are set.
    int flags = o->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
    flags |= group == bt::GROUP_STATIC ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (c->m_isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    btTransform pose = ShapePose(c);
    o->setWorldTransform(pose);
    // Bullet derives a kinematic object's velocity from the difference between this pose and the
    // current one. Both start equal; otherwise joining the world would look like a fast move from
    // the old place and push whatever it touches.
    o->setInterpolationWorldTransform(pose);
    o->setLinearVelocity(btVector3(0, 0, 0));
    o->setAngularVelocity(btVector3(0, 0, 0));
    m->world.addRigidBody(o, group, bt::MaskFor(group));
    // A kinematic object must not fall asleep, because Bullet works out its velocity only while it
    // is awake.
    if (group != bt::GROUP_STATIC) o->setActivationState(DISABLE_DEACTIVATION);
    c->m_inWorld = true;
    // The values used are recorded, so that Resolve and the sync functions can tell when the
    // group, the trigger flag or the transform no longer matches.
    c->m_group = group;
    c->m_addedTrigger = c->m_isTrigger;
    c->m_syncedMatrix = c->transform()->localToWorldMatrix();
}

void PhysicsWorld::RemoveFollower(Collider* c) {
    // Only takes the object out of the Bullet world; m_ownBody stays allocated and AddFollower
    // uses it again.
    if (!c->m_inWorld) return;
    m->world.removeRigidBody(c->m_ownBody.get());
    c->m_inWorld = false;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    // Keeps m_body and the old compound allocated for RebuildBody to reuse or replace; with
    // m_inWorld false, Resolve sees that the body needs a rebuild. Do not call this from a loop
    // over m_dynamicOrder, which it shrinks.
    if (rb->m_inWorld) {
        m->world.removeRigidBody(rb->m_body.get());
        rb->m_inWorld = false;
        m_dynamicOrder.erase(std::remove(m_dynamicOrder.begin(), m_dynamicOrder.end(), rb), m_dynamicOrder.end());
    }
    // Done even when the body is not in the world, so no collider goes on naming a compound that
    // no longer counts.
    for (Collider* c : rb->m_children) {
        c->m_inCompound = nullptr;
        c->m_compoundIndex = -1;
    }
    rb->m_children.clear();
}

bool PhysicsWorld::RefreshShape(Collider* c, Vector3 scale) {
    // ShapeKey must fill all four numbers: one left unset would hold leftover stack data and look
    // like a change.
    float key[4];
    c->ShapeKey(key);
    uint64_t meshVersion = 0;
    const void* meshPtr = nullptr;
    if (c->shapeType() == Collider::ShapeType::Mesh) {
        const MeshPtr& mesh = static_cast<MeshCollider*>(c)->mesh();
        meshPtr = mesh.get();
        meshVersion = mesh ? mesh->version() : 0;
    }
    // Everything the shape was built from is compared with what the last build recorded. Without a
    // shape the test fails, so a collider that got none, such as a mesh collider without a mesh,
    // tries again whenever this is called.
    bool same = c->m_shape && SameScale(scale, c->m_shapeScale) && std::memcmp(key, c->m_shapeKey, sizeof(key)) == 0 &&
                meshPtr == c->m_meshPtr && meshVersion == c->m_meshVersion && c->m_builtHull == c->m_asHull;
    if (same) return false;
    // Nothing in the Bullet world may point at the old shape.
    RemoveFollower(c);
    // The compound points straight at this shape, so the whole body has to leave; step 3 of
    // Resolve finds it out of the world and rebuilds it.
    if (c->m_inCompound) RemoveBody(c->m_inCompound);
    c->m_shape = c->BuildShape(scale);
    c->m_shapeScale = scale;
    std::memcpy(c->m_shapeKey, key, sizeof(key));
    c->m_meshPtr = meshPtr;
    c->m_meshVersion = meshVersion;
    c->m_builtHull = c->m_asHull;
    return true;
}

void PhysicsWorld::RebuildBody(Rigidbody* rb) {
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    // Only a body in the world has motion to carry over; one that was out of it starts at rest.
    // This must be read before RemoveBody, which clears the flag.
    bool keepMotion = rb->m_inWorld;
    if (keepMotion) {
        linear = rb->m_body->getLinearVelocity();
        angular = rb->m_body->getAngularVelocity();
    }
    RemoveBody(rb);

    const Transform* t = rb->transform();
    btTransform pose = bt::Pose(t->position(), t->rotation());
    btTransform inv = pose.inverse();
    // Destroys the old compound, to which m_body may still point. That is why the body left the
    // world above and gets its new shape before it is added again.
    rb->m_compound = std::make_unique<btCompoundShape>(false);
    for (Collider* c : rb->m_pendingChildren) {
        // A collider's place in m_children equals its child index in the compound; ColliderOf and
        // ForEachCandidate depend on the two lists running in parallel.
        c->m_compoundIndex = static_cast<int>(rb->m_children.size());
        c->m_inCompound = rb;
        rb->m_children.push_back(c);
        // Children are stored relative to the body, whose frame is the object's position and
        // rotation without scale. With no rotation, a body at x = 10 and a shape at x = 12 give an
        // offset of 2. The object's origin thus acts as the centre of mass.
        rb->m_compound->addChildShape(inv * ShapePose(c), c->m_shape.get());
    }
    rb->m_hasShape = !rb->m_children.empty();
    // Bullet treats a mass of 0 as immovable, so a tiny floor keeps the body dynamic. m_builtMass
    // later records the unclamped value: with the clamped one, a body whose m_mass is 0 would look
    // changed at every sync and be rebuilt each time.
    float mass = std::max(rb->m_mass, 1e-4f);
    // Stays in force only for a body without colliders, where no shape can supply it: a mass of 2
    // gives 0.2 about each axis. A value of 0 would stop Bullet from turning the body at all.
    btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);
    btCollisionShape* shape = rb->m_hasShape ? static_cast<btCollisionShape*>(rb->m_compound.get()) : &m->emptyShape;
    if (rb->m_hasShape) rb->m_compound->calculateLocalInertia(mass, inertia);
    if (!rb->m_body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        rb->m_body = std::make_unique<btRigidBody>(info);
        rb->m_body->setUserPointer(rb);
        rb->m_body->setUserIndex(bt::OWNER_RIGIDBODY);
    }
    btRigidBody* body = rb->m_body.get();
    body->setCollisionShape(shape);
    body->setCollisionFlags(body->getCollisionFlags() &
                            ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT));
    // Keeps addRigidBody and the world's setGravity from overwriting the gravity chosen for each
    // body through m_useGravity.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setMassProps(mass, inertia);
    body->updateInertiaTensor();
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    body->setCenterOfMassTransform(pose);
    rb->m_builtMass = rb->m_mass;
    // A body without shapes gets mask 0 and so collides with nothing, but it still falls and
    // moves.
    m->world.addRigidBody(body, bt::GROUP_DYNAMIC, rb->m_hasShape ? bt::GROUP_ALL : 0);
    body->setGravity(rb->m_useGravity ? bt::ToBt(m_gravity) : btVector3(0, 0, 0));
    body->setLinearVelocity(linear);
    body->setAngularVelocity(angular);
    body->forceActivationState(ACTIVE_TAG);
    body->activate(true);
    rb->m_inWorld = true;
    rb->m_syncedMatrix = t->localToWorldMatrix();
    m_dynamicOrder.push_back(rb);
}

void PhysicsWorld::ResolveIfDirty() {
    if (m_dirty) Resolve(true);
}

void PhysicsWorld::Resolve(bool reattach) {
    m_dirty = false;
    m_resolvedHierarchy = m_engine.hierarchyVersion();
    Compact();
    if (m_bodyRemoved) reattach = true;  // attachments may name a body that is gone
    m_bodyRemoved = false;
    for (Rigidbody* rb : m_bodies) rb->m_pendingChildren.clear();
    // 1. Each collider: active?, the body that moves it, its shape.
    for (Collider* c : m_colliders) {
        SceneObject* o = c->sceneObject();
        c->m_active = o && !o->isDestroyed() && c->isActiveAndEnabled();
        if (reattach || c->m_active) c->m_attached = o ? o->GetComponentInParent<Rigidbody>() : nullptr;
        if (c->m_attached && c->m_attached->m_world != this) c->m_attached = nullptr;
        Rigidbody* rb = c->m_attached;
        bool dynamicRb = rb && !rb->m_isKinematic && !c->m_isTrigger && rb->sceneObject()->activeInHierarchy();
        c->m_pendingRb = (c->m_active && dynamicRb) ? rb : nullptr;
        c->m_asHull = dynamicRb && c->shapeType() == Collider::ShapeType::Mesh;
        c->m_depth = o ? Depth(o->transform()) : 0;
        if (c->m_active) RefreshShape(c, AbsScale(c->transform()));
        if (!c->m_shape) c->m_pendingRb = nullptr;
        if (c->m_pendingRb) c->m_pendingRb->m_pendingChildren.push_back(c);  // in collider order
    }
    // 2. Followers: in the world in the right form, or out of it.
    for (Collider* c : m_colliders) {
        bool follow = c->m_active && c->m_shape && !c->m_pendingRb;
        if (!follow) {
            RemoveFollower(c);
            continue;
        }
        int group = c->m_attached ? bt::GROUP_KINEMATIC : bt::GROUP_STATIC;
        if (c->m_inWorld && (c->m_group != group || c->m_addedTrigger != c->m_isTrigger)) RemoveFollower(c);
        if (!c->m_inWorld) AddFollower(c, group);
    }
    // 3. Dynamic bodies: rebuilt when their set of colliders changed.
    for (Rigidbody* rb : m_bodies) {
        SceneObject* o = rb->sceneObject();
        bool simulate = o && !o->isDestroyed() && o->activeInHierarchy() && !rb->m_isKinematic;
        rb->m_depth = o ? Depth(o->transform()) : 0;
        if (!simulate) {
            RemoveBody(rb);
            continue;
        }
        bool same = rb->m_inWorld && rb->m_builtMass == rb->m_mass && rb->m_pendingChildren == rb->m_children;
        if (!same) RebuildBody(rb);
    }
    // Parents are written back before their children.
    std::sort(m_dynamicOrder.begin(), m_dynamicOrder.end(),
              [](const Rigidbody* a, const Rigidbody* b) { return a->m_depth < b->m_depth; });
    // 4. What the frames watch until the next resolve.
    m_watchedColliders.clear();
    for (Collider* c : m_colliders)
        if (c->m_inWorld || c->m_inCompound || (c->m_active && !c->m_shape)) m_watchedColliders.push_back(c);
    m_watchedBodies.clear();
    for (Rigidbody* rb : m_bodies)
        if (!rb->m_isKinematic) m_watchedBodies.push_back(rb);  // every body in the world among them
}

// ---- Keeping transforms in step ----

void PhysicsWorld::SyncFollowers() {
    for (Collider* c : m_watchedColliders) {
        if (!c->m_inWorld) continue;
        const Matrix4x4& now = c->transform()->localToWorldMatrix();
        if (SameMatrix(now, c->m_syncedMatrix)) continue;
        Vector3 scale = AbsScale(c->transform());
        if (!SameScale(scale, c->m_shapeScale)) {
            int group = c->m_group;
            RefreshShape(c, scale);  // takes it out of the world
            if (c->m_shape) AddFollower(c, group);
            continue;
        }
        btTransform pose = ShapePose(c);
        c->m_ownBody->setWorldTransform(pose);
        if (c->m_group == bt::GROUP_STATIC) c->m_ownBody->setInterpolationWorldTransform(pose);
        m->world.updateSingleAabb(c->m_ownBody.get());
        c->m_syncedMatrix = now;
    }
    // Dynamic bodies moved by code are teleported.
    for (Rigidbody* rb : m_dynamicOrder) {
        const Matrix4x4& now = rb->transform()->localToWorldMatrix();
        if (SameMatrix(now, rb->m_syncedMatrix)) continue;
        btTransform pose = bt::Pose(rb->transform()->position(), rb->transform()->rotation());
        rb->m_body->setWorldTransform(pose);
        rb->m_body->setInterpolationWorldTransform(pose);
        rb->m_body->activate(true);
        m->world.updateSingleAabb(rb->m_body.get());
        rb->m_syncedMatrix = now;
    }
}

bool PhysicsWorld::ShapeSettingsChanged(const Collider* c) {
    // The same comparison as in RefreshShape, without the scale and the hull flag. Nothing is
    // built here; a true result only leads SyncTransforms to a resolve.
    float key[4];
    c->ShapeKey(key);
    if (std::memcmp(key, c->m_shapeKey, sizeof(key)) != 0) return true;
    if (c->shapeType() != Collider::ShapeType::Mesh) return false;
    const MeshPtr& mesh = static_cast<const MeshCollider*>(c)->mesh();
    return mesh.get() != c->m_meshPtr || (mesh ? mesh->version() : 0) != c->m_meshVersion;
}

void PhysicsWorld::SyncTransforms() {
    // Objects switched on or off or moved to another parent change which body moves a collider.
    if (m_engine.hierarchyVersion() != m_resolvedHierarchy) m_dirty = true;
    // Settings written straight into the fields take effect too: shapes, trigger flags, masses and
    // kinematic switches of what the world holds are compared with what was built (no Bullet work;
    // a collider or body it leaves out changes only through a call that marks it dirty).
    if (!m_dirty)
        for (const Collider* c : m_watchedColliders)
            if (((c->m_inWorld || c->m_inCompound || (c->m_active && !c->m_shape)) && ShapeSettingsChanged(c)) ||
                (c->m_inWorld && c->m_addedTrigger != c->m_isTrigger)) {
                m_dirty = true;
                break;
            }
    if (!m_dirty)
        for (const Rigidbody* rb : m_watchedBodies)
            if (rb->m_inWorld ? (rb->m_isKinematic || rb->m_builtMass != rb->m_mass)
                              : (!rb->m_isKinematic && rb->sceneObject() && rb->sceneObject()->activeInHierarchy())) {
                m_dirty = true;
                break;
            }
    ResolveIfDirty();
    SyncFollowers();
}

void PhysicsWorld::WriteBack() {
    // The depth order matters: a child written before its parent would be carried off its pose
    // when the parent is moved.
    for (Rigidbody* rb : m_dynamicOrder) {
        if (!rb->m_body->isActive()) continue;
        const btTransform& pose = rb->m_body->getWorldTransform();
        rb->transform()->SetPositionAndRotation(bt::FromBt(pose.getOrigin()), bt::FromBt(pose.getRotation()));
    }
    // A second pass, because writing one body can change the matrix of another below it. The
    // recorded matrices are thus the final ones, and SyncFollowers does not mistake the
    // simulation's own moves for teleports.
    for (Rigidbody* rb : m_dynamicOrder) rb->m_syncedMatrix = rb->transform()->localToWorldMatrix();
}

// ---- Stepping ----

void PhysicsWorld::StepPhysics(float gameFrameTime) {
    if (gameFrameTime > 0.0f) m_accumulator += gameFrameTime;
    int steps = 0;
    // Only whole steps are taken and the rest waits for the next frame. With a step of 0.02 and
    // 0.05 gathered, two steps run, if the cap allows them, and 0.01 stays.
    while (m_accumulator >= m_fixedStep && steps < MAX_STEPS_PER_FRAME) {
        m_accumulator -= m_fixedStep;
        FixedStep();
        ++steps;
    }
    if (steps == MAX_STEPS_PER_FRAME && m_accumulator >= m_fixedStep) m_accumulator = 0.0f;  // drop what cannot be caught up
    // Done once after all steps of the frame, when m_pending holds the contacts of each of them.
    // Handlers therefore run outside Bullet's step and see transforms that are up to date.
    if (steps > 0) {
        WriteBack();
        DeliverContacts();
    }
}

void PhysicsWorld::StepOnce() {
    // Outside the frame nothing holds the structural lock; the handlers run under it all the same.
    Engine::PassScope pass(m_engine, "physics");
    FixedStep();
    WriteBack();
    DeliverContacts();
}

void PhysicsWorld::FixedStep() {
    m_inStep = true;
    SyncTransforms();  // resolves only when something structural changed
    for (Rigidbody* rb : m_dynamicOrder) {
        btRigidBody* body = rb->m_body.get();
        // Set before each step, so a change of m_useGravity made straight in the field takes
        // effect without a resolve.
        body->setGravity(rb->m_useGravity ? bt::ToBt(m_gravity) : btVector3(0, 0, 0));
        float drag = std::max(rb->m_drag, 0.0f), angular = std::max(rb->m_angularDrag, 0.0f);
        // Bullet multiplies the velocity by (1 - damping) to the power of the step time, so this
        // damping gives exp(-drag * time) whatever the step length. Drag 1 leaves about 98% of the
        // speed after a step of 0.02 s and about 37% after one second. Negative drag counts as 0,
        // as it would speed the body up.
        body->setDamping(1.0f - std::exp(-drag), 1.0f - std::exp(-angular));
    }
    // With 0 as the maximum of substeps Bullet advances by exactly the time given and keeps no
    // clock of its own; StepPhysics alone does the dividing into steps.
    m->world.stepSimulation(m_fixedStep, 0, m_fixedStep);
    ++m_stepCount;
    CollectContacts();
    m_inStep = false;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == bt::OWNER_COLLIDER) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() == bt::OWNER_RIGIDBODY) {
        auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
        if (rb->m_children.empty()) return nullptr;
        // An index outside the list falls back to the first child, so that the contact still names
        // a collider of this body.
        if (childIndex < 0 || childIndex >= static_cast<int>(rb->m_children.size())) childIndex = 0;
        return rb->m_children[static_cast<size_t>(childIndex)];
    }
    return nullptr;
}

void PhysicsWorld::CollectContacts() {
    auto less = [](const Pair& x, const Pair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; };
    m_touchingNext.clear();
    btDispatcher* d = m->world.getDispatcher();
    for (int i = 0, n = d->getNumManifolds(); i < n; ++i) {
        btPersistentManifold* pm = d->getManifoldByIndexInternal(i);
        int best = -1;
        // One point stands for the whole manifold, the deepest; distances are negative where the
        // shapes overlap. Of points at 0.002, -0.01 and 0.03 the second is taken, and a manifold
        // whose points all lie at 0.005 or more does not count as touching.
        float bestDistance = CONTACT_DISTANCE;
        for (int k = 0; k < pm->getNumContacts(); ++k)
            if (pm->getContactPoint(k).getDistance() < bestDistance) {
                bestDistance = pm->getContactPoint(k).getDistance();
                best = k;
            }
        if (best < 0) continue;
        const btManifoldPoint& pt = pm->getContactPoint(best);
        Collider* a = ColliderOf(pm->getBody0(), pt.m_index0);
        Collider* b = ColliderOf(pm->getBody1(), pt.m_index1);
        if (!a || !b || a == b) continue;
        // Ordered by address, so a pair has the same key whichever side Bullet lists first.
        Pair key = a < b ? Pair{a, b} : Pair{b, a};
        // A pair counts once per step even if several manifolds report it. The new list is not
        // sorted yet, hence the linear search.
        if (std::find(m_touchingNext.begin(), m_touchingNext.end(), key) != m_touchingNext.end()) continue;
        m_touchingNext.push_back(key);
        // A pair that touched in the step before is not reported again: contacts tell of the start
        // of a touch. The search needs m_touching sorted, which the sort at the end of the
        // previous call took care of.
        if (std::binary_search(m_touching.begin(), m_touching.end(), key, less)) continue;
        Vector3 point = bt::FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        Vector3 normalTowardA = bt::FromBt(pt.m_normalWorldOnB);  // points from B toward A
        // Each side gets its own entry, with the normal pointing towards the collider that
        // receives it.
        m_pending.push_back({a, b, point, normalTowardA});
        m_pending.push_back({b, a, point, -normalTowardA});
    }
    std::sort(m_touchingNext.begin(), m_touchingNext.end(), less);
    // Swapping keeps the capacity of both lists, so later steps can fill them without allocating.
    std::swap(m_touching, m_touchingNext);
}

void PhysicsWorld::Deliver(SceneObject* object, const Contact& contact) {
    if (!object || object->isDestroyed()) return;
    // The loop runs over a copy of the pointers, because a handler may add components and so
    // change the object's own list.
    m_deliverScratch.clear();
    for (auto& comp : object->components()) m_deliverScratch.push_back(comp.get());
    for (Component* comp : m_deliverScratch)
        if (comp->isActiveAndEnabled()) comp->OnContact(contact);
}

void PhysicsWorld::DeliverContacts() {
    // The engine's structural lock is held (the physics pass), so a handler's destruction waits
    // for the end of the frame and the objects walked here stay alive. Index loop all the same:
    // a handler may disable or move colliders.
    for (size_t i = 0; i < m_pending.size(); ++i) {
        // Copied, because the list can shrink or shift while the handlers run.
        PendingContact p = m_pending[i];
        Contact contact;
        contact.other = p.other->sceneObject();
        contact.otherCollider = p.other;
        contact.point = p.point;
        contact.normal = p.normal;
        SceneObject* self = p.self->sceneObject();
        Deliver(self, contact);
        // If a handler destroyed one of the two colliders, Unregister has removed this entry. The
        // test comes before p.self is used again, so the pointer is not followed after such a
        // removal.
        if (i < m_pending.size() && m_pending[i].self == p.self) {
            Rigidbody* rb = p.self->m_attached;
            // The body's object also hears of contacts on colliders below it, but not a second
            // time when the collider sits on the body's own object.
            if (rb && rb->sceneObject() != self) Deliver(rb->sceneObject(), contact);
        }
    }
    m_pending.clear();
}

// ---- Queries ----

bool PhysicsWorld::Accepts(const Collider* c, LayerMask mask) const {
    // isActiveAndEnabled also drops colliders whose destruction was requested this frame.
    return mask.Contains(c->sceneObject()->layer()) && c->isActiveAndEnabled();
}

void PhysicsWorld::FillHit(RaycastHit& hit, Collider* c, Vector3 point, Vector3 normal, float distance) const {
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = c;
    hit.object = c->sceneObject();
    hit.layer = hit.object->layer();
    hit.rigidbody = c->m_attached;
}

template <class Visit>
void PhysicsWorld::ForEachCandidate(Vector3 from, Vector3 to, Vector3 aabbMin, Vector3 aabbMax, Visit&& visit) {
    // The broadphase knows a dynamic body by one box around all its colliders, so children far
    // from the segment are visited as well. The visitor has to make the exact test for each.
    auto perShape = [&](btCollisionObject* obj) {
        if (obj->getUserIndex() == bt::OWNER_COLLIDER) {
            auto* c = static_cast<Collider*>(obj->getUserPointer());
            visit(obj, c, c->m_shape.get(), obj->getWorldTransform());
        } else if (obj->getUserIndex() == bt::OWNER_RIGIDBODY) {
            auto* rb = static_cast<Rigidbody*>(obj->getUserPointer());
            for (size_t i = 0; i < rb->m_children.size(); ++i)
                visit(obj, rb->m_children[i], rb->m_compound->getChildShape(static_cast<int>(i)),
                      obj->getWorldTransform() * rb->m_compound->getChildTransform(static_cast<int>(i)));
        }
    };
    CandidateCallback<decltype(perShape)> cb(bt::ToBt(from), bt::ToBt(to), perShape);
    m->broadphase.rayTest(bt::ToBt(from), bt::ToBt(to), cb, bt::ToBt(aabbMin), bt::ToBt(aabbMax));
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask mask) {
    Vector3 dir = direction.Normalized();
    // The negated comparison also turns away a maxDistance that is not a number, besides zero and
    // negative ones.
    if (dir.SqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
    SyncTransforms();
    float length = std::min(maxDistance, MAX_QUERY_DISTANCE);
    Vector3 end = origin + dir * length;
    btTransform from(btQuaternion::getIdentity(), bt::ToBt(origin)), to(btQuaternion::getIdentity(), bt::ToBt(end));
    btSphereShape point(0.0f);
    CastCollector cast;
    RayCollector ray;
    float best = 1.0f;
    Collider* bestCollider = nullptr;
    btVector3 bestNormal;
    ForEachCandidate(origin, end, Vector3{}, Vector3{},
                     [&](btCollisionObject* obj, Collider* c, const btCollisionShape* shape, const btTransform& pose) {
        if (!Accepts(c, mask)) return;
        if (c->isSolidShape()) {
            if (SolidDistance(shape, pose, from.getOrigin()) < -INSIDE_TOLERANCE) return;  // starts inside
            cast.Reset(best);
            btCollisionWorld::objectQuerySingle(&point, from, to, obj, shape, pose, cast, 0.0f);
            // The second condition lets a hit at the very end of the ray, at fraction 1, count
            // while there is no other. After that a tie keeps the collider found first.
            if (cast.found && (cast.fraction < best || !bestCollider)) {
                best = cast.fraction;
                bestCollider = c;
                bestNormal = cast.normal;
            }
        } else {
            ray.Reset(best);
            btCollisionWorld::rayTestSingle(from, to, obj, shape, pose, ray);
            if (ray.found && (ray.fraction < best || !bestCollider)) {
                best = ray.fraction;
                bestCollider = c;
                bestNormal = ray.normal;
            }
        }
    });
    if (!bestCollider) return false;
    // Fractions refer to the length after the cut to MAX_QUERY_DISTANCE: 0.25 on a ray of 40 is a
    // hit at distance 10.
    float distance = best * length;
    FillHit(hit, bestCollider, origin + dir * distance, bt::FromBt(bestNormal.normalized()), distance);
    return true;
}

template <class OnHit>
void PhysicsWorld::Sweep(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask,
                         bool firstOnly, OnHit&& onHit) {
    Vector3 dir = direction.Normalized();
    if (dir.SqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return;
    SyncTransforms();
    radius = std::max(radius, 0.0f);
    float length = std::min(maxDistance, MAX_QUERY_DISTANCE);
    Vector3 end = origin + dir * length;
    btTransform from(btQuaternion::getIdentity(), bt::ToBt(origin)), to(btQuaternion::getIdentity(), bt::ToBt(end));
    btSphereShape sphere(radius);
    CastCollector cast;
    float limit = 1.0f;
    Vector3 extent(radius, radius, radius);
    ForEachCandidate(origin, end, -extent, extent,
                     [&](btCollisionObject* obj, Collider* c, const btCollisionShape* shape, const btTransform& pose) {
        if (!Accepts(c, mask)) return;
        // The test is on the centre, not on the whole sphere: a sphere that overlaps a solid with
        // its centre outside goes on to the cast.
        if (c->isSolidShape() && SolidDistance(shape, pose, from.getOrigin()) < -INSIDE_TOLERANCE) return;
        cast.Reset(limit);
        btCollisionWorld::objectQuerySingle(&sphere, from, to, obj, shape, pose, cast, 0.0f);
        if (!cast.found) return;
        // When only the first contact is wanted, each hit shortens the reach for the colliders
        // still to come. Otherwise the limit stays 1 and each collider reports its own first
        // contact, near or far.
        if (firstOnly) limit = cast.fraction;
        onHit(c, cast.fraction * length, bt::FromBt(cast.point), bt::FromBt(cast.normal.normalized()));
    });
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                              LayerMask mask) {
    bool found = false;
    // Filled apart from the caller's hit, which stays untouched when nothing is found.
    RaycastHit best;
    Sweep(origin, radius, direction, maxDistance, mask, true, [&](Collider* c, float distance, Vector3 p, Vector3 n) {
        if (found && distance >= best.distance) return;
        found = true;
        FillHit(best, c, p, n, distance);
    });
    if (found) hit = best;
    return found;
}

int PhysicsWorld::SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask,
                                std::vector<RaycastHit>& out) {
    out.clear();
    Sweep(origin, radius, direction, maxDistance, mask, false, [&](Collider* c, float distance, Vector3 p, Vector3 n) {
        // Insert keeping the order by distance; equal distances keep the order found.
        RaycastHit h;
        FillHit(h, c, p, n, distance);
        // Found from the back: with distances 1, 3, 3 in the list, a new 3 goes to index 3, behind
        // its equals, and a new 2 goes to index 1.
        size_t at = out.size();
        while (at > 0 && out[at - 1].distance > distance) --at;
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), h);
    });
    return static_cast<int>(out.size());
}

int PhysicsWorld::OverlapSphere(Vector3 center, float radius, LayerMask mask, std::vector<Collider*>& out) {
    out.clear();
    SyncTransforms();
    radius = std::max(radius, 0.0f);
    Vector3 extent(radius, radius, radius);
    btVector3 p = bt::ToBt(center);
    ForEachCandidate(center, center, -extent, extent,
                     [&](btCollisionObject*, Collider* c, const btCollisionShape* shape, const btTransform& pose) {
        if (!Accepts(c, mask)) return;
        if (std::find(out.begin(), out.end(), c) != out.end()) return;
        bool overlaps = false;
        if (c->isSolidShape()) {
            overlaps = SolidDistance(shape, pose, p) <= radius;
        } else if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            TriangleOverlap tri;
            // The pose holds no scale, since the mesh's vertices were scaled when the shape was
            // built, so the world radius is valid in local space too.
            tri.center = pose.invXform(p);
            tri.radiusSq = radius * radius;
            btVector3 r(radius, radius, radius);
            // The box around the sphere only narrows down the triangles; TriangleOverlap then
            // decides by the true distance.
            static_cast<const btConcaveShape*>(shape)->processAllTriangles(&tri, tri.center - r, tri.center + r);
            overlaps = tri.found;
        }
        if (overlaps) out.push_back(c);
    });
    return static_cast<int>(out.size());
}

}  // namespace engine
