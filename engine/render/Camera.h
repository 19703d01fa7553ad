// Camera: a perspective (or orthographic) view along the object's forward (+z), drawn by the
// Renderer in order of m_depth, with a clear, then the scene, then its post-render hooks.
//
// Screen points are pixels with the origin at the bottom left, over the device's screen. View
// space is left-handed like the world: x right, y up, z forward.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Reflect.h"

namespace engine {

enum class CameraClear : int { Color = 0, DepthOnly = 1, Nothing = 2 };

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float m_fieldOfView = 60.0f;  ///< vertical, degrees
    float m_nearClip = 0.3f;
    float m_farClip = 1000.0f;
    Color m_clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClear m_clearFlags = CameraClear::Color;
    float m_depth = 0.0f;         ///< lower draws first
    bool m_isMain = true;         ///< candidate for Camera::main()
    bool m_orthographic = false;
    float m_orthographicSize = 5.0f;  ///< half the view height in world units

    static void Reflect(TypeBuilder<Camera>& t);

    /// The first active, enabled camera marked m_isMain (lowest depth first); nullptr if none.
    static Camera* main();
    /// Active, enabled cameras sorted by depth (out is cleared first).
    static void ActiveCameras(std::vector<Camera*>& out);

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    /// A ray from the near plane through a screen point (pixels, bottom-left origin).
    Ray ScreenPointToRay(Vector2 screenPixels) const;
    /// Screen pixels of a world point; z is its depth along the camera's forward (world units).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// The world point at screen pixels (x, y) and depth z along the camera's forward.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// (0..1, 0..1, depth) over the view.
    Vector3 WorldToViewportPoint(Vector3 world) const;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    /// Called after this camera has drawn (GL state: this camera's target). Returns an id.
    int AddPostRenderHook(std::function<void(Camera&)> hook);
    void RemovePostRenderHook(int id);
    /// Runs the hooks in the order added (the Renderer calls it).
    void RunPostRenderHooks();

private:
    std::vector<std::pair<int, std::function<void(Camera&)>>> m_hooks;
    int m_nextHookId = 1;
};

}  // namespace engine
