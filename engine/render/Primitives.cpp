#include "engine/render/Primitives.h"

#include <cmath>
#include <vector>

namespace engine::Primitives {
namespace {

// Adds a triangle wound so that it faces along the average of its vertex normals (front faces
// are clockwise seen from the front: (b - a) x (c - a) points at the viewer).
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    Vector3 n = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    Vector3 want = m.normals[a] + m.normals[b] + m.normals[c];
    if (Vector3::Dot(n, want) < 0) std::swap(b, c);
    m.triangles.insert(m.triangles.end(), {a, b, c});
}

uint32_t AddVertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// A quad a-b-c-d (in order around its edge) with one normal.
void AddQuad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
    uint32_t i0 = AddVertex(m, a, n, {0, 0});
    uint32_t i1 = AddVertex(m, b, n, {1, 0});
    uint32_t i2 = AddVertex(m, c, n, {1, 1});
    uint32_t i3 = AddVertex(m, d, n, {0, 1});
    AddTriangle(m, i0, i1, i2);
    AddTriangle(m, i0, i2, i3);
}

// A grid of (rings + 1) × (segments + 1) vertices from a position/normal function of (u, v) in
// [0, 1]², closed around u.
template <class Fn>
void AddSurface(Mesh& m, int segments, int rings, Fn fn) {
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments, v = static_cast<float>(r) / rings;
            Vector3 p, n;
            fn(u, v, p, n);
            AddVertex(m, p, n, {u, v});
        }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t i0 = base + static_cast<uint32_t>(r) * row + static_cast<uint32_t>(s);
            uint32_t i1 = i0 + 1, i2 = i0 + row, i3 = i2 + 1;
            AddTriangle(m, i0, i1, i3);
            AddTriangle(m, i0, i3, i2);
        }
}

void AddDisc(Mesh& m, float y, float radius, bool up, int segments) {
    Vector3 n = up ? Vector3::Up() : Vector3::Down();
    uint32_t centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * PI * static_cast<float>(s) / segments;
        AddVertex(m, {std::cos(a) * radius, y, std::sin(a) * radius}, n,
                  {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s)
        AddTriangle(m, centre, first + static_cast<uint32_t>(s), first + static_cast<uint32_t>(s) + 1);
}

MeshPtr Finish(Mesh&& m, const char* name) {
    m.name = name;
    m.MarkChanged();
    return std::make_shared<Mesh>(std::move(m));
}

MeshPtr BuildCube() {
    Mesh m;
    const float h = 0.5f;
    AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});
    AddQuad(m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
    AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});
    AddQuad(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});
    AddQuad(m, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});
    AddQuad(m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
    return Finish(std::move(m), "Cube");
}

MeshPtr BuildSphere() {
    Mesh m;
    AddSurface(m, 32, 16, [](float u, float v, Vector3& p, Vector3& n) {
        float theta = u * 2 * PI, phi = (v - 0.5f) * PI;
        n = {std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta)};
        p = n * 0.5f;
    });
    return Finish(std::move(m), "Sphere");
}

MeshPtr BuildCylinder() {
    Mesh m;
    AddSurface(m, 32, 1, [](float u, float v, Vector3& p, Vector3& n) {
        float theta = u * 2 * PI;
        n = {std::cos(theta), 0, std::sin(theta)};
        p = {n.x * 0.5f, v * 2 - 1, n.z * 0.5f};
    });
    AddDisc(m, 1, 0.5f, true, 32);
    AddDisc(m, -1, 0.5f, false, 32);
    return Finish(std::move(m), "Cylinder");
}

// A capsule of a phone's triangle count (192 faces): 12 segments around, 4 rings per half
// sphere and one straight band between the halves; height 2, radius 0.5, along y.
constexpr int CAPSULE_SEGMENTS = 12;
constexpr int CAPSULE_HALF_RINGS = 4;

MeshPtr BuildCapsule() {
    Mesh m;
    // Rows 0..H: the lower half sphere, pole to equator, at y -0.5; rows H+1..2H+1: the upper
    // one, equator to pole, at y +0.5. The quads between rows H and H+1 form the straight part.
    const int h = CAPSULE_HALF_RINGS, rings = 2 * h + 1;
    AddSurface(m, CAPSULE_SEGMENTS, rings, [&](float u, float v, Vector3& p, Vector3& n) {
        int row = static_cast<int>(std::lround(v * static_cast<float>(rings)));
        bool lower = row <= h;
        float phi = lower ? (static_cast<float>(row) / h - 1.0f) * PI * 0.5f : (static_cast<float>(row - h - 1) / h) * PI * 0.5f;
        float theta = u * 2 * PI;
        n = {std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta)};
        p = n * 0.5f + Vector3{0, lower ? -0.5f : 0.5f, 0};
    });
    // The pole rows collapse to points: drop their zero-area triangles.
    std::vector<uint32_t> kept;
    kept.reserve(m.triangles.size());
    for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        Vector3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]], c = m.vertices[m.triangles[i + 2]];
        if (Vector3::Cross(b - a, c - a).SqrMagnitude() < 1e-12f) continue;
        kept.insert(kept.end(), {m.triangles[i], m.triangles[i + 1], m.triangles[i + 2]});
    }
    m.triangles = std::move(kept);
    return Finish(std::move(m), "Capsule");
}

MeshPtr BuildPlane() {
    // Two triangles: light is worked out per vertex from a directional light, the same at every
    // point of a flat face, so inner vertices add nothing to the picture, while a software
    // rasterizer fills a few big triangles far faster than many small ones.
    Mesh m;
    AddVertex(m, {-5, 0, -5}, Vector3::Up(), {0, 0});
    AddVertex(m, {5, 0, -5}, Vector3::Up(), {1, 0});
    AddVertex(m, {-5, 0, 5}, Vector3::Up(), {0, 1});
    AddVertex(m, {5, 0, 5}, Vector3::Up(), {1, 1});
    AddTriangle(m, 0, 1, 3);
    AddTriangle(m, 0, 3, 2);
    return Finish(std::move(m), "Plane");
}

MeshPtr BuildQuad() {
    Mesh m;
    AddQuad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    return Finish(std::move(m), "Quad");
}

}  // namespace

MeshPtr Cube() { static MeshPtr m = BuildCube(); return m; }
MeshPtr Sphere() { static MeshPtr m = BuildSphere(); return m; }
MeshPtr Capsule() { static MeshPtr m = BuildCapsule(); return m; }
MeshPtr Cylinder() { static MeshPtr m = BuildCylinder(); return m; }
MeshPtr Plane() { static MeshPtr m = BuildPlane(); return m; }
MeshPtr Quad() { static MeshPtr m = BuildQuad(); return m; }

MeshPtr ByName(std::string_view name) {
    if (name == "Cube") return Cube();
    if (name == "Sphere") return Sphere();
    if (name == "Capsule") return Capsule();
    if (name == "Cylinder") return Cylinder();
    if (name == "Plane") return Plane();
    if (name == "Quad") return Quad();
    return nullptr;
}

}  // namespace engine::Primitives
