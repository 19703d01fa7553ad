// Reading a whole file as bytes, for the loaders of scenes, shaders, scripts and text resources.
#pragma once

#include <string>

namespace engine {

/// Reads the file at path into out; false (out untouched) when it cannot be opened.
bool ReadTextFile(const std::string& path, std::string& out);

}  // namespace engine
