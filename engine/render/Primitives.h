// Primitives: built-in meshes, shared (copy one before changing it). Sizes as a unit cube:
// Cube 1×1×1, Sphere diameter 1, Capsule 1 wide and 2 tall, Cylinder 1 wide and 2 tall (axis y),
// Plane 10×10 on x-z facing up (two triangles), Quad 1×1 on x-y facing -z (toward a camera looking along +z).
// All centred on the origin, with normals and texture coordinates.
#pragma once

#include <string_view>

#include "engine/core/Mesh.h"

namespace engine::Primitives {

MeshPtr Cube();
MeshPtr Sphere();
MeshPtr Capsule();
MeshPtr Cylinder();
MeshPtr Plane();
MeshPtr Quad();
/// By name ("Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"); nullptr if unknown.
MeshPtr ByName(std::string_view name);

}  // namespace engine::Primitives
