// MeshFilter: the mesh of an object; MeshRenderer: draws that mesh with its material.
//
// Scene files set a primitive by name ("m_primitive": "Cube" or "m_mesh": "Cube"); code assigns
// any MeshPtr to m_mesh. The GPU copy is refreshed whenever the mesh's version changes.
// MeshRenderer's m_color, when set in a scene file, becomes the "_Color" of the renderer's own
// material copy at creation.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/RendererComponent.h"

namespace engine {

class MeshFilter : public Component {
public:
    MeshPtr m_mesh;
    std::string m_primitive;

    static void Reflect(TypeBuilder<MeshFilter>& t);
    void OnCreate() override;
    /// The mesh, resolving m_primitive first when m_mesh is empty.
    const MeshPtr& mesh();
};

class MeshRenderer : public RendererComponent {
public:
    MeshRenderer() : RendererComponent(RendererKind::Mesh) {}

    /// Override of the material's "_Color"; unset (nullopt) leaves the material as it is.
    std::optional<Color> m_color;

    static void Reflect(TypeBuilder<MeshRenderer>& t);
    void OnCreate() override;
};

}  // namespace engine
