/*
 * Merges mesh renderers that hold still into shared world-space buffers and lists the index ranges
 * to draw each frame. Update drives everything: it retires changed members, then waits, notes or
 * builds, and finally lists the draws and stamps the renderers they cover. Covers compares that
 * stamp, so its answer belongs to the latest Update. Bind uploads lazily from the CPU copies,
 * which are kept so that a new context can be filled again without rebuilding.
 */
#include "engine/render/StaticBatcher.h"

#include <algorithm>
#include <cstring>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/RenderContext.h"
#include "engine/render/Gl.h"
#include "engine/render/GlState.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

namespace engine {
namespace {

// Shared by all batchers, so a stamp one of them leaves on a renderer cannot be taken for
// another's.
uint64_t g_stamps = 0;

// Compares bits, not values: 0.0 against -0.0 counts as a change, which costs no more than a place
// in the batch.
bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) { return std::memcmp(a.Data(), b.Data(), 16 * sizeof(float)) == 0; }

bool SameEntry(const PropertySet::Entry& a, const PropertySet::Entry& b) {
    return a.kind == b.kind && a.name == b.name && a.value == b.value && a.texture == b.texture && a.st == b.st &&
           a.hasTexture == b.hasTexture;
}

// Materials that draw alike: one shader, one queue, the same values by name (in any order).
bool SameValues(const Material& a, const Material& b) {
    if (&a == &b) return true;
    if (a.shader() != b.shader() || a.renderQueue() != b.renderQueue()) return false;
    const auto& ea = a.properties().entries();
    const auto& eb = b.properties().entries();
    if (ea.size() != eb.size()) return false;
    for (const auto& e : ea) {
        bool found = false;
        for (const auto& f : eb)
            if (SameEntry(e, f)) {
                found = true;
                break;
            }
        if (!found) return false;
    }
    return true;
}

}  // namespace

StaticBatcher::StaticBatcher() {
    m_draws.reserve(64);
}

StaticBatcher::~StaticBatcher() {
    // After a context change these names may belong to nothing or to someone else's objects, so
    // they are deleted only in the generation that made them.
    if (!m_vao || !RenderContext::Available() || m_generation != RenderContext::Generation()) return;
    // GL may hand a deleted name out again, so the cached binding must be dropped along with the
    // array.
    GlState::ForgetVertexArray(m_vao);
    glDeleteVertexArrays(1, &m_vao);
    glDeleteBuffers(1, &m_vbo);
    glDeleteBuffers(1, &m_ibo);
}

bool StaticBatcher::Candidate(RendererComponent& r, Member& out) {
    if (r.kind() != RendererKind::Mesh || !r.isActiveAndEnabled() || r.propertyBlock()) return false;
    SceneObject* o = r.sceneObject();
    if (!o || o->isDestroyed()) return false;
    Material* material = r.drawMaterial();
    if (!material || !material->shader() || material->isTransparent() || !material->shader()->batchable()) return false;
    auto* filter = o->GetComponent<MeshFilter>();
    if (!filter) return false;
    const MeshPtr& mesh = filter->mesh();
    if (!mesh || mesh->vertices.empty() || mesh->triangles.size() < 3) return false;
    // The index range is not filled in here; Build sets it once the geometry is laid out.
    out.renderer = &r;
    out.filter = filter;
    out.material = material;
    out.materialVersion = material->version();
    out.mesh = mesh.get();
    out.meshVersion = mesh->version();
    out.matrix = r.transform()->localToWorldMatrix();
    out.inBatch = true;
    return true;
}

bool StaticBatcher::Unchanged(Member& m) {
    RendererComponent* r = m.renderer.get();
    MeshFilter* filter = m.filter.get();
    if (!r || !filter || !r->isActiveAndEnabled() || r->propertyBlock()) return false;
    SceneObject* o = r->sceneObject();
    if (!o || o->isDestroyed()) return false;
    Material* material = r->drawMaterial();
    // Candidate stored a non-null material, so a null one fails the pointer comparison before
    // version() is called. The mesh test below relies on the same order.
    if (material != m.material || material->version() != m.materialVersion) return false;
    const MeshPtr& mesh = filter->m_mesh;
    if (mesh.get() != m.mesh || mesh->version() != m.meshVersion) return false;
    return SameMatrix(r->transform()->localToWorldMatrix(), m.matrix);
}

