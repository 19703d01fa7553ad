/*
 * Builds the dome's mesh in code, once, when the component is created: first a grid of vertices
 * ring by ring from the bottom up, then the triangles that join neighbouring rings. The finished
 * mesh goes to the object's MeshFilter, which is added when there is none. The settings are read
 * only during that build, so changing them later does not alter the sky.
 */
#include "game/ball/SkyDome.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/core/Mesh.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

using engine::Vector3;

void SkyDome::Reflect(engine::TypeBuilder<SkyDome>& t) {
    t.Field("m_radius", &SkyDome::m_radius)
        .Field("m_horizon", &SkyDome::m_horizon)
        .Field("m_zenith", &SkyDome::m_zenith)
        .Field("m_segments", &SkyDome::m_segments)
        .Field("m_rings", &SkyDome::m_rings);
}

void SkyDome::OnCreate() {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "SkyDome";
    // The minimums keep both divisions below away from zero.
    const int segments = std::max(m_segments, 3), rings = std::max(m_rings, 1);
    // Rings from a little below the horizon (the stands' gaps never show the clear colour) to the top.
    for (int r = 0; r <= rings; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(rings);
        // Runs from -4.5 degrees at t = 0 (-0.05 of a right angle) to 90 degrees at t = 1.
        const float elevation = (-0.05f + 1.05f * t) * engine::PI * 0.5f;
        // The blue deepens quickly above the horizon, then slowly.
        const float k = std::sqrt(std::clamp(t, 0.0f, 1.0f));
        const engine::Color c = engine::Color::Lerp(m_horizon, m_zenith, k);
        // The last column repeats the first at a full turn, so the index loop below can use s + 1
        // without wrapping.
        for (int s = 0; s <= segments; ++s) {
            const float azimuth = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * engine::PI;
            const Vector3 dir{std::cos(elevation) * std::cos(azimuth), std::sin(elevation), std::cos(elevation) * std::sin(azimuth)};
            mesh->vertices.push_back(dir * m_radius);
            mesh->normals.push_back(dir * -1.0f);
            mesh->colors.push_back(c);
            mesh->uv.push_back({0, 0});
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // Corners of one grid cell: a and b on the lower ring, c and d above them. With 24
            // segments the stride is 25, so the first cell is 0, 1, 25, 26.
            const std::uint32_t a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            for (std::uint32_t i : {a, c, d, a, d, b}) mesh->triangles.push_back(i);
        }
    }
    mesh->MarkChanged();
    auto* filter = sceneObject()->GetComponent<engine::MeshFilter>();
    if (!filter) filter = sceneObject()->AddComponent<engine::MeshFilter>();
    filter->m_mesh = mesh;
}
