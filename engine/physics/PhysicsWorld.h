// PhysicsWorld: the engine subsystem that owns the Bullet world, keeps it in step with the scene's
// colliders and rigid bodies, steps it and delivers contacts.
//
// Each frame (StepPhysics, called with the frame's game time):
//   1. the frame's game time is added to an accumulator; for every whole fixed step in it
//      (default 0.02 s, at most MAX_STEPS_PER_FRAME; the rest is dropped):
//      a. colliders and bodies are brought up to date: enabled/disabled, added/removed, shape
//         settings and scale, kinematic switches, attachment to the nearest Rigidbody; colliders
//         that follow their transform are moved where their transform was moved, dynamic bodies
//         whose transform was moved by code are teleported;
//      b. Bullet advances one fixed step; pairs that began touching in it are recorded;
//   2. dynamic bodies are written back to their transforms (parents before children);
//   3. each recorded pair is delivered once: Component::OnContact on every enabled component of both
//      objects (for a collider of a body whose Rigidbody sits on another object, that object's
//      components too). A pair is reported again only after it stopped touching.
// The whole step runs as the engine's "physics" pass: a handler's structural changes wait like
// those of any other pass (destruction at the end of the frame; DestroySceneNow and LoadSceneNow
// refuse), so no object or component is freed while contacts are walked.
// Because steps follow game time, a time scale of 0.01 slows simulated bodies as well.
//
// Lifetime: the constructor adds the world to the engine and adopts colliders that already exist;
// the destructor removes it; destroy it before its engine. Colliders and rigid bodies register
// themselves with the current world when created and leave it when destroyed. One world per engine.
// Shape settings (sizes, radii, centres, meshes) may be changed at any time; they take effect at
// the next query or step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

class btCollisionObject;
class btCollisionShape;
class btConvexShape;

namespace engine {

class Collider;
class Rigidbody;
struct PhysicsWorldImpl;

class PhysicsWorld : public Subsystem {
public:
    static constexpr float DEFAULT_FIXED_STEP = 0.02f;
    static constexpr int MAX_STEPS_PER_FRAME = 20;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of the running engine, or nullptr when there is none.
    static PhysicsWorld* Current();

    /// Seconds of game time per step; values below 0.001 are taken as 0.001.
    float fixedStep() const { return m_fixedStep; }
    void SetFixedStep(float seconds);
    Vector3 gravity() const { return m_gravity; }
    void SetGravity(Vector3 g);
    /// Number of fixed steps run since the world was made.
    int64_t stepCount() const { return m_stepCount; }

    /// Runs one fixed step now, outside the frame (tests, tools); contacts are delivered after it,
    /// under the same structural lock as in the frame.
    void StepOnce();
    /// Brings every collider and body up to date with the scene (done before each query and step).
    void SyncTransforms();

    // Queries; see Physics.h for the contracts.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask mask);
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                    LayerMask mask);
    int SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask,
                      std::vector<RaycastHit>& out);
    int OverlapSphere(Vector3 center, float radius, LayerMask mask, std::vector<Collider*>& out);

    /// Line sink for DebugDraw: shapes' wire frames and contact points, in world units.
    using DebugLine = std::function<void(Vector3 from, Vector3 to, Color color)>;
    void SetDebugDraw(DebugLine sink);
    /// Sends the wire frames of every collider in the world to the sink (nothing without one).
    void DebugDraw();

    // Subsystem.
    void StepPhysics(float gameFrameTime) override;

    // Called by colliders and rigid bodies.
    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(Rigidbody* rb);
    void Unregister(Rigidbody* rb);
    /// Something structural changed (enable, kinematic switch, ...): re-resolve before the next use.
    void MarkDirty() { m_dirty = true; }
    /// Re-resolves now if something changed since the last resolve.
    void ResolveIfDirty();

private:
    struct Pair {
        Collider* a;
        Collider* b;
        bool operator==(const Pair&) const = default;
    };
    struct PendingContact {
        Collider* self;
        Collider* other;
        Vector3 point;
        Vector3 normal;  // from other toward self
    };

    void Resolve(bool reattach);
    /// Drops the empty slots that removal left in the collider and body lists (order kept).
    void Compact();
    void SyncFollowers();
    void AddFollower(Collider* c, int group);
    void RemoveFollower(Collider* c);
    void RebuildBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    bool RefreshShape(Collider* c, Vector3 scale);
    static bool ShapeSettingsChanged(const Collider* c);
    void FixedStep();
    void CollectContacts();
    void WriteBack();
    void DeliverContacts();
    void Deliver(SceneObject* object, const Contact& contact);
    static Collider* ColliderOf(const btCollisionObject* o, int childIndex);
    static const Rigidbody* BodyOf(const btCollisionObject* o);

public:
    struct HierarchyFilter;  // Bullet's pair filter (internal)

private:

    template <class Visit>
    void ForEachCandidate(Vector3 from, Vector3 to, Vector3 aabbMin, Vector3 aabbMax, Visit&& visit);
    template <class OnHit>
    void Sweep(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask, bool firstOnly,
               OnHit&& onHit);
    void FillHit(RaycastHit& hit, Collider* c, Vector3 point, Vector3 normal, float distance) const;
    bool Accepts(const Collider* c, LayerMask mask) const;

    Engine& m_engine;
    std::unique_ptr<PhysicsWorldImpl> m;
    // Registered colliders and bodies in registration order; removal empties a slot (nullptr)
    // in constant time and Compact() closes the gaps once, before the next use of the lists.
    std::vector<Collider*> m_colliders;
    std::vector<Rigidbody*> m_bodies;
    // What each resolve leaves for the frames to watch: the colliders in the Bullet world (on their
    // own or in a body) or active without a shape, and the dynamic bodies (in the world or not). The rest
    // (ragdoll parts kept disabled and kinematic) change only through a call that marks the world
    // dirty, so the frame's passes leave them alone. Valid while the world is not dirty.
    std::vector<Collider*> m_watchedColliders;
    std::vector<Rigidbody*> m_watchedBodies;
    bool m_haveGaps = false;
    bool m_bodyRemoved = false;
    uint64_t m_resolvedHierarchy = UINT64_MAX;  // the engine's hierarchy version at the last resolve  // a body left: every collider's attachment is found again
    std::vector<Rigidbody*> m_dynamicOrder;  // simulated bodies, parents before children
    std::vector<Pair> m_touching;            // pairs touching after the last step, sorted
    std::vector<Pair> m_touchingNext;
    std::vector<PendingContact> m_pending;   // contacts to deliver after this frame's steps
    std::vector<Component*> m_deliverScratch;
    float m_fixedStep = DEFAULT_FIXED_STEP;
    float m_accumulator = 0.0f;
    Vector3 m_gravity{0.0f, -9.81f, 0.0f};
    int64_t m_stepCount = 0;
    bool m_dirty = true;
    bool m_inStep = false;
    DebugLine m_debugLine;
};

}  // namespace engine
