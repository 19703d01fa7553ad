// Registers the animation components with the type registry under their class names: "Animator".
#pragma once

namespace engine {

void RegisterAnimTypes();

}  // namespace engine
