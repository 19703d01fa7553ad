// Registers the shell's screen components (title, stage select, settings, the game scene's
// pause and attempt record) with the type registry.
#pragma once

void RegisterShellTypes();
