// ScreenAwake: keeps the screen from dimming or locking while the player plays a stage. In the
// browser the page holds a screen wake lock (Module.onKeepAwake); a desktop window already holds
// the screen saver off for the whole run (SDL's default). Where the platform says no, nothing
// happens.
#pragma once

namespace engine::ScreenAwake {

/// Asks for the screen to stay on (true) or lets it dim again (false).
void Keep(bool on);

}  // namespace engine::ScreenAwake
