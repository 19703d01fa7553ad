// Registers the attackers' component types (Player, PlayerManager) and the camera and aim line
// (CameraControl, ShootLine) with the type registry, by the names scene files use.
#pragma once

void RegisterPlayerTypes();
