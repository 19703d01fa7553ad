// Registers the game-flow components for scene files.
#pragma once

void RegisterFlowTypes();
