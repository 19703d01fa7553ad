// A mesh collider: the triangles of a built Mesh (engine/core/Mesh.h), in the object's local space.
//
// Not convex (the default): a two-sided triangle surface, for static or kinematic use (a net, a
// pitch). Convex: the convex hull of the vertices, a solid. A non-convex mesh under a dynamic
// Rigidbody is simulated as its convex hull (a warning is logged once). The shape is rebuilt when
// the mesh's version changes (Mesh::MarkChanged) or another mesh is set.
#pragma once

#include <vector>

#include "engine/core/Mesh.h"
#include "engine/physics/Collider.h"

class btTriangleIndexVertexArray;

namespace engine {

class MeshCollider : public Collider {
public:
    bool m_convex = false;

    MeshCollider();
    ~MeshCollider() override;
    static void Reflect(TypeBuilder<MeshCollider>& t);
    ShapeType shapeType() const override { return ShapeType::Mesh; }

    /// The mesh to collide with (shared with its renderer); nullptr removes the shape.
    void SetMesh(MeshPtr mesh);
    const MeshPtr& mesh() const { return m_mesh; }

protected:
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) override;
    void ShapeKey(float out[4]) const override;
    bool isSolid() const override { return m_convex; }

private:
    friend class PhysicsWorld;
    std::unique_ptr<btCollisionShape> BuildHull(Vector3 scale) const;

    MeshPtr m_mesh;
    bool m_hullWarned = false;
    std::vector<float> m_scaledVertices;  // x, y, z per vertex, scaled, for the triangle shape
    std::vector<int> m_indices;
    std::unique_ptr<btTriangleIndexVertexArray> m_triangles;
};

}  // namespace engine
