/*
 * Puts vertex and index data into GL buffers, either cached per mesh or streamed through a ring.
 * Both ways build their vertex arrays with CreateGpuVertexArray and bind them through GlState.
 * GpuMeshCache::Bind finds or makes the mesh's entry, uploads when the version differs and leaves
 * the vertex array ready for drawing, while Collect later frees entries of dead meshes. Both
 * classes remember the context generation their GL names belong to, and neither deletes names from
 * an earlier context.
 */
#include "engine/render/GpuMesh.h"

#include <cstddef>

#include "engine/render/Gl.h"
#include "engine/render/GlState.h"
#include "engine/platform/RenderContext.h"

namespace engine {
// A vertex array records the attribute layout, the vertex buffer current at each
// glVertexAttribPointer call, and the element buffer bound while it is itself bound, so it has to
// be bound before the rest. A vertex is 12 floats, which gives a stride of 48 bytes and offsets 0,
// 12, 24 and 32.
void CreateGpuVertexArray(uint32_t& vao, uint32_t& vbo, uint32_t& ibo) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    GlState::BindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(GpuVertex, color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
}

namespace {

bool SameContext(uint32_t generation) { return RenderContext::Available() && generation == RenderContext::Generation(); }

void Release(GpuMeshCache::Entry& e) {
    // Names from an earlier context are already gone, and the same numbers may now belong to
    // objects of the new one.
    if (!SameContext(e.generation)) return;
    if (e.vao) {
        GlState::ForgetVertexArray(e.vao);
        glDeleteVertexArrays(1, &e.vao);
    }
    if (e.vbo) glDeleteBuffers(1, &e.vbo);
    if (e.ibo) glDeleteBuffers(1, &e.ibo);
    e.vao = e.vbo = e.ibo = 0;
}
}  // namespace

int GpuMeshCache::Bind(const MeshPtr& mesh) {
    if (!mesh || mesh->vertices.empty() || mesh->triangles.empty()) return 0;
    Entry& e = m_entries[mesh.get()];
    e.unusedFrames = 0;
    std::shared_ptr<Mesh> known = e.mesh.lock();
    if (known != mesh) {
        // A new mesh, or another one now at the address of a mesh that is gone.
        Release(e);
        e = Entry{};
        e.mesh = mesh;
    }
    if (e.generation != RenderContext::Generation()) {
        // The old names are dropped without deleting them, and version 0 makes a mesh with any
        // other version upload again.
        e.vao = e.vbo = e.ibo = 0;
        e.version = 0;
        e.generation = RenderContext::Generation();
    }
    if (!e.vao) {
        CreateGpuVertexArray(e.vao, e.vbo, e.ibo);
    } else {
        GlState::BindVertexArray(e.vao);
    }
    // The mesh's vertex array is bound by now, so the element buffer uploads below reach its own
    // index buffer.
    if (e.version != mesh->version()) {
        const Mesh& m = *mesh;
        m_scratch.resize(m.vertices.size());
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            GpuVertex& v = m_scratch[i];
            Vector3 p = m.vertices[i];
            // Normal, uv and colour lists may be shorter than the vertex list; the remaining
            // vertices get these defaults.
            Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3::Up();
            Vector2 uv = i < m.uv.size() ? m.uv[i] : Vector2{};
            Color c = i < m.colors.size() ? m.colors[i] : Color::White();
            v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
        }
        // Indices beyond the vertex list would read out of bounds on the GPU: drop such triangles.
        size_t valid = 0;
        for (size_t i = 0; i + 2 < m.triangles.size(); i += 3)
            if (m.triangles[i] < m.vertices.size() && m.triangles[i + 1] < m.vertices.size() && m.triangles[i + 2] < m.vertices.size())
                valid += 3;
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_scratch.size() * sizeof(GpuVertex)), m_scratch.data(), GL_STATIC_DRAW);
        // Leftover indices after the last full triangle are ignored: 7 good indices give valid = 6
        // = 7 - 1, and the list is uploaded directly. With 4 vertices and indices 0 1 2 0 2 9,
        // valid is 3 instead of 6, so a filtered copy is built.
        if (valid == m.triangles.size() - m.triangles.size() % 3) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(valid * sizeof(uint32_t)), m.triangles.data(), GL_STATIC_DRAW);
        } else {
            std::vector<uint32_t> idx;
            idx.reserve(valid);
            for (size_t i = 0; i + 2 < m.triangles.size(); i += 3)
                if (m.triangles[i] < m.vertices.size() && m.triangles[i + 1] < m.vertices.size() && m.triangles[i + 2] < m.vertices.size())
                    idx.insert(idx.end(), {m.triangles[i], m.triangles[i + 1], m.triangles[i + 2]});
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
        }
        e.indexCount = static_cast<int>(valid);
        e.version = mesh->version();
    }
    return e.indexCount;
}

void GpuMeshCache::Collect() {
    m_dead.clear();
    // The counter rises only once the mesh is gone, so the entry is freed on the third Collect
    // after that. Keys are gathered first because erasing inside this loop would invalidate its
    // iterator.
    for (auto& [key, e] : m_entries)
        if (e.mesh.expired() && ++e.unusedFrames > 2) m_dead.push_back(key);
    for (const Mesh* key : m_dead) {
        Release(m_entries[key]);
        m_entries.erase(key);
    }
}

GpuMeshCache::~GpuMeshCache() {
    for (auto& [key, e] : m_entries) Release(e);
}

void DynamicGeometry::Upload(const std::vector<GpuVertex>& vertices, const std::vector<uint32_t>& indices) {
    if (m_generation != RenderContext::Generation()) {
        // The buffers died with their context.
        for (Slot& slot : m_slots) slot = Slot{};
        m_generation = RenderContext::Generation();
    }
    // m_current starts at 2, so the first upload goes to slot (2 + 1) % 3 = 0.
    m_current = (m_current + 1) % RING;
    Slot& slot = m_slots[m_current];
    if (!slot.vao) {
        CreateGpuVertexArray(slot.vao, slot.vbo, slot.ibo);
    }
    GlState::BindVertexArray(slot.vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot.vbo);
    const size_t vb = vertices.size() * sizeof(GpuVertex), ib = indices.size() * sizeof(uint32_t);
    if (vb > slot.vboBytes) {
        // Doubling leaves room to grow: 1000 bytes allocate 2000, so a later 1500 bytes in this
        // slot need no new allocation.
        slot.vboBytes = vb * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(slot.vboBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    if (vb) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), vertices.data());
    if (ib > slot.iboBytes) {
        slot.iboBytes = ib * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(slot.iboBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    if (ib) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), indices.data());
}

void DynamicGeometry::Bind() {
    // Does nothing before the first upload, or when the context has changed since.
    if (m_generation == RenderContext::Generation() && m_slots[m_current].vao) GlState::BindVertexArray(m_slots[m_current].vao);
}

DynamicGeometry::~DynamicGeometry() {
    if (!SameContext(m_generation)) return;
    for (Slot& slot : m_slots) {
        if (!slot.vao) continue;
        GlState::ForgetVertexArray(slot.vao);
        glDeleteVertexArrays(1, &slot.vao);
        glDeleteBuffers(1, &slot.vbo);
        glDeleteBuffers(1, &slot.ibo);
    }
}

}  // namespace engine
