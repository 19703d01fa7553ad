// ScreenQuads: coloured or textured quads in an orthographic screen projection, for camera
// post-render hooks and overlay subsystems (debug lines, fades drawn by hand).
//
//   ScreenQuads::Begin();                       // pixels, origin bottom left
//   ScreenQuads::Begin(Rect(0, 0, 1, 1));       // the screen spans 0..1 on both axes
//   ScreenQuads::Quad(a, b, c, d, Color::White());
//   ScreenQuads::End();                          // draws the batch, restores the 3D state
//
// Without a current GL context the calls are accepted and draw nothing. The batch buffer is
// reused from frame to frame.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Material;
class Texture2D;

namespace ScreenQuads {

/// Starts a batch; projection gives the coordinates of the screen's left, bottom, width and
/// height; a zero rectangle means pixels of the current target. material: the shader and values
/// to draw with (nullptr: vertex colour times texture).
void Begin(Rect projection = Rect(), Material* material = nullptr);
/// A quadrilateral through four corners in order (either winding).
void Quad(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color color);
/// An axis-aligned rectangle, optionally textured (uv: the part of the texture shown).
void Rectangle(Rect r, Color color, Texture2D* texture = nullptr, Rect uv = Rect(0, 0, 1, 1));
/// Draws what was added since Begin.
void End();
/// Quads added since Begin (for tests and statistics).
int quadCount();

}  // namespace ScreenQuads
}  // namespace engine
