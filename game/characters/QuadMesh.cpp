/*
 * Builds and clears meshes of separate quads with a fixed size. Create lays out indices and
 * texture corners once, so callers later rewrite only positions and colours, and Collapse hides
 * the quads they do not need.
 */
#include "game/characters/QuadMesh.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace QuadMesh {

std::shared_ptr<engine::Mesh> Create(engine::SceneObject* object, const char* name, int count) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = name;
    const auto vertices = static_cast<size_t>(count) * 4;
    mesh->vertices.assign(vertices, engine::Vector3{});
    mesh->normals.assign(vertices, engine::Vector3{0, 1, 0});
    mesh->colors.assign(vertices, engine::Color{1, 1, 1, 0});
    mesh->uv.resize(vertices);
    mesh->triangles.resize(static_cast<size_t>(count) * 6);
    for (int q = 0; q < count; ++q) {
        const auto v = static_cast<uint32_t>(q * 4);
        mesh->uv[v + 0] = {0, 0};
        mesh->uv[v + 1] = {1, 0};
        mesh->uv[v + 2] = {1, 1};
        mesh->uv[v + 3] = {0, 1};
        // Both triangles share the diagonal from corner 0 to corner 2. Quad 1 starts at vertex 4
        // and gets 4, 7, 6 and 4, 6, 5.
        const uint32_t tri[6] = {v, v + 3, v + 2, v, v + 2, v + 1};
        std::copy(tri, tri + 6, mesh->triangles.begin() + q * 6);
    }
    mesh->MarkChanged();
    auto* filter = object->GetComponent<engine::MeshFilter>();
    if (!filter) filter = object->AddComponent<engine::MeshFilter>();
    filter->m_mesh = mesh;
    return mesh;
}

// Does not call MarkChanged, which is left to the caller. An empty range, with from equal to to,
// changes nothing.
void Collapse(engine::Mesh& mesh, int from, int to) {
    for (int q = from; q < to; ++q) {
        const auto v = static_cast<size_t>(q * 4);
        for (size_t k = 0; k < 4; ++k) {
            mesh.vertices[v + k] = {};
            mesh.colors[v + k] = {1, 1, 1, 0};
        }
    }
}

}  // namespace QuadMesh