void StaticBatcher::Update(const std::vector<RendererComponent*>& renderers, bool enabled) {
    // A new stamp uncovers every renderer at once, also when batching is off and nothing is
    // stamped again.
    m_stamp = ++g_stamps;
    m_covered = 0;
    m_draws.clear();
    if (!enabled) {
        m_members.clear();
        m_batches.clear();
        m_noted.clear();
        // Switching batching back on then starts with a fresh noting pass, even if no renderer
        // came or went meanwhile.
        m_waiting = true;
        return;
    }
    // The flag is not set back here: a member that moves and returns stays out until Build makes
    // the batches anew.
    for (Member& m : m_members)
        if (m.inBatch && !Unchanged(m)) m.inBatch = false;

    // One step is taken per frame. If the count changes in frame 1 and then rests, frame 2 notes
    // the candidates and frame 3 builds. Existing batches stay in use until then, and if nothing
    // was noted, no further pass runs before the next change.
    const uint64_t changes = RendererComponent::MeshRendererChanges();
    if (changes != m_seenChanges) {
        // Renderers came or went: whatever was noted is out of date; wait for a quiet frame.
        m_seenChanges = changes;
        m_waiting = true;
        m_noted.clear();
    } else if (!m_noted.empty()) {
        Build();
    } else if (m_waiting) {
        m_waiting = false;
        Note(renderers);
    }
    ListDraws();
}

void StaticBatcher::Note(const std::vector<RendererComponent*>& renderers) {
    m_noted.clear();
    Member m;
    for (RendererComponent* r : renderers)
        if (r && Candidate(*r, m)) m_noted.push_back(m);
}

void StaticBatcher::Build() {
    // Only what held still since it was noted; a mesh renderer that moves every frame (an
    // animated body) never gets this far.
    m_noted.erase(std::remove_if(m_noted.begin(), m_noted.end(), [](Member& m) { return !Unchanged(m); }), m_noted.end());

    // Group by material values, keeping the order in which the renderers were noted.
    m_order.resize(m_noted.size());
    std::vector<size_t> group(m_noted.size());
    std::vector<size_t> leaders;  // the first member of each group
    for (size_t i = 0; i < m_noted.size(); ++i) {
        // Each member joins the first group whose leader has equal values, or starts a new one.
        // Materials A, B, A give groups 0, 1, 0, and the stable sort below then yields the order
        // 0, 2, 1.
        size_t g = 0;
        while (g < leaders.size() && !SameValues(*m_noted[leaders[g]].material, *m_noted[i].material)) ++g;
        if (g == leaders.size()) leaders.push_back(i);
        group[i] = g;
    }
    for (size_t i = 0; i < m_order.size(); ++i) m_order[i] = i;
    std::stable_sort(m_order.begin(), m_order.end(), [&](size_t a, size_t b) { return group[a] < group[b]; });

    m_members.clear();
    m_batches.clear();
    m_vertices.clear();
    m_indices.clear();
    for (size_t k = 0; k < m_order.size(); ++k) {
        Member m = m_noted[m_order[k]];
        // Sorting made each group contiguous, so a change of group number starts a batch. The
        // empty test comes first and keeps k - 1 from being read at k = 0.
        if (m_batches.empty() || group[m_order[k]] != group[m_order[k - 1]]) m_batches.push_back({m_members.size(), 0, {}});
        // Vertices and normals to world space as the shaders would turn them (normals by the
        // inverse transpose, left unnormalised as the vertex stage leaves them).
        const Matrix4x4 normalMatrix = m.matrix.Inverse().Transposed();
        // Mesh indices start at zero, so they are shifted by the vertices already merged: after 24
        // vertices, index 2 becomes 26.
        const auto base = static_cast<uint32_t>(m_vertices.size());
        const Mesh& mesh = *m.mesh;
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            Vector3 p = m.matrix.MultiplyPoint3x4(mesh.vertices[i]);
            Vector3 n = normalMatrix.MultiplyVector(i < mesh.normals.size() ? mesh.normals[i] : Vector3::Up());
            Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2{};
            Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
            m_vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}});
        }
        m.firstIndex = static_cast<uint32_t>(m_indices.size());
        const size_t count = mesh.vertices.size();
        // One or two indices left over at the end do not form a triangle and are ignored.
        for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
            const uint32_t a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
            if (a >= count || b >= count || c >= count) continue;  // out of range: dropped, as when drawn alone
            m_indices.insert(m_indices.end(), {base + a, base + b, base + c});
        }
        m.indexCount = static_cast<uint32_t>(m_indices.size()) - m.firstIndex;
        m_members.push_back(m);
        ++m_batches.back().memberCount;
    }
    for (Batch& b : m_batches) {
        // Starting from the first member's origin keeps the bounds finite even when no triangle
        // survived. That origin therefore always counts towards the bounds.
        Vector3 lo = m_members[b.firstMember].matrix.MultiplyPoint3x4({}), hi = lo;
        for (size_t i = b.firstMember; i < b.firstMember + b.memberCount; ++i) {
            const Member& m = m_members[i];
            for (uint32_t k = m.firstIndex; k < m.firstIndex + m.indexCount; ++k) {
                const float* p = m_vertices[m_indices[k]].position;
                lo = {std::min(lo.x, p[0]), std::min(lo.y, p[1]), std::min(lo.z, p[2])};
                hi = {std::max(hi.x, p[0]), std::max(hi.y, p[1]), std::max(hi.z, p[2])};
            }
        }
        b.center = (lo + hi) * 0.5f;
    }
    m_noted.clear();
    m_uploaded = false;
    // A batch splits into no more runs than it has members, so ListDraws can fill the list without
    // reallocating.
    m_draws.reserve(m_members.size() + m_batches.size());
}

