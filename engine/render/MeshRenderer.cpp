/*
 * Resolves a mesh from its primitive name on demand, and applies a renderer's optional colour to
 * its material at creation.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderFieldCodecs.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) {
    t.Field("m_mesh", &MeshFilter::m_mesh).Field("m_primitive", &MeshFilter::m_primitive);
}

void MeshFilter::OnCreate() { mesh(); }

const MeshPtr& MeshFilter::mesh() {
    if (!m_mesh && !m_primitive.empty()) {
        m_mesh = Primitives::ByName(m_primitive);
        if (!m_mesh) {
            Log::Error("MeshFilter on \"" + (sceneObject() ? sceneObject()->path() : std::string()) +
                       "\": field m_primitive: unknown primitive \"" + m_primitive + "\"");
            // Clearing the name stops later calls from repeating the lookup and the error; mesh()
            // then returns null until a mesh or another name is assigned.
            m_primitive.clear();
        }
    }
    return m_mesh;
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    ReflectRendererFields(t);
    t.Field("m_color", &MeshRenderer::m_color);
}

void MeshRenderer::OnCreate() {
    if (m_color) material()->SetColor("_Color", *m_color);
}

}  // namespace engine
