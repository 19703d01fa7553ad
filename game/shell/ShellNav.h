// ShellNav: moving between the shell's scenes ("Title", "StageSelect", "Settings", "Game") and the
// game's stage list.
//
// Leaving a screen covers it with a 0.25 s fade and then loads the next scene; every shell screen
// reveals itself with the same fade when it starts. A screen keeps its move's handle, so a second
// press while one runs does nothing.
#pragma once

#include <string>

#include "engine/core/FrameTask.h"

namespace engine {
class Component;
}

namespace ShellNav {

inline constexpr float FADE_TIME = 0.25f;
inline constexpr const char* TITLE = "Title";
inline constexpr const char* STAGE_SELECT = "StageSelect";
inline constexpr const char* SETTINGS = "Settings";
inline constexpr const char* GAME = "Game";

/// Number of stages the game has: the consecutive stage scenes "Stage_00", "Stage_01", ... in
/// the project's scene list (0 when there are none).
int StageCount();

/// Starts a move on `owner` (covers the screen, then loads `scene`, replacing all) unless `move`
/// (the owner's last move) still runs; keeps the new move in `move`. False when nothing was started.
bool Go(engine::Component* owner, engine::TaskHandle& move, const char* scene);
/// Sets the stage to play, forgets the loaded pitch and stage, and goes to "Game" (as Go).
bool PlayStage(engine::Component* owner, engine::TaskHandle& move, int stage);
/// Whether the phone's Back button (Esc) was pressed this frame (false without a device).
bool BackPressed(const engine::Component* screen);
/// Uncovers the screen and plays the menu music (a shell screen's first frame).
void Reveal();

}  // namespace ShellNav
