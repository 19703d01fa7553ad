/*
 * Holds the points of a line and turns them into a camera-facing ribbon of triangles. BuildStrip
 * first places the points in world space and measures the whole line, then walks it again, taking
 * width, colour and u for each point from its fraction of that length. WidthAt works out its
 * fraction separately, from the stored points without the object's transform.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Shader.h"
#include "engine/render/RenderFieldCodecs.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
    ReflectRendererFields(t);
    t.Field("m_startWidth", &LineRenderer::m_startWidth)
        .Field("m_endWidth", &LineRenderer::m_endWidth)
        .Field("m_startColor", &LineRenderer::m_startColor)
        .Field("m_endColor", &LineRenderer::m_endColor)
        .Field("m_useWorldSpace", &LineRenderer::m_useWorldSpace)
        .Field("m_positions", &LineRenderer::m_positions);
}

void LineRenderer::SetPositionCount(int count) { m_positions.resize(static_cast<size_t>(count < 0 ? 0 : count)); }

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index >= 0 && index < positionCount()) m_positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return (index >= 0 && index < positionCount()) ? m_positions[static_cast<size_t>(index)] : Vector3{};
}

void LineRenderer::SetPositions(const std::vector<Vector3>& positions) { m_positions = positions; }

namespace {
// Fraction of the line's length at each point (by index when the line has no length).
template <class PointFn>
float FractionAt(int index, int count, float total, PointFn point) {
    if (count < 2) return 0.0f;
    // Coincident points would make the division below 0 / 0. By index, the middle of three such
    // points gets 1 / 2 = 0.5.
    if (total <= 1e-6f) return static_cast<float>(index) / static_cast<float>(count - 1);
    float run = 0;
    for (int i = 1; i <= index; ++i) run += Vector3::Distance(point(i - 1), point(i));
    return run / total;
}
}  // namespace

// index must be below positionCount(). With points at lengths 0, 1 and 4 and widths from 0.1 to
// 0.5, the middle point gets fraction 0.25 and width 0.2.
float LineRenderer::WidthAt(int index) const {
    const int n = positionCount();
    float total = 0;
    for (int i = 1; i < n; ++i) total += Vector3::Distance(m_positions[static_cast<size_t>(i - 1)], m_positions[static_cast<size_t>(i)]);
    float f = FractionAt(index, n, total, [&](int i) { return m_positions[static_cast<size_t>(i)]; });
    return LerpUnclamped(m_startWidth, m_endWidth, f);
}

void LineRenderer::BuildStrip(Vector3 viewer, std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) const {
    vertices.clear();
    indices.clear();
    const int n = positionCount();
    if (n < 2) return;
    auto world = [&](int i) {
        Vector3 p = m_positions[static_cast<size_t>(i)];
        return m_useWorldSpace || !transform() ? p : transform()->TransformPoint(p);
    };
    float total = 0;
    for (int i = 1; i < n; ++i) total += Vector3::Distance(world(i - 1), world(i));
    float run = 0;
    Vector3 lastSide{1, 0, 0};
    for (int i = 0; i < n; ++i) {
        Vector3 p = world(i);
        if (i > 0) run += Vector3::Distance(world(i - 1), p);
        float f = total > 1e-6f ? run / total : static_cast<float>(i) / static_cast<float>(n - 1);
        // An inner point takes its direction from both neighbours, so the two segments meeting
        // there share one pair of vertices; the end points use their single segment.
        Vector3 tangent = (world(i < n - 1 ? i + 1 : i) - world(i > 0 ? i - 1 : i)).Normalized();
        Vector3 side = Vector3::Cross(tangent, viewer - p).Normalized();
        // A usable side has squared length 1, so 0.5 separates it from a collapsed cross product.
        // The first point has no earlier side and falls back to world x.
        if (side.SqrMagnitude() < 0.5f) side = lastSide;  // looking along the line: keep the last side
        lastSide = side;
        float half = LerpUnclamped(m_startWidth, m_endWidth, f) * 0.5f;
        Color c = Color::Lerp(m_startColor, m_endColor, f);
        vertices.push_back({p - side * half, {f, 0}, c});
        vertices.push_back({p + side * half, {f, 1}, c});
    }
    for (int i = 0; i + 1 < n; ++i) {
        uint32_t a = static_cast<uint32_t>(i * 2);
        // Segment 0 joins vertices 0, 1 of the first point to 2, 3 of the second, as triangles 0,
        // 1, 3 and 0, 3, 2 sharing the diagonal 0-3.
        indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
}

MaterialPtr LineRenderer::DefaultMaterial() const {
    static MaterialPtr m = [] {
        auto mat = std::make_shared<Material>(Shader::Find("Sprites/Default"));
        mat->name = "Default-Line";
        return mat;
    }();
    return m;
}

}  // namespace engine
