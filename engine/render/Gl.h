// The OpenGL ES 3.0 API for the render module's own sources. Nothing outside engine/render and
// engine/platform includes this; game code never names a GL type.
#pragma once

#include <GLES3/gl3.h>
