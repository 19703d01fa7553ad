// UiRenderer: the subsystem that draws the root canvases over the 3D scene.
//
// Add it after the Renderer. Each Render() lays out the canvases, builds one UiDrawList from
// them in sort order (hierarchy order within a canvas, masks as scissor rectangles, canvas
// group alpha applied) and draws it with GL ES 3: alpha blending, no depth, one draw call per
// run of quads sharing a texture and clip. Without a current GL context it builds nothing.
// Shaders: "shaders/ui_default.vert" and ".frag" under the content root. Steady-state frames
// reuse every buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Canvas;

class UiRenderer : public Subsystem {
public:
    /// Adds itself to the engine; removed again by the destructor.
    explicit UiRenderer(Engine& engine);
    ~UiRenderer() override;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    static UiRenderer* Current();

    void Render() override;
    /// Fills `list` with the quads of every root canvas in drawing order (no GL needed).
    void BuildDrawList(UiDrawList& list);

    struct Stats {
        int canvases = 0;
        int drawCalls = 0;
        int quads = 0;
    };
    const Stats& stats() const { return m_stats; }

private:
    bool EnsureGpu();
    void Draw(const UiDrawList& list, int width, int height);

    Engine& m_engine;
    Stats m_stats;
    UiDrawList m_list;
    std::vector<Canvas*> m_canvases;
    uint32_t m_program = 0, m_vao = 0, m_vbo = 0, m_ibo = 0;
    int m_uProjection = -1, m_uTexture = -1;
    uint32_t m_generation = 0;
    int m_indexQuads = 0;
    bool m_gpuFailed = false;
};

}  // namespace engine
