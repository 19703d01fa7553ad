// PlatformSafeArea: the edges of the game's window that the phone's own system keeps for itself (a
// camera cutout, rounded corners, the status and navigation bars), as the system reports them.
// SDL2 reports no safe area of its own, so on Android the window's insets are read from the Java
// side; a desktop window has none (its whole drawable is usable) and the browser page passes its
// own insets to the game.
#pragma once

#include "engine/platform/Device.h"

namespace engine {

/// The window's insets in drawable pixels, for a drawable `drawableWidth` pixels across; all zero
/// where the system reports none or cannot be asked.
Device::Insets PlatformSafeAreaInsets(int drawableWidth);

}  // namespace engine
