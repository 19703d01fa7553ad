// SceneTarget: where the renderer draws the 3D scene. At a scale of 1 that is the screen itself.
// Below 1 it is a colour and depth framebuffer of the screen's size times the scale, stretched
// over the whole screen (linear filtering) once the cameras have drawn: the scene costs fewer
// pixels, while whatever draws on the screen afterwards (the UI, the GUI) keeps its full resolution.
//
// The framebuffer is made on first use and again when the screen's size, the scale or the GL
// context changes; steady frames make nothing.
#pragma once

#include <cstdint>

#include "engine/render/FramebufferStorage.h"

namespace engine {

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    static constexpr float MIN_SCALE = 0.25f;

    /// The share of the screen's width and height the scene is drawn at, clamped to MIN_SCALE..1.
    void SetScale(float scale);
    float scale() const { return m_scale; }

    /// Binds the scene's framebuffer with the viewport over all of it (the screen's when the scale
    /// is 1, or when no framebuffer could be made).
    void Bind();
    /// Stretches the scene over the screen (nothing to do at a scale of 1) and binds the screen.
    void Present();

    /// The size the scene is drawn at, pixels (the screen's at a scale of 1); 0 before Bind().
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    /// Makes (or keeps) the framebuffer for the current screen size, scale and context; false
    /// when the scene draws on the screen itself.
    bool Ready();
    void Release();

    float m_scale = 1.0f;
    FramebufferStorage m_storage;
    int m_width = 0, m_height = 0;
    uint32_t m_generation = 0;  ///< the context the framebuffer was made in
    bool m_failed = false;      ///< the GL refused this size: the scene draws on the screen
};

}  // namespace engine
