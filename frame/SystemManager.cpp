/*
 * Builds the application frame in one pass and then keeps its data current. Create makes the
 * object, and OnCreate sets up the group, the screen model, the managers and the system canvas,
 * putting them under the group. The order matters: the group must exist before anything can join
 * it, and the base size must be set before the model is computed from it. Each update then
 * refreshes the heap record and the model.
 */
#include "frame/SystemManager.h"


#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiHitTest.h"
#include "frame/FadeManager.h"
#include "frame/InputManager.h"
#include "frame/LocalizeTextManager.h"
#include "frame/RenderManager.h"
#include "util/LocalSaveData.h"

namespace BaseSystem {

using engine::Vector2;

SystemManager* SystemManager::Create() {
    if (!instance) {
        engine::SceneObject* object = engine::SceneObject::Create("SystemManager");
        // Code reached from these steps must not call Create again: the instance is still empty,
        // so a second object would be made.
        SystemManager* manager = object->AddComponent<SystemManager>();  // runs the creation steps now
        instance = manager;
    }
    return instance.get();
}

void SystemManager::OnCreate() {
    engine::Engine& eng = sceneObject()->engine();
    eng.MarkSurviveLoads(sceneObject());

    eng.clock().SetTargetFrameRate(TARGET_FRAME_RATE);
    engine::Device* device = eng.FindSubsystem<engine::Device>();
    if (device) device->SetTargetFrameRate(TARGET_FRAME_RATE);

    engine::SceneObject* group = eng.CreateObject("BaseSystem");
    mSystemGroupObject = group;
    eng.MarkSurviveLoads(group);

    // Its own object, not the first one found by the name: a scene object of the same name must
    // not be pulled into the group.
    AddToSystemGroup(sceneObject());

    ResetGcMemoryProfile();
    DoUpdate = nullptr;

    // Without a device the raw sizes are zero, and UpdateScreenSize() returns early and leaves the
    // model unchanged.
    Vector2 screen = device ? device->state().screenSize : Vector2{};
    sm_nativeScreenSize = screen;
    rawSafeAreaRect = device ? device->state().safeArea : engine::Rect{};
    rawScreenAreaRect = {0.0f, 0.0f, screen.x, screen.y};
    sm_baseScreenSize = {AppEnv::BaseWidth, AppEnv::BaseHeight};
    UpdateScreenSize();

    if (auto* save = KestrelLib::LocalSaveData::Create()) AddToSystemGroup(save->sceneObject());
    if (auto* input = InputManager::Create()) AddToSystemGroup(input->sceneObject());
    if (auto* render = RenderManager::Create()) AddToSystemGroup(render->sceneObject());
    CreateSystemCanvas();
    if (auto* fade = FadeManager::Create()) AddToSystemGroup(fade->sceneObject());
    // Passed on without a check, since AddToSystemGroup ignores null; the calls above need one
    // because they dereference the manager first.
    AddToSystemGroup(LocalizeTextManager::Create());
}

void SystemManager::OnDestroy() {
    // Only the registered instance clears the handle, so destroying another one leaves it in
    // place.
    if (instance.get() == this) instance.Reset();
}

void SystemManager::OnUpdate() {
    TickMemoryWindow(engine::Time::FrameTime(), CurrentHeapUse());
    // Refreshed before the hook, so DoUpdate works with this frame's screen size.
    UpdateScreenSize();
    if (DoUpdate) DoUpdate();
}

void SystemManager::AddToSystemGroup(engine::SceneObject* go) {
    engine::SceneObject* group = mSystemGroupObject.get();
    if (!go || !group) return;
    go->transform()->SetParent(group->transform());
}

void SystemManager::CreateSystemCanvas() {
    engine::SceneObject* object = sceneObject()->engine().CreateObject("SystemCanvas");
    auto* canvas = object->AddComponent<engine::Canvas>();
    // These class-wide handles are set here, so systemCanvas() already works for the managers
    // created next, while Instance() is still empty.
    sm_systemCanvas = canvas;
    sm_systemCanvasObject = object;
    auto* scaler = object->AddComponent<engine::CanvasScaler>();
    scaler->m_uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler->m_referenceResolution = {720.0f, 1280.0f};
    object->AddComponent<engine::UiHitTest>();
    canvas->m_renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas->SetSortOrder(SYSTEM_CANVAS_SORT_ORDER);
    AddToSystemGroup(object);
}

bool SystemManager::IsExistSceneObject(std::string_view name) {
    std::string path = "Peltra/";
    path.append(name);
    return engine::SceneObject::Find(path) != nullptr;
}

}  // namespace BaseSystem
