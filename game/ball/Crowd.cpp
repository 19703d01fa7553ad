/*
 * Fills the stands with flat two-quad spectators turned toward the pitch and makes a few of them
 * hop. OnCreate lays out seats on the best-facing side of each stand and writes the spectators
 * into two meshes, one for those who stay still and one for the movers. For the movers it also
 * keeps rest positions and a phase, in the same order as their vertices. OnUpdate relies on that
 * order to rewrite the mover mesh each frame, while the still mesh is built once.
 */
#include "game/ball/Crowd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

using engine::Color;
using engine::Vector3;

namespace {

constexpr float BODY_WIDTH = 0.46f, BODY_HEIGHT = 0.58f;
constexpr float HEAD_SIZE = 0.26f, HEAD_GAP = 0.03f;
constexpr float EMPTY_SHARE = 0.12f;
constexpr float JUMP_HEIGHT = 0.35f;

// The first colour is listed twice, so it is drawn about two times in nine.
constexpr std::array<Color, 9> SHIRTS{{
    {0.0f, 0.45f, 0.70f, 1}, {0.0f, 0.45f, 0.70f, 1}, {0.95f, 0.95f, 0.97f, 1},
    {0.84f, 0.37f, 0.0f, 1}, {0.12f, 0.12f, 0.14f, 1}, {0.35f, 0.70f, 0.90f, 1},
    {0.90f, 0.80f, 0.30f, 1}, {0.55f, 0.20f, 0.45f, 1}, {0.40f, 0.42f, 0.46f, 1},
}};
constexpr std::array<Color, 4> SKINS{{
    {0.96f, 0.80f, 0.66f, 1}, {0.85f, 0.65f, 0.48f, 1}, {0.60f, 0.42f, 0.28f, 1}, {0.40f, 0.27f, 0.18f, 1},
}};

// A small fixed-seed generator: the same crowd on every platform and run.
struct Random {
    // Must not be 0: shifts and xors would then give 0 for ever.
    std::uint32_t state;
    std::uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Uses 24 bits, which a float holds exactly, so the result lies in [0, 1) and never rounds up
    // to 1.
    float Unit() { return static_cast<float>(Next() & 0xffffff) / static_cast<float>(0x1000000); }
};

// Appends one upright quad of four vertices, with its origin at the middle of the bottom edge.
// Indices start from the current vertex count, so quads can be added to the same mesh repeatedly.
void AddQuad(engine::Mesh& m, Vector3 bottomCenter, Vector3 right, Vector3 up, float width, float height, Vector3 normal, Color color) {
    const auto v = static_cast<std::uint32_t>(m.vertices.size());
    const Vector3 half = right * (width * 0.5f);
    m.vertices.push_back(bottomCenter - half);
    m.vertices.push_back(bottomCenter + half);
    m.vertices.push_back(bottomCenter + half + up * height);
    m.vertices.push_back(bottomCenter - half + up * height);
    for (int k = 0; k < 4; ++k) {
        m.normals.push_back(normal);
        m.colors.push_back(color);
        m.uv.push_back({0, 0});
    }
    // Clockwise seen from the front (from where the normal points).
    for (std::uint32_t i : {v, v + 2, v + 3, v, v + 1, v + 2}) m.triangles.push_back(i);
}

}  // namespace

void Crowd::Reflect(engine::TypeBuilder<Crowd>& t) {
    t.Field("m_stands", &Crowd::m_stands)
        .Field("m_movers", &Crowd::m_movers)
        .Field("m_pitchCenter", &Crowd::m_pitchCenter)
        .Field("m_rowSpacing", &Crowd::m_rowSpacing)
        .Field("m_seatSpacing", &Crowd::m_seatSpacing)
        .Field("m_moverCount", &Crowd::m_moverCount)
        .Field("m_seed", &Crowd::m_seed);
}

