// Building GL programs from GLSL ES 3.00 sources, shared by the material shaders and the UI.
#pragma once

#include <initializer_list>
#include <string>

#include "engine/render/Gl.h"

namespace engine {

/// Compiles both stages and links them, binding the named vertex attributes to locations 0, 1, ...
/// in order. Returns 0, with one error in the log naming `name`, when a stage does not compile or
/// the program does not link. The caller owns the program.
GLuint LinkGlProgram(const std::string& vertexSource, const std::string& fragmentSource,
                     std::initializer_list<const char*> attributes, const std::string& name);

}  // namespace engine
