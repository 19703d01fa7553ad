// ContentChecks: scenecheck's checks of the content kinds other than scenes and templates:
// animation controllers and clips, localised text tables, materials with their shaders and
// textures, the shaders the program names in code, files that scenes and templates name by path
// (textures, sounds), and the sound folder. Each returns its problems, one line each, naming the
// file; the content root must be set first.
#pragma once

#include <string>
#include <vector>

namespace scenecheck {

using Problems = std::vector<std::string>;

/// Every "anim/*.controller.json" builds, with every clip its states name.
Problems CheckControllers(int& checked);
/// Every "anim/clips/*.json" reads as a clip.
Problems CheckClips(int& checked);
/// Every "resources/Text/*.txt" table reads to its end, and all the tables hold the same keys.
Problems CheckTextTables(int& checked);
/// Every material loads (shader and textures included), and every shader named in code exists.
Problems CheckMaterialsAndShaders(int& checked);
/// Every material a scene or template names exists, and every file they name by path exists:
/// strings that begin with "textures/", "sounds/", "materials/" or end in a content file suffix.
Problems CheckNamedFiles(int& checked);
/// Every WAV or Ogg file in "sounds/" reads and decodes as the game's mixer would.
Problems CheckSounds(int& checked);
/// Every "solutions/*.json" reads as the autoplayer reads it (SolutionPlayer::ReadFile).
Problems CheckSolutions(int& checked);

}  // namespace scenecheck
