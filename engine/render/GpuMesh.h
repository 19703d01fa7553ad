// GPU copies of meshes and a streaming buffer for geometry rebuilt every frame (render module).
//
// GpuMeshCache keeps one vertex array per live Mesh, re-uploading when the mesh's version changes
// and re-creating everything after a new GL context. DynamicGeometry is one vertex array whose
// buffers only grow, for lines, particles, sprites and screen quads.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Mesh.h"

namespace engine {

struct GpuVertex {
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
};

/// Declares the GpuVertex layout on the bound vertex array and array buffer (locations 0..3:
/// position, normal, uv, colour).
void SetupGpuVertexAttributes();

class GpuMeshCache {
public:
    struct Entry {
        std::weak_ptr<Mesh> mesh;
        uint32_t vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        uint64_t version = 0;
        uint32_t generation = 0;
        int unusedFrames = 0;
    };
    /// Binds the mesh's vertex array (uploading if needed); returns its index count (0: nothing).
    int Bind(const MeshPtr& mesh);
    /// Frees entries whose mesh is gone; call once per frame.
    void Collect();
    ~GpuMeshCache();

private:
    std::unordered_map<const Mesh*, Entry> m_entries;
    std::vector<GpuVertex> m_scratch;
    std::vector<const Mesh*> m_dead;
};

class DynamicGeometry {
public:
    /// Uploads vertices and indices and binds the vertex array.
    void Upload(const std::vector<GpuVertex>& vertices, const std::vector<uint32_t>& indices);
    ~DynamicGeometry();

private:
    uint32_t m_vao = 0, m_vbo = 0, m_ibo = 0;
    size_t m_vboBytes = 0, m_iboBytes = 0;
    uint32_t m_generation = 0;
};

}  // namespace engine
