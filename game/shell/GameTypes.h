// Registers every game component (flow, characters, ball, HUD) for scene files.
#pragma once

void RegisterGameTypes();
