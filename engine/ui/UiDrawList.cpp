/*
 * Collects quads in submission order and opens a new command when the texture or clip differs from
 * the last one. The clip is sticky: SetClip affects later quads only.
 */
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {
// Rounds to nearest after clamping: 0.5 gives 127.5 + 0.5 = 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); }
}  // namespace

void UiDrawList::Clear() {
    m_vertices.clear();
    m_commands.clear();
    m_clipped = false;
    m_clip = Rect();
}

void UiDrawList::SetClip(bool clipped, Rect clip) {
    m_clipped = clipped;
    m_clip = clip;
}

UiDrawCommand& UiDrawList::CommandFor(Texture2D* texture) {
    int quad = quadCount();
    if (!m_commands.empty()) {
        UiDrawCommand& last = m_commands.back();
        // Only the last command may grow; joining an earlier one would change the drawing order
        // and break its contiguous quad range.
        if (last.texture == texture && last.clipped == m_clipped && (!m_clipped || last.clip == m_clip)) return last;
    }
    UiDrawCommand c;
    c.texture = texture;
    c.clipped = m_clipped;
    c.clip = m_clip;
    c.firstQuad = quad;
    m_commands.push_back(c);
    return m_commands.back();
}

void UiDrawList::AddQuad(const Vector3 corners[4], Rect uv, Color color, Texture2D* texture) {
    if (color.a <= 0.0f) return;
    // Must precede the vertex pushes, because a new command takes the current quad count as
    // firstQuad.
    UiDrawCommand& cmd = CommandFor(texture);
    uint8_t r = Byte(color.r), g = Byte(color.g), b = Byte(color.b), a = Byte(color.a);
    // One textured or translucent quad makes the whole command blended.
    cmd.opaque = cmd.opaque && !texture && a == 255;
    const float us[4] = {uv.xMin(), uv.xMin(), uv.xMax(), uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMax(), uv.yMax(), uv.yMin()};
    for (int i = 0; i < 4; ++i) m_vertices.push_back({corners[i].x, corners[i].y, us[i], vs[i], r, g, b, a});
    ++cmd.quadCount;
}

void UiDrawList::AddRect(Rect q, Rect uv, Color color, Texture2D* texture) {
    const Vector3 c[4] = {{q.xMin(), q.yMin(), 0}, {q.xMin(), q.yMax(), 0}, {q.xMax(), q.yMax(), 0}, {q.xMax(), q.yMin(), 0}};
    AddQuad(c, uv, color, texture);
}

}  // namespace engine
