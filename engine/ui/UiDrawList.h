// UiDrawList: the CPU side of a UI frame: vertices (screen pixels, texture coordinates, colour)
// in quads, grouped into commands that share a texture and a clip rectangle.
//
// Built by the UiRenderer every frame from the canvases in order; GL draws it afterwards. It
// reuses its storage between frames. A null texture means a plain colour. A command whose quads
// are all plain colours at full alpha is opaque: drawn without blending, which leaves every pixel
// as blending would (source alpha 1) without reading what lies under it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture2D;

struct UiVertex {
    float x, y;     ///< screen pixels, origin bottom left
    float u, v;     ///< texture coordinates, (0, 0) at the texture's bottom left
    uint8_t r, g, b, a;
};

struct UiDrawCommand {
    Texture2D* texture = nullptr;
    bool clipped = false;
    Rect clip;           ///< screen pixels, when clipped
    int firstQuad = 0;
    int quadCount = 0;
    bool opaque = true;  ///< every quad a plain colour at full alpha
};

class UiDrawList {
public:
    void Clear();
    /// The clip rectangle for quads added from now on (screen pixels); none when `clipped` is false.
    void SetClip(bool clipped, Rect clip);
    /// A quad through four corners (bottom-left, top-left, top-right, bottom-right) with the
    /// texture coordinates of `uv` (x, y = bottom-left corner).
    void AddQuad(const Vector3 corners[4], Rect uv, Color color, Texture2D* texture);
    /// An axis-aligned quad.
    void AddRect(Rect r, Rect uv, Color color, Texture2D* texture);

    const std::vector<UiVertex>& vertices() const { return m_vertices; }
    const std::vector<UiDrawCommand>& commands() const { return m_commands; }
    int quadCount() const { return static_cast<int>(m_vertices.size() / 4); }

private:
    UiDrawCommand& CommandFor(Texture2D* texture);

    std::vector<UiVertex> m_vertices;
    std::vector<UiDrawCommand> m_commands;
    bool m_clipped = false;
    Rect m_clip;
};

}  // namespace engine
