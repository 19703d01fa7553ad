// SystemManager: the persistent root of the application frame.
//
// Creating it builds the whole frame at once, in this order: the persistent group object
// "BaseSystem", the screen model, the save store, the input manager, the coordinate converter,
// the system canvas "SystemCanvas" (720 x 1280 reference, sort order 100), the fade manager and
// the localised-text manager; every one of them sits under "BaseSystem" and survives scene loads.
// Every frame it refreshes the screen model, keeps a rolling minimum and maximum of heap use over
// windows of a little more than 3 s of game time, and runs the optional DoUpdate hook.
//
// The screen model and the memory record are class-wide: the managers created during the
// creation steps read them while Instance() is still empty (it is set once Create finishes).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "frame/AppEnv.h"

namespace engine {
class SceneObject;
class Canvas;
}  // namespace engine

namespace BaseSystem {

class SystemManager : public engine::Component {
public:
    enum class OverPermissionAspectResult : int32_t { None = 0, HdivV = 1, VdivH = 2 };

    static constexpr int32_t SYSTEM_CANVAS_SORT_ORDER = 100;
    static constexpr float PERMISSION_H_DIV_V_ASPECT_RATIO = 1.7827778f;
    static constexpr float PERMISSION_V_DIV_H_ASPECT_RATIO = 0.755f;
    static constexpr int TARGET_FRAME_RATE = 60;
    /// Seconds of game time after which the memory window starts again.
    static constexpr float GC_CHECK_WINDOW = 3.0f;
    static constexpr int64_t GC_MIN_RESET_VALUE = 9999999999LL;

    /// Creates the object "SystemManager" with this component (and with it the whole frame) once;
    /// returns the instance. Needs a running engine.
    static SystemManager* Create();
    /// The instance, or nullptr before Create has finished and after its object is destroyed.
    static SystemManager* Instance() { return instance.get(); }
    /// The system UI canvas built at creation (nullptr before).
    static engine::Canvas* systemCanvas() { return sm_systemCanvas.get(); }
    /// The scene object of the system canvas (nullptr before creation).
    static engine::SceneObject* systemCanvasObject() { return sm_systemCanvasObject.get(); }

    // The screen model, in pixels (screen) and app units (base); see UpdateScreenSize.
    static engine::Vector2 NativeScreenSize() { return sm_nativeScreenSize; }
    static engine::Vector2 ScreenSize() { return sm_screenSize; }
    static engine::Vector2 ScreenHalfSize() { return sm_screenHalfSize; }
    static float ScreenAspect() { return sm_screenAspect; }
    static engine::Vector2 BaseScreenSize() { return sm_baseScreenSize; }
    /// Takes effect for the half size and the aspect at the next screen update.
    static void SetBaseScreenSize(engine::Vector2 size) { sm_baseScreenSize = size; }
    static engine::Vector2 BaseScreenHalfSize() { return sm_baseScreenHalfSize; }
    static float BaseAspect() { return sm_baseAspect; }
    static void SetBaseAspect(float aspect) { sm_baseAspect = aspect; }
    static engine::Vector2 AdjustScale() { return sm_adjustScale; }
    static engine::Vector2 AdjustInvScale() { return sm_adjustInvScale; }
    static float AdjustScaleValue() { return sm_adjustScaleValue; }
    static float AdjustScaleInvValue() { return sm_adjustScaleInvValue; }
    static engine::Vector2 safeAreaScale() { return sm_safeAreaScale; }

    // Heap use in bytes over the current window.
    static int64_t gcMinUseMemorySize() { return sm_gcMinUseMemorySize; }
    static int64_t gcMaxUseMemorySize() { return sm_gcMaxUseMemorySize; }
    static float gcCheckTime() { return sm_gcCheckTime; }

    // Long-screen model and raw areas (pixels, origin bottom left), taken at creation.
    static inline bool isLongScreenDevice = false;
    static inline engine::Vector2 longScreenBaseSize;
    static inline engine::Vector2 longScreenReferenceResolution;
    static inline engine::Vector2 longScreenSizeWithSafeArea;
    static inline engine::Rect rawSafeAreaRect;
    static inline engine::Rect rawScreenAreaRect;
    static inline int32_t width_withSafeArea = 0;
    static inline int32_t height_withSafeArea = 0;
    static inline engine::Rect rawAppScreenRect;

    /// Recomputes the screen model from the device's current screen size (nothing without a device).
    static void UpdateScreenSize();
    /// Recomputes the screen model for a screen of `screenSize` pixels. A zero or negative side is
    /// taken as one pixel for the divisions, so the model stays finite.
    static void UpdateScreenSize(engine::Vector2 screenSize);
    /// v rounded to 2 decimals, halves to the even neighbour (1.125 gives 1.12), in floats.
    static float Round2(float v);
    /// Classifies a screen of w x h pixels: HdivV when w/h > 1.7827778, else VdivH when
    /// h/w > 0.755, else None (both strict).
    static OverPermissionAspectResult CheckOverPermissionAspectRatio(float w, float h);
    /// The same for the current screen size.
    OverPermissionAspectResult CheckOverPermissionAspectRatio() const;
    /// True when an object exists at the path "Peltra/" + name.
    static bool IsExistSceneObject(std::string_view name);
    /// Heap bytes currently in use (0 where the allocator cannot tell).
    static int64_t CurrentHeapUse();

    /// Makes `go` a child of "BaseSystem" so it survives loads; ignores a missing object or group.
    void AddToSystemGroup(engine::SceneObject* go);
    engine::SceneObject* systemGroupObject() const { return mSystemGroupObject.get(); }
    /// Installs (or clears, with an empty function) the hook run at the end of every frame update.
    void SetDoUpdate(std::function<void()> hook) { DoUpdate = std::move(hook); }

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

    /// Starts a new memory window: check time 0, minimum 9 999 999 999, maximum 0.
    static void ResetGcMemoryProfile();
    /// One frame of the memory window: adds `gameFrameTime` seconds, restarts the window once it
    /// passes 3 s, then records `heapBytes` into the minimum and maximum.
    static void TickMemoryWindow(float gameFrameTime, int64_t heapBytes);

private:
    void CreateSystemCanvas();

    static inline engine::Ref<SystemManager> instance;
    static inline engine::Ref<engine::Canvas> sm_systemCanvas;
    static inline engine::Ref<engine::SceneObject> sm_systemCanvasObject;

    static inline engine::Vector2 sm_nativeScreenSize;
    static inline engine::Vector2 sm_screenSize;
    static inline engine::Vector2 sm_screenHalfSize;
    static inline float sm_screenAspect = 0.0f;
    static inline engine::Vector2 sm_baseScreenSize{AppEnv::BaseWidth, AppEnv::BaseHeight};
    static inline engine::Vector2 sm_baseScreenHalfSize;
    static inline float sm_baseAspect = 0.0f;
    static inline engine::Vector2 sm_adjustScale;
    static inline engine::Vector2 sm_adjustInvScale;
    static inline float sm_adjustScaleValue = 0.0f;
    static inline float sm_adjustScaleInvValue = 0.0f;
    static inline engine::Vector2 sm_safeAreaScale;

    static inline int64_t sm_gcMinUseMemorySize = GC_MIN_RESET_VALUE;
    static inline int64_t sm_gcMaxUseMemorySize = 0;
    static inline float sm_gcCheckTime = 0.0f;

    engine::Ref<engine::SceneObject> mSystemGroupObject;
    std::function<void()> DoUpdate;
};

}  // namespace BaseSystem
