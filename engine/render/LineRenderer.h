// LineRenderer: a strip through a list of points, turned to face the camera, with a width that
// runs from m_startWidth at the first point to m_endWidth at the last (by length along the line).
// Texture coordinate u runs 0..1 along the line and v 0..1 across it, so a material's "_MainTex"
// scale repeats a pattern along the line and its offset scrolls it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/RendererComponent.h"

namespace engine {

class LineRenderer : public RendererComponent {
public:
    LineRenderer() : RendererComponent(RendererKind::Line) {}

    float m_startWidth = 0.1f;
    float m_endWidth = 0.1f;
    Color m_startColor = Color::White();
    Color m_endColor = Color::White();
    bool m_useWorldSpace = true;  ///< false: points are in the object's local space
    std::vector<Vector3> m_positions;

    static void Reflect(TypeBuilder<LineRenderer>& t);

    void SetPositionCount(int count);
    int positionCount() const { return static_cast<int>(m_positions.size()); }
    /// Out-of-range indices are ignored.
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& positions);

    struct Vertex {
        Vector3 position;
        Vector2 uv;
        Color color;
    };
    /// The camera-facing strip as seen from viewerPosition: two vertices per point (left, right)
    /// and two triangles per segment, so N points give N-1 segments. Outputs are cleared first.
    void BuildStrip(Vector3 viewerPosition, std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) const;
    /// Width at point i (start to end by length along the line).
    float WidthAt(int index) const;

protected:
    MaterialPtr DefaultMaterial() const override;
};

}  // namespace engine
