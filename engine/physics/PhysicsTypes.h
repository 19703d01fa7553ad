// Registers the physics components with the type registry under their class names:
// "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "Rigidbody".
#pragma once

namespace engine {

void RegisterPhysicsTypes();

}  // namespace engine
