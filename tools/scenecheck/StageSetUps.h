// StageSetUps: scenecheck's runs of the game itself. The program's own start-up and frames (App),
// headless, open the project's first scene, then set up every stage in turn: its pitch, its scene,
// the templates they use and both sides, through the same loaders as a player's run. Every error
// the game logs on the way, and a run the game would end with an exit code, is a problem of the
// file it names (or of the stage).
#pragma once

#include <string>

#include "tools/scenecheck/ContentChecks.h"

namespace scenecheck {

/// The first scene opens and every stage of the project's scene list sets up without an error.
Problems CheckStageSetUps(const std::string& contentRoot, int& checked);

}  // namespace scenecheck
