// Registers the component types of game/ball with the type registry (scene-file names = class
// names): the ball, the pitch and goal, the nets, the effects, the camera rig and the aim line.
#pragma once

void RegisterBallTypes();