void StaticBatcher::ListDraws() {
    for (const Batch& b : m_batches) {
        Draw run;
        run.center = b.center;
        for (size_t i = b.firstMember; i < b.firstMember + b.memberCount; ++i) {
            Member& m = m_members[i];
            if (!m.inBatch) {
                // A retired member ends the run, because its indices still lie in the buffer
                // between its neighbours'. With counts 6, 3 and 9 and the middle one retired, the
                // draws are [0, 6) and [9, 18).
                if (run.indexCount) m_draws.push_back(run);
                run.indexCount = 0;
                continue;
            }
            if (!run.indexCount) {
                // Any member's material will do for the run, since the group was formed from equal
                // values and changed members have left.
                run.material = m.material;
                run.firstIndex = m.firstIndex;
            }
            run.indexCount += m.indexCount;
            m.renderer->m_batchStamp = m_stamp;
            ++m_covered;
        }
        if (run.indexCount) m_draws.push_back(run);
    }
}

bool StaticBatcher::Covers(const RendererComponent& renderer) const { return renderer.m_batchStamp == m_stamp; }

bool StaticBatcher::Bind() {
    if (m_indices.empty()) return false;
    if (m_generation != RenderContext::Generation()) {
        // The buffers (if any) died with their context.
        m_vao = m_vbo = m_ibo = 0;
        m_generation = RenderContext::Generation();
        m_uploaded = false;
    }
    if (!m_vao) {
        CreateGpuVertexArray(m_vao, m_vbo, m_ibo);
    }
    GlState::BindVertexArray(m_vao);
    if (!m_uploaded) {
        // The array buffer binding is not part of vertex array state and needs its own bind. The
        // element buffer binding is, so the index upload relies on m_vao being bound with m_ibo
        // attached.
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(GpuVertex)), m_vertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_indices.size() * sizeof(uint32_t)), m_indices.data(), GL_STATIC_DRAW);
        m_uploaded = true;
    }
    return true;
}

}  // namespace engine
