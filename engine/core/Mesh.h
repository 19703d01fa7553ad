// Mesh: geometry as plain data (vertices, normals, texture coordinates, colours, triangles).
//
// Built by code (primitives, the goal net) or loaded; shared between renderers and mesh
// colliders through std::shared_ptr. Each change bumps `version`, so the renderer re-uploads and
// a mesh collider rebuilds its shape only when the data really changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;  ///< half size
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
};

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<uint32_t> triangles;  ///< three indices per triangle; clockwise seen from the front

    uint64_t version() const { return m_version; }
    /// Call after changing the arrays.
    void MarkChanged() { ++m_version; }

private:
    uint64_t m_version = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
