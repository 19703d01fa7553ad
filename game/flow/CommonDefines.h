// The project's shared constants.
#pragma once

namespace ProjectName::CommonDefines {

inline constexpr float FADE_OUT_TIME = 0.2f;       ///< default fade-out length, seconds
inline constexpr const char* GAME_VERSION = "0.1";
inline constexpr float GAME_CANVAS_WIDTH = 720.0f;  ///< reference UI canvas
inline constexpr float GAME_CANVAS_HEIGHT = 1280.0f;

}  // namespace ProjectName::CommonDefines
