// StaticBatcher: opaque meshes that hold still, merged by material into one vertex buffer in
// world space and drawn as a few draws (the pitch markings, stands, walls and goal frame of a
// field are dozens of small meshes sharing a handful of materials).
//
// Nothing needs marking: after the set of mesh renderers changes (a scene load), the batcher waits
// for a frame in which no mesh renderer is created or destroyed, notes every opaque mesh renderer
// then, and the next frame merges those that did not change in between. Each frame it checks
// every merged renderer again (alive, active, transform, mesh, material and its values, no
// property block); one that changed leaves its batch for good and is drawn on its own, so what is
// drawn never differs from drawing each mesh by itself. The batch draws only the unbroken runs of
// members still in it.
//
// Merged geometry is drawn with an identity model matrix: the vertices and normals are already in
// world space. A shader that needs object space declares "//! batch off" and is never merged.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Mesh.h"

namespace engine {

class Material;
class MeshFilter;
class RendererComponent;
struct GpuVertex;

class StaticBatcher {
public:
    /// A draw of consecutive members of one batch: indices [firstIndex, firstIndex + indexCount).
    struct Draw {
        Material* material = nullptr;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        Vector3 center;  ///< world-space centre of the batch's bounds (for sorting)
    };

    StaticBatcher();
    ~StaticBatcher();
    StaticBatcher(const StaticBatcher&) = delete;
    StaticBatcher& operator=(const StaticBatcher&) = delete;

    /// Once per frame before drawing: drops members that changed, forms batches when due, and
    /// lists this frame's draws. Off: no batches (everything is drawn on its own).
    void Update(const std::vector<RendererComponent*>& renderers, bool enabled);
    /// Whether this renderer is drawn by a batch this frame (the renderer then skips it).
    bool Covers(const RendererComponent& renderer) const;
    /// This frame's batch draws (valid until the next Update).
    const std::vector<Draw>& draws() const { return m_draws; }
    /// Renderers drawn through batches this frame.
    int coveredCount() const { return m_covered; }
    /// Binds the merged vertex array (uploading it first after a change or a new context);
    /// false when there is nothing to bind.
    bool Bind();

private:
    struct Member {
        Ref<RendererComponent> renderer;
        Ref<MeshFilter> filter;
        Material* material = nullptr;
        uint64_t materialVersion = 0;
        const Mesh* mesh = nullptr;
        uint64_t meshVersion = 0;
        Matrix4x4 matrix;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        bool inBatch = true;
    };
    struct Batch {
        size_t firstMember = 0;
        size_t memberCount = 0;
        Vector3 center;
    };

    static bool Candidate(RendererComponent& r, Member& out);
    static bool Unchanged(Member& m);
    void Note(const std::vector<RendererComponent*>& renderers);
    void Build();
    void ListDraws();

    std::vector<Member> m_members;    // members of every batch, batch by batch
    std::vector<Batch> m_batches;
    std::vector<Member> m_noted;      // candidates noted last frame, merged if they held still
    std::vector<Draw> m_draws;
    std::vector<GpuVertex> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<size_t> m_order;
    uint64_t m_seenChanges = 0;       // the mesh-renderer change count last seen
    bool m_waiting = true;            // the set changed: waiting for a quiet frame
    uint64_t m_stamp = 0;             // marks members covered in the current frame
    int m_covered = 0;
    uint32_t m_vao = 0, m_vbo = 0, m_ibo = 0;
    uint32_t m_generation = 0;
    bool m_uploaded = false;
};

}  // namespace engine
