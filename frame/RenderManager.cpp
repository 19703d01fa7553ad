#include "frame/RenderManager.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "frame/SystemManager.h"

namespace BaseSystem {

using engine::Vector2;
using engine::Vector3;

RenderManager* RenderManager::Create() {
    if (!sm_instance) {
        engine::SceneObject* object = engine::SceneObject::Create("RenderManager");
        sm_instance = object->AddComponent<RenderManager>();
    }
    return sm_instance.get();
}

void RenderManager::OnCreate() {
    sceneObject()->engine().MarkSurviveLoads(sceneObject());
    mOffset = {0.0f, 0.0f};
    sm_renderingScale = 0.0f;
    sm_renderingRect = {};
}

void RenderManager::OnFirstFrame() { UpdateParameter(); }

void RenderManager::OnDestroy() {
    if (sm_instance.get() == this) sm_instance.Reset();
}

// The base rectangle keeps its shape and fills the screen in one direction; the screen reaches
// past it on the other two sides by equal amounts. The rounded base aspect (1.49) decides both
// the direction and the width of the margins, so even a screen of exactly the base size gets a
// small horizontal margin.
void RenderManager::UpdateParameter() {
    Vector2 s = SystemManager::ScreenSize();
    Vector2 b = SystemManager::BaseScreenSize();
    float a = SystemManager::BaseAspect();
    Vector2 inv = SystemManager::AdjustInvScale();
    if (SystemManager::ScreenAspect() >= a) {
        mOffset = {std::fabs(s.x - s.y * a) * 0.5f * inv.y, 0.0f};
        sm_renderingScale = inv.y;
    } else {
        mOffset = {0.0f, std::fabs(s.y - s.x * (1.0f / a)) * 0.5f * inv.x};
        sm_renderingScale = inv.x;
    }
    sm_renderingRect = {-mOffset.x, -mOffset.y, b.x + mOffset.x * 2.0f, b.y + mOffset.y * 2.0f};
}

Vector3 RenderManager::ScreenToAppPosition(Vector3 p) {
    return {sm_renderingScale * p.x - mOffset.x, sm_renderingScale * p.y - mOffset.y, 0.0f};
}

Vector3 RenderManager::AppToScreenPosition(Vector3 p) {
    return {(mOffset.x + p.x) / sm_renderingScale, (mOffset.y + p.y) / sm_renderingScale, 0.0f};
}

Vector2 RenderManager::AppToScreenPosition(Vector2 p) {
    return {(mOffset.x + p.x) / sm_renderingScale, (mOffset.y + p.y) / sm_renderingScale};
}

Vector3 RenderManager::NativeToAppPosition(Vector3 p) {
    return ScreenToAppPosition({p.x, SystemManager::ScreenSize().y - p.y, p.z});
}

engine::Rect RenderManager::MakeScreenRect(float rx, float ry, float rw, float rh) {
    Vector2 a = AppToScreenPosition(Vector2{rx, ry});
    Vector2 b = AppToScreenPosition(Vector2{rx + rw, ry + rh});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

}  // namespace BaseSystem