void Crowd::OnCreate() {
    m_mesh = std::make_shared<engine::Mesh>();
    m_mesh->name = "Crowd";
    m_moverMesh = std::make_shared<engine::Mesh>();
    m_moverMesh->name = "CrowdMovers";
    // The + 1 gives seed 0 a usable state. Every draw below comes from this one sequence, so
    // adding, removing or reordering a draw changes the whole crowd after it.
    Random rng{static_cast<std::uint32_t>(m_seed) * 2654435761u + 1u};
    // Which seats jump: every n-th built spectator, spread over the stands.
    int built = 0;
    const int stride = 53;
    for (const auto& standRef : m_stands) {
        const engine::Transform* stand = standRef.get();
        if (!stand) continue;
        Vector3 toPitch = m_pitchCenter - stand->position();
        toPitch.y = 0.0f;
        // A stand centred right above or below the pitch centre has no horizontal direction to
        // face and stays empty.
        if (toPitch.SqrMagnitude() < 1e-6f) continue;
        toPitch = toPitch.Normalized();
        // The face of the cube that looks most toward the pitch and up.
        const std::array<Vector3, 6> faces{Vector3{1, 0, 0}, Vector3{-1, 0, 0}, Vector3{0, 1, 0},
                                           Vector3{0, -1, 0}, Vector3{0, 0, 1}, Vector3{0, 0, -1}};
        Vector3 face = faces[0];
        float best = -1e9f;
        for (const Vector3& f : faces) {
            const Vector3 n = stand->TransformDirection(f);
            // A box tipped 30° toward the pitch scores 0.5 + 0.43 = 0.93 for its top and 0.87 -
            // 0.25 = 0.62 for its front, so the top is seated. On an untilted box facing the pitch
            // the front wins, 1 to 0.5.
            const float score = Vector3::Dot(n, toPitch) + 0.5f * n.y;
            if (score > best) {
                best = score;
                face = f;
            }
        }
        const Vector3 normal = stand->TransformDirection(face);
        // The face's two edges in the world; the steeper one is the slope the rows climb.
        Vector3 a{0, 1, 0}, b{0, 0, 1};                            // a face across x
        if (std::abs(face.y) > 0.5f) a = {1, 0, 0};                  // across y: x and z
        else if (std::abs(face.z) > 0.5f) b = {1, 0, 0};             // across z: y and x
        Vector3 edgeA = stand->TransformVector(a), edgeB = stand->TransformVector(b);
        // Compares normalised edges, so that a long, nearly level edge does not pass for the
        // steeper one.
        if (std::abs(edgeA.Normalized().y) < std::abs(edgeB.Normalized().y)) std::swap(edgeA, edgeB);
        // Makes the slope point upward, so row 0 is the lowest.
        if (edgeA.y < 0.0f) edgeA = edgeA * -1.0f;
        // Treats the stand as a unit cube: the face centre lies half a unit out, and the
        // transformed edges' lengths are the face's size.
        const Vector3 center = stand->TransformPoint(face * 0.5f);
        const float slopeLength = edgeA.Magnitude(), alongLength = edgeB.Magnitude();
        const Vector3 slope = edgeA / slopeLength, along = edgeB / alongLength;
        // Rounds down but keeps at least one row, then the rows share the full length. A slope of
        // 10 with spacing 0.9 gives 11 rows about 0.91 apart.
        const int rows = std::max(1, static_cast<int>(slopeLength / m_rowSpacing));
        const int seats = std::max(1, static_cast<int>(alongLength / m_seatSpacing));
        const Vector3 right = Vector3::Cross(Vector3::Up(), toPitch).Normalized();
        for (int r = 0; r < rows; ++r) {
            for (int s = 0; s < seats; ++s) {
                if (rng.Unit() < EMPTY_SHARE) continue;
                const float jitter = (rng.Unit() - 0.5f) * 0.12f;
                // Offsets run from the face centre. With 10 rows on a slope of 5, row 0 sits at
                // 0.35 × 0.5 - 2.5 = -2.325 and row 9 at 2.175.
                const Vector3 at = center + slope * ((static_cast<float>(r) + 0.35f) * (slopeLength / static_cast<float>(rows)) - slopeLength * 0.5f) +
                                   along * ((static_cast<float>(s) + 0.5f + jitter) * (alongLength / static_cast<float>(seats)) - alongLength * 0.5f) +
                                   normal * 0.05f;
                const Color shirt = SHIRTS[rng.Next() % SHIRTS.size()];
                const Color skin = SKINS[rng.Next() % SKINS.size()];
                const float height = BODY_HEIGHT * (0.9f + 0.2f * rng.Unit());
                // Picks built numbers 26, 79, 132 and so on until m_moverCount is reached. Empty
                // seats do not count, and stands earlier in the list use up the quota first.
                const bool jumps = m_moverCount > 0 && built % stride == stride / 2 && moverCount() < m_moverCount;
                engine::Mesh& m = jumps ? *m_moverMesh : *m_mesh;
                AddQuad(m, at, right, Vector3::Up(), BODY_WIDTH, height, toPitch, shirt);
                AddQuad(m, at + Vector3::Up() * (height + HEAD_GAP), right, Vector3::Up(), HEAD_SIZE, HEAD_SIZE, toPitch, skin);
                if (jumps) {
                    // Copies the vertices the two quads just added, so VERTS_EACH must match what
                    // those AddQuad calls append. Mover i then owns the entries from i ×
                    // VERTS_EACH in both the base list and the mover mesh.
                    for (size_t k = m.vertices.size() - VERTS_EACH; k < m.vertices.size(); ++k) m_moverBase.push_back(m.vertices[k]);
                    m_moverPhase.push_back(rng.Unit() * 6.2831853f);
                }
                ++built;
            }
        }
    }
    m_spectators = built;
    m_mesh->MarkChanged();
    m_moverMesh->MarkChanged();
    auto* filter = sceneObject()->GetComponent<engine::MeshFilter>();
    if (!filter) filter = sceneObject()->AddComponent<engine::MeshFilter>();
    filter->m_mesh = m_mesh;
    if (engine::Transform* movers = m_movers.get())
        if (auto* moverFilter = movers->sceneObject()->GetComponent<engine::MeshFilter>()) moverFilter->m_mesh = m_moverMesh;
}

void Crowd::OnUpdate() {
    if (m_moverBase.empty()) return;
    m_clock += engine::Time::FrameTime();
    for (size_t i = 0; i < m_moverPhase.size(); ++i) {
        // Short hops with pauses between: the positive half of a slow wave, squared.
        const float w = std::sin(m_clock * 5.0f + m_moverPhase[i]);
        // One cycle lasts 2π / 5, about 1.26 seconds, half of it on the ground. At w = 0.5 the hop
        // is 0.25 × 0.35 = 0.0875.
        const float hop = w > 0.0f ? w * w * JUMP_HEIGHT : 0.0f;
        for (size_t k = 0; k < VERTS_EACH; ++k) {
            const size_t v = i * VERTS_EACH + k;
            // Starts from the rest position each time, so hops do not add up from frame to frame.
            m_moverMesh->vertices[v] = m_moverBase[v] + Vector3{0, hop, 0};
        }
    }
    m_moverMesh->MarkChanged();
}
