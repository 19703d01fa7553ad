/*
 * Ties collider components to the physics world and turns their fields into Bullet shapes. A
 * collider registers when created, marks the world dirty when it is enabled, disabled or given
 * another mesh, and unregisters when destroyed. Each concrete type supplies BuildShape, which
 * bakes the given scale into the geometry, and ShapeKey, which writes four floats taken from its
 * own fields. The center offset is in neither, as it places a shape without altering it. bounds()
 * reads the built shape back at the pose of the body that carries it.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
namespace {
// Lower limit for box half extents and for radii, so a size of zero still gives a shape with some
// volume.
constexpr float MIN_EXTENT = 1e-4f;

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
}  // namespace

// ---- Collider ----

Collider::Collider() = default;

Collider::~Collider() {
    // Covers a collider that is destroyed while still registered, without OnDestroy having taken
    // it out.
    if (m_world) m_world->Unregister(this);
}

// Looked up on each call, so the answer follows changes of parent.
Rigidbody* Collider::attachedRigidbody() const {
    return sceneObject() ? sceneObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

// Gives default Bounds until a shape is built and placed, either in the collider's own body or as
// a child of a Rigidbody's compound.
Bounds Collider::bounds() const {
    Bounds b;
    if (!m_shape) return b;
    btTransform t;
    if (m_inWorld && m_ownBody) {
        t = m_ownBody->getWorldTransform();
    } else if (m_inCompound && m_inCompound->m_body && m_compoundIndex >= 0) {
        // The child transform is relative to the compound, so the body's world transform goes on
        // the left.
        t = m_inCompound->m_body->getWorldTransform() * m_inCompound->m_compound->getChildTransform(m_compoundIndex);
    } else {
        return b;
    }
    btVector3 lo, hi;
    m_shape->getAabb(t, lo, hi);
    // Extents are half sizes: corners at 1 and 5 on an axis give center 3 and extent 2.
    b.center = bt::FromBt((lo + hi) * 0.5f);
    b.extents = bt::FromBt((hi - lo) * 0.5f);
    return b;
}

void Collider::OnCreate() {
    // With no current world the collider is not registered here, and the null tests on m_world
    // turn the other callbacks into no-ops.
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(this);
}

void Collider::OnEnable() {
    if (m_world) m_world->MarkDirty();
}

void Collider::OnDisable() {
    if (m_world) m_world->MarkDirty();
}

void Collider::OnDestroy() {
    if (m_world) m_world->Unregister(this);
}

// ---- BoxCollider ----

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    t.Field("m_isTrigger", &BoxCollider::m_isTrigger).Field("m_center", &BoxCollider::m_center).Field("m_size", &BoxCollider::m_size);
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(Vector3 scale) {
    // Size (2,4,0) at scale (1,0.5,1) gives half extents (1,1,0), and the last is then raised to
    // MIN_EXTENT. A negative size counts as positive, but a negative scale component ends at
    // MIN_EXTENT.
    Vector3 half = Vector3::Scale(Abs(m_size), scale) * 0.5f;
    auto box = std::make_unique<btBoxShape>(btVector3(std::max(half.x, MIN_EXTENT), std::max(half.y, MIN_EXTENT),
                                                      std::max(half.z, MIN_EXTENT)));
    box->setMargin(0.0f);  // exact faces and corners for queries
    return box;
}

void BoxCollider::ShapeKey(float out[4]) const {
    out[0] = m_size.x;
    out[1] = m_size.y;
    out[2] = m_size.z;
    out[3] = 0.0f;
}

// ---- SphereCollider ----

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    t.Field("m_isTrigger", &SphereCollider::m_isTrigger)
        .Field("m_center", &SphereCollider::m_center)
        .Field("m_radius", &SphereCollider::m_radius);
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(Vector3 scale) {
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1,3,2) becomes
    // 1.5.
    float s = std::max(scale.x, std::max(scale.y, scale.z));
    return std::make_unique<btSphereShape>(std::max(std::fabs(m_radius) * s, MIN_EXTENT));
}

void SphereCollider::ShapeKey(float out[4]) const {
    out[0] = m_radius;
    out[1] = out[2] = out[3] = 0.0f;
}

// ---- CapsuleCollider ----

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
    t.Field("m_isTrigger", &CapsuleCollider::m_isTrigger)
        .Field("m_center", &CapsuleCollider::m_center)
        .Field("m_radius", &CapsuleCollider::m_radius)
        .Field("m_height", &CapsuleCollider::m_height)
        .Field("m_direction", &CapsuleCollider::m_direction);
}

// Bullet takes the length of the cylinder without its caps, so both radii are subtracted from the
// full length. Radius 0.5 and height 2 along y at scale (1,3,2) give r = 1, length 6 and cylinder
// 4. A height below two radii leaves a cylinder of 0, which is a sphere.
std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(Vector3 scale) {
    // Keeps the index into scale valid; a direction of 5 is treated as z.
    int axis = ClampInt(m_direction, 0, 2);
    float along = scale[axis];
    // The modulo picks the other two axes: for z (2) these are x (0) and y (1).
    float radial = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    float r = std::max(std::fabs(m_radius) * radial, MIN_EXTENT);
    float length = std::max(std::fabs(m_height) * along, 2.0f * r);
    float cylinder = length - 2.0f * r;
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

void CapsuleCollider::ShapeKey(float out[4]) const {
    out[0] = m_radius;
    out[1] = m_height;
    out[2] = static_cast<float>(m_direction);
    out[3] = 0.0f;
}

// ---- MeshCollider ----

MeshCollider::MeshCollider() = default;

MeshCollider::~MeshCollider() {
    // The triangle shape points into m_triangles: leave the world and drop the shape first.
    if (m_world) m_world->Unregister(this);
    // Left to the base class, m_shape would be destroyed after m_triangles, which it points into.
    m_shape.reset();
}

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
    t.Field("m_isTrigger", &MeshCollider::m_isTrigger)
        .Field("m_center", &MeshCollider::m_center)
        .Field("m_convex", &MeshCollider::m_convex);
}

void MeshCollider::SetMesh(MeshPtr mesh) {
    // The current triangle shape reads the scaled copies made in BuildShape, so it does not depend
    // on the old mesh staying alive.
    m_mesh = std::move(mesh);
    if (m_world) m_world->MarkDirty();
}

void MeshCollider::ShapeKey(float out[4]) const {
    out[0] = m_convex ? 1.0f : 0.0f;
    out[1] = out[2] = out[3] = 0.0f;
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildHull(Vector3 scale) const {
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounding box update, which is then done once after the last point
    // instead of for each one. The caller has already checked that m_mesh is set.
    for (const Vector3& v : m_mesh->vertices) hull->addPoint(bt::ToBt(Vector3::Scale(v, scale)), false);
    hull->recalcLocalAabb();
    hull->setMargin(0.0f);
    return hull;
}

// Returns null when there is no mesh, no vertex or no usable triangle. Otherwise it gives a convex
// hull or a triangle shape, with the scale applied to the vertices themselves.
std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(Vector3 scale) {
    m_shape.reset();  // never leave a triangle shape pointing at replaced arrays
    m_triangles.reset();
    if (!m_mesh || m_mesh->vertices.empty()) return nullptr;
    const Mesh& mesh = *m_mesh;
    if (m_convex || m_asHull) {
        // Warns once per collider, however often the shape is rebuilt.
        if (!m_convex && !m_hullWarned) {
            m_hullWarned = true;
            Log::Warning("MeshCollider on \"" + (sceneObject() ? sceneObject()->path() : std::string("?")) +
                         "\": a non-convex mesh under a dynamic Rigidbody is simulated as its convex hull");
        }
        return BuildHull(scale);
    }
    const size_t vertexCount = mesh.vertices.size();
    // Bullet's vertex array keeps pointers to these buffers rather than copying them. They are
    // members for that reason and must not be resized while a triangle shape exists, which is why
    // the old one is dropped at the top.
    m_scaledVertices.clear();
    m_scaledVertices.reserve(vertexCount * 3);
    for (const Vector3& v : mesh.vertices) {
        Vector3 s = Vector3::Scale(v, scale);
        m_scaledVertices.push_back(s.x);
        m_scaledVertices.push_back(s.y);
        m_scaledVertices.push_back(s.z);
    }
    m_indices.clear();
    m_indices.reserve(mesh.triangles.size());
    bool badIndex = false;
    // One or two leftover indices at the end are ignored: seven indices give two triangles.
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        uint32_t a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
        // A bad index would make Bullet read past m_scaledVertices. The rest of the mesh is still
        // used, and one message covers all the skipped triangles.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
            badIndex = true;
            continue;
        }
        m_indices.push_back(static_cast<int>(a));
        m_indices.push_back(static_cast<int>(b));
        m_indices.push_back(static_cast<int>(c));
    }
    if (badIndex)
        Log::Error("MeshCollider: mesh \"" + mesh.name + "\", field triangles: indices beyond the " +
                   std::to_string(vertexCount) + " vertices; those triangles are left out");
    if (m_indices.empty()) return nullptr;
    m_triangles = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(m_indices.size() / 3), m_indices.data(),
                                                               static_cast<int>(3 * sizeof(int)),
                                                               static_cast<int>(vertexCount), m_scaledVertices.data(),
                                                               static_cast<int>(3 * sizeof(float)));
    // The flags ask for quantized boxes and for the tree to be built at once, so the index and
    // vertex buffers have to be complete by now.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(m_triangles.get(), true, true);
    shape->setMargin(0.0f);
    return shape;
}

}  // namespace engine
