/*
 * Keeps a process-wide list of cameras, selects the ones in use and converts between world, view,
 * screen and viewport coordinates. Screen points are pixels with the origin at the bottom left,
 * and their z is the depth along the view direction. WorldToScreenPoint goes one way; ViewPointAt
 * goes back and serves both ScreenPointToRay and ScreenToWorldPoint. Both directions take their
 * size from pixelWidth() and pixelHeight(), so the two stay consistent.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Device.h"
#include "engine/platform/RenderContext.h"
#include "engine/render/RenderFieldCodecs.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
namespace {
// A function-local static is built on first use, so the list exists before the first camera
// registers, whatever the order of static initialisation.
std::vector<Camera*>& AllCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

Camera::Camera() { AllCameras().push_back(this); }

// Every camera must leave the list here, or the loops over it would follow a dangling pointer.
Camera::~Camera() {
    auto& all = AllCameras();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("m_fieldOfView", &Camera::m_fieldOfView)
        .Field("m_nearClip", &Camera::m_nearClip)
        .Field("m_farClip", &Camera::m_farClip)
        .Field("m_clearColor", &Camera::m_clearColor)
        .Field("m_clearFlags", &Camera::m_clearFlags)
        .Field("m_depth", &Camera::m_depth)
        .Field("m_isMain", &Camera::m_isMain)
        .Field("m_orthographic", &Camera::m_orthographic)
        .Field("m_orthographicSize", &Camera::m_orthographicSize);
}

// Fills the caller's vector, which can be reused between calls to keep its capacity. The order is
// ascending depth: depths 1, 0, 1 come out as 0, 1, 1.
void Camera::ActiveCameras(std::vector<Camera*>& out) {
    out.clear();
    for (Camera* c : AllCameras())
        if (c->sceneObject() && c->isActiveAndEnabled() && !c->sceneObject()->isDestroyed()) out.push_back(c);
    // Insertion sort: stable (cameras of equal depth keep their creation order) and, unlike
    // std::stable_sort, free of a temporary buffer; the list is short.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->m_depth < out[j - 1]->m_depth; --j) std::swap(out[j], out[j - 1]);
}

// The lowest depth wins, and the strict comparison lets the camera created first win a tie. Null
// when no main camera is active.
Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : AllCameras()) {
        if (!c->m_isMain || !c->sceneObject() || !c->isActiveAndEnabled() || c->sceneObject()->isDestroyed()) continue;
        if (!best || c->m_depth < best->m_depth) best = c;
    }
    return best;
}

// Asks the engine's device first, then the declared GL context; with neither, as in a headless
// run, it assumes 720.
int Camera::pixelWidth() const {
    if (Engine::HasCurrent())
        if (Device* d = Engine::Current().FindSubsystem<Device>()) return static_cast<int>(d->state().screenSize.x);
    if (RenderContext::Available()) return RenderContext::Width();
    return 720;
}

int Camera::pixelHeight() const {
    if (Engine::HasCurrent())
        if (Device* d = Engine::Current().FindSubsystem<Device>()) return static_cast<int>(d->state().screenSize.y);
    if (RenderContext::Available()) return RenderContext::Height();
    return 1280;
}

float Camera::aspect() const {
    int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

// Uses unit scale on purpose of the result: a scaled camera object does not stretch the view.
Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (m_orthographic) {
        float h = m_orthographicSize, w = h * aspect();
        // Orthographic() maps -z forward; flip z so the view looks along +z like the perspective one.
        Matrix4x4 p = Matrix4x4::Orthographic(-w, w, -h, h, m_nearClip, m_farClip);
        Matrix4x4 flip;
        flip.m[2][2] = -1.0f;
        return p * flip;
    }
    return Matrix4x4::Perspective(m_fieldOfView, aspect(), m_nearClip, m_farClip);
}

// A view-space point at screen pixels (x, y) and view depth z.
static Vector3 ViewPointAt(const Camera& c, float x, float y, float z) {
    float w = static_cast<float>(c.pixelWidth()), h = static_cast<float>(c.pixelHeight());
    // Maps pixels to -1..1 across the screen: x = 540 of 720 gives 0.5. An empty screen gives the
    // centre, avoiding a division by zero.
    float nx = w > 0 ? 2.0f * x / w - 1.0f : 0.0f;
    float ny = h > 0 ? 2.0f * y / h - 1.0f : 0.0f;
    if (c.m_orthographic) return {nx * c.m_orthographicSize * c.aspect(), ny * c.m_orthographicSize, z};
    float t = std::tan(c.m_fieldOfView * DEG_TO_RAD * 0.5f);
    // Half the visible height at depth z is t * z: with a 60 degree field of view and z = 10 it is
    // about 5.77.
    return {nx * t * c.aspect() * z, ny * t * z, z};
}

Ray Camera::ScreenPointToRay(Vector2 p) const {
    const Transform* t = transform();
    Vector3 nearPoint = ViewPointAt(*this, p.x, p.y, m_nearClip);
    Vector3 origin = t->position() + t->rotation() * nearPoint;
    // Perspective rays fan out from the camera's position, so the rotated near point is itself the
    // direction; orthographic rays all run parallel to forward.
    Vector3 dir = m_orthographic ? t->forward() : t->rotation() * nearPoint;
    return Ray(origin, dir);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = worldToCameraMatrix().MultiplyPoint3x4(world);
    float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
    if (m_orthographic) {
        float hh = m_orthographicSize, hw = hh * aspect();
        return {(v.x / hw + 1) * 0.5f * w, (v.y / hh + 1) * 0.5f * h, v.z};
    }
    float tanHalf = std::tan(m_fieldOfView * DEG_TO_RAD * 0.5f);
    // Keeps the division finite for points in the camera's own plane. The returned z is the
    // unchanged depth; a negative one means the point lies behind the camera, where x and y come
    // out mirrored.
    float z = std::fabs(v.z) < 1e-6f ? 1e-6f : v.z;
    float nx = v.x / (z * tanHalf * aspect()), ny = v.y / (z * tanHalf);
    return {(nx + 1) * 0.5f * w, (ny + 1) * 0.5f * h, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    const Transform* t = transform();
    return t->position() + t->rotation() * ViewPointAt(*this, s.x, s.y, s.z);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 s = WorldToScreenPoint(world);
    float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
    return {w > 0 ? s.x / w : 0, h > 0 ? s.y / h : 0, s.z};
}

// Ids count up and are not reused, so an outdated id cannot remove a later hook.
int Camera::AddPostRenderHook(std::function<void(Camera&)> hook) {
    int id = m_nextHookId++;
    m_hooks.emplace_back(id, std::move(hook));
    return id;
}

void Camera::RemovePostRenderHook(int id) {
    m_hooks.erase(std::remove_if(m_hooks.begin(), m_hooks.end(), [id](auto& h) { return h.first == id; }), m_hooks.end());
}

void Camera::RunPostRenderHooks() {
    // Index loop: a hook may add another (it runs next frame's turn as well as this one).
    for (size_t i = 0; i < m_hooks.size(); ++i) m_hooks[i].second(*this);
}

}  // namespace engine
