// Renderer: the subsystem that draws every active, enabled Camera in order of m_depth into the
// scene's target (the current GL target, or a smaller copy of it stretched over it afterwards:
// see SceneTarget): clear, opaque renderers (front to back by material), transparent mesh and
// sprite renderers back to front, line renderers, particle systems, then the camera's post-render
// hooks. Overlay drawers (UI canvases, the immediate GUI) are subsystems added after it.
//
// Without a current GL context (RenderContext) Render() draws nothing, so the same program runs
// headless. Steady-state frames allocate nothing: lists and vertex buffers are reused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class Device;
class Camera;
class RendererComponent;

class Renderer : public Subsystem {
public:
    /// Adds itself to the engine; removed again by the destructor.
    Renderer(Engine& engine, Device& device);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// The renderer of the running engine; nullptr if none.
    static Renderer* Current();

    void Render() override;

    struct Stats {
        int cameras = 0;
        int drawCalls = 0;
        int64_t triangles = 0;
        int batchedRenderers = 0;  ///< mesh renderers drawn through static batches
        int sceneWidth = 0, sceneHeight = 0;  ///< pixels the cameras drew (see SetSceneScale)
    };
    /// Counts of the last Render().
    const Stats& stats() const { return m_stats; }

    /// Merging of opaque meshes that hold still into static batches (on by default; see
    /// StaticBatcher). Off draws every mesh on its own, as a reference for comparisons.
    void SetStaticBatching(bool on) { m_staticBatching = on; }
    bool staticBatching() const { return m_staticBatching; }

    /// The share of the screen's width and height the cameras draw at (0.25..1, 1 by default):
    /// the scene is then stretched over the screen, and overlays drawn after it stay sharp.
    void SetSceneScale(float scale);
    float sceneScale() const;

    struct Impl;

private:
    Engine& m_engine;
    Device& m_device;
    Stats m_stats;
    std::unique_ptr<Impl> m_impl;
    Renderer* m_previous = nullptr;
    bool m_staticBatching = true;
};

/// Back-buffer capture to PNG.
namespace Screenshot {
/// Reads the current target's pixels (the default framebuffer) and writes a PNG; false (with a
/// logged error naming the path) when there is no context or the file cannot be written.
bool Capture(const std::string& pngPath);
/// The current target's pixels as RGBA, top row first; false without a context.
bool ReadPixels(std::vector<uint8_t>& rgbaTopDown, int& width, int& height);
}  // namespace Screenshot

/// Registers the render module's component types (Camera, Light, RenderSettings, MeshFilter,
/// MeshRenderer, BandedPlane, LineRenderer, ParticleSystem, SpriteRenderer) with the type registry.
void RegisterRenderTypes();

}  // namespace engine
