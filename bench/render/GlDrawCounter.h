// Counts the draw calls and triangles the program hands to GL, whoever issues them (the 3D
// renderer, the UI canvases, the GUI, screen overlays): linking GlDrawCounter.cpp puts the
// executable's glDrawElements and glDrawArrays in front of the GL library's, which they forward to.
#pragma once

#include <cstdint>

namespace strike::bench {

struct GlDraws {
    uint64_t draws = 0;
    uint64_t triangles = 0;
};
/// Draws and triangles since the program started (the GL thread's calls).
GlDraws GlDrawCount();

}  // namespace strike::bench
