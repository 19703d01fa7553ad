// Registers the component types of the ball, the goal, the effects and the defenders with the
// type registry (scene-file names = class names).
#pragma once

void RegisterBallTypes();
