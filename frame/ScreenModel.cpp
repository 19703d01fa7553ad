#include "frame/SystemManager.h"

#include <malloc.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/platform/Device.h"

// The class-wide data of the system manager: the screen model (arithmetic on the screen and base
// sizes) and the heap-use window.

namespace BaseSystem {

using engine::Vector2;

float SystemManager::Round2(float v) { return std::nearbyint(v * 100.0f) / 100.0f; }

void SystemManager::UpdateScreenSize() {
    if (!engine::Engine::HasCurrent()) return;
    engine::Device* device = engine::Engine::Current().FindSubsystem<engine::Device>();
    if (!device) return;
    UpdateScreenSize(device->state().screenSize);
}

void SystemManager::UpdateScreenSize(Vector2 screenSize) {
    // Zero or negative sides would divide by zero; they count as one pixel.
    auto side = [](float v) { return v > 0.0f ? v : 1.0f; };
    Vector2 base{side(sm_baseScreenSize.x), side(sm_baseScreenSize.y)};

    sm_baseScreenHalfSize = sm_baseScreenSize * 0.5f;
    sm_baseAspect = Round2(base.x / base.y);
    sm_screenSize = screenSize;
    sm_screenHalfSize = screenSize * 0.5f;
    Vector2 screen{side(screenSize.x), side(screenSize.y)};
    sm_screenAspect = Round2(screen.x / screen.y);
    sm_adjustScale = {screen.x / base.x, screen.y / base.y};
    sm_adjustInvScale = {1.0f / sm_adjustScale.x, 1.0f / sm_adjustScale.y};
    if (sm_baseAspect < sm_screenAspect) {
        AppEnv::letterBoxDirection = AppEnv::LetterBoxDirection::LeftRight;
        sm_adjustScaleValue = sm_adjustScale.x;
    } else {
        AppEnv::letterBoxDirection = AppEnv::LetterBoxDirection::TopBottom;
        sm_adjustScaleValue = sm_adjustScale.y;
    }
    sm_adjustScaleInvValue = 1.0f / sm_adjustScaleValue;
    isLongScreenDevice = false;
    longScreenBaseSize = sm_baseScreenSize;
}

SystemManager::OverPermissionAspectResult SystemManager::CheckOverPermissionAspectRatio(float w, float h) {
    if (h > 0.0f && w / h > PERMISSION_H_DIV_V_ASPECT_RATIO) return OverPermissionAspectResult::HdivV;
    if (w > 0.0f && h / w > PERMISSION_V_DIV_H_ASPECT_RATIO) return OverPermissionAspectResult::VdivH;
    return OverPermissionAspectResult::None;
}

SystemManager::OverPermissionAspectResult SystemManager::CheckOverPermissionAspectRatio() const {
    return CheckOverPermissionAspectRatio(sm_screenSize.x, sm_screenSize.y);
}

void SystemManager::ResetGcMemoryProfile() {
    sm_gcCheckTime = 0.0f;
    sm_gcMinUseMemorySize = GC_MIN_RESET_VALUE;
    sm_gcMaxUseMemorySize = 0;
}

void SystemManager::TickMemoryWindow(float gameFrameTime, int64_t heapBytes) {
    sm_gcCheckTime += gameFrameTime;
    if (sm_gcCheckTime > GC_CHECK_WINDOW) ResetGcMemoryProfile();
    if (heapBytes > sm_gcMaxUseMemorySize) sm_gcMaxUseMemorySize = heapBytes;
    if (heapBytes < sm_gcMinUseMemorySize) sm_gcMinUseMemorySize = heapBytes;
}

int64_t SystemManager::CurrentHeapUse() {
    // Bytes handed out by the allocator and not yet freed; no clean-up is forced.
#if defined(__GLIBC__)
    struct mallinfo2 info = mallinfo2();
#else
    struct mallinfo info = mallinfo();  // the browser's allocator has only the older form
#endif
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

}  // namespace BaseSystem
