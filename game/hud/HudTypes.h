// Registers the HUD widgets for scene files.
#pragma once

void RegisterHudTypes();
