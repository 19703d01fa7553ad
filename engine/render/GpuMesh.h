// GPU copies of meshes and a streaming buffer for geometry rebuilt every frame (render module).
//
// GpuMeshCache keeps one vertex array per live Mesh, re-uploading when the mesh's version changes
// and re-creating everything after a new GL context. DynamicGeometry streams geometry rebuilt
// every frame (lines, particles, sprites, screen quads, the GUI) through a ring of buffers.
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

/// Makes a vertex array with its vertex and index buffers, the GpuVertex layout declared on it
/// (locations 0..3: position, normal, uv, colour); the vertex array is left bound.
void CreateGpuVertexArray(uint32_t& vao, uint32_t& vbo, uint32_t& ibo);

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

/// A ring of vertex arrays, each with buffers that only grow. Each Upload writes the next one in
/// turn, which the GL finished drawing from passes ago, so the write never waits for draws still
/// queued on the buffer (writing a buffer a queued draw reads makes the GL finish that draw
/// first). Only glBufferSubData and glBufferData are used: GL ES 3.0 and WebGL 2 both have them.
/// Gather a pass's geometry and upload it once, then draw ranges of it: several uploads in one
/// pass would come round to a buffer of the same pass.
class DynamicGeometry {
public:
    static constexpr int RING = 3;
    /// Uploads vertices and indices to the next vertex array of the ring and binds it; draws
    /// read the indices from offset 0 of the bound element buffer.
    void Upload(const std::vector<GpuVertex>& vertices, const std::vector<uint32_t>& indices);
    /// Binds the vertex array of the last Upload again (after other geometry was drawn).
    void Bind();
    ~DynamicGeometry();

private:
    struct Slot {
        uint32_t vao = 0, vbo = 0, ibo = 0;
        size_t vboBytes = 0, iboBytes = 0;
    };
    Slot m_slots[RING];
    int m_current = RING - 1;
    uint32_t m_generation = 0;
};

}  // namespace engine
