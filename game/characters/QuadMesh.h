// QuadMesh: a mesh of a fixed number of flat quads on the ground in world space, for marks that
// change every frame without allocating (the blob shadows, the defenders' intent marks). Quad i
// owns vertices 4i..4i+3 (two triangles, drawn from both sides by the marks' materials); an
// unused quad collapses onto the origin, fully clear.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Mesh.h"

namespace engine {
class SceneObject;
}

namespace QuadMesh {

/// A mesh of `count` collapsed quads, texture corners (0,0) (1,0) (1,1) (0,1) in vertex order,
/// put in the object's MeshFilter (added when missing).
std::shared_ptr<engine::Mesh> Create(engine::SceneObject* object, const char* name, int count);
/// Collapses quads from..to-1 (clear, on the origin).
void Collapse(engine::Mesh& mesh, int from, int to);

}  // namespace QuadMesh
