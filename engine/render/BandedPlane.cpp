#include "engine/render/BandedPlane.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/RenderFieldCodecs.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void BandedPlane::Reflect(TypeBuilder<BandedPlane>& t) { t.Field("m_texture", &BandedPlane::m_texture); }

MeshPtr BandedPlane::Build(const std::vector<Color>& column) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "BandedPlane";
    const int n = static_cast<int>(column.size());
    if (n == 0) return mesh;
    auto texel = [&](int j) { return column[static_cast<size_t>(((j % n) + n) % n)]; };
    // Linear filtering with repeat: texel centres at (j + 0.5) / n, straight lines between them.
    auto filtered = [&](double v) {
        const double t = v * n - 0.5, j0 = std::floor(t);
        const float f = static_cast<float>(t - j0);
        return Color::Lerp(texel(static_cast<int>(j0)), texel(static_cast<int>(j0) + 1), f);
    };
    auto addRow = [&](double v) {
        const float z = static_cast<float>(-5.0 + 10.0 * v);
        const Color c = filtered(v);
        for (float x : {-5.0f, 5.0f}) {
            mesh->vertices.push_back({x, 0, z});
            mesh->normals.push_back(Vector3::Up());
            mesh->uv.push_back({x < 0 ? 0.0f : 1.0f, static_cast<float>(v)});
            mesh->colors.push_back(c);
        }
    };
    auto bends = [&](int j) {  // the steps before and after texel j differ
        const Color p = texel(j - 1), c = texel(j), q = texel(j + 1);
        return c.r - p.r != q.r - c.r || c.g - p.g != q.g - c.g || c.b - p.b != q.b - c.b || c.a - p.a != q.a - c.a;
    };
    addRow(0.0);
    // A row at each texel centre where the colour's slope changes (an edge of a band starts or ends).
    for (int j = 0; j < n; ++j)
        if (bends(j)) addRow((j + 0.5) / n);
    addRow(1.0);
    // Two triangles per pair of rows, clockwise seen from above.
    const auto rows = static_cast<uint32_t>(mesh->vertices.size() / 2);
    for (uint32_t r = 0; r + 1 < rows; ++r) {
        const uint32_t i0 = 2 * r, i1 = i0 + 1, i2 = i0 + 2, i3 = i0 + 3;
        mesh->triangles.insert(mesh->triangles.end(), {i0, i3, i1, i0, i2, i3});
    }
    mesh->MarkChanged();
    return mesh;
}

void BandedPlane::OnCreate() {
    SceneObject* o = sceneObject();
    auto* filter = o->GetComponent<MeshFilter>();
    if (!filter) {
        Log::Error("BandedPlane on \"" + o->name() + "\": the object has no MeshFilter to give the plane to");
        return;
    }
    Texture2D* texture = Texture2D::Load(m_texture);
    if (!texture) return;  // Load named the file
    std::vector<Color> column(static_cast<size_t>(texture->height()));
    for (int y = 0; y < texture->height(); ++y) column[static_cast<size_t>(y)] = texture->GetPixel(0, y);
    filter->m_mesh = Build(column);
}

}  // namespace engine
