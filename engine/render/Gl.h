// The OpenGL ES 3.0 API for the render module's own sources and for the UI renderer
// (engine/ui/UiRenderer.cpp), which draws the canvases with GL calls of its own; every entry of
// the render module that draws starts with GlState::Forget(), so those calls leave no stale state
// behind. Tests and benchmarks that draw or wait for the GL include it too; game code never names
// a GL type.
#pragma once

#include <GLES3/gl3.h>
