/*
 * Turns vibration strengths and sound ids into pulse lengths and sends them to the AndroidBridge
 * in use. One shared state holds an optional substitute bridge and the handles looked up through
 * it; Vibrate and PlaySystemSound fill it at first use, then pass a length to the vibrator handle.
 * Replacing the bridge discards that state, because handles belong to the bridge that returned
 * them.
 */
#include "util/DeviceVibration.h"

#include <memory>

#include "util/RecordingAndroidBridge.h"
#if defined(__ANDROID__)
#include "util/android/JniAndroidBridge.h"
#elif defined(__EMSCRIPTEN__)
#include "util/web/BrowserVibrationBridge.h"
#endif

namespace KestrelLib {
namespace {

struct VibrationState {
    AndroidBridge* bridge = nullptr;
    bool initialised = false;
    JavaObject currentActivity = 0;
    JavaObject vibrator = 0;
};

VibrationState& State() {
    static VibrationState state;
    return state;
}

// The static in each branch is made when first needed and kept until the program ends, so the
// handles it gave out stay valid between calls.
AndroidBridge& PlatformBridge() {
#if defined(__ANDROID__)
    static std::unique_ptr<AndroidBridge> bridge = CreateJniAndroidBridge();
    return *bridge;
#elif defined(__EMSCRIPTEN__)
    static std::unique_ptr<AndroidBridge> bridge = CreateBrowserVibrationBridge();
    return *bridge;
#else
    // A desktop has no vibrator; the recorder still shows what would have been asked.
    static RecordingAndroidBridge bridge(false);
    return bridge;
#endif
}

}  // namespace

void DeviceVibration::SetBridge(AndroidBridge* bridge) {
    // Drops the old handles and the initialised flag together; keeping either would send the old
    // bridge's handles to the new one.
    State() = VibrationState{};
    State().bridge = bridge;
}

AndroidBridge& DeviceVibration::Bridge() { return State().bridge ? *State().bridge : PlatformBridge(); }

void DeviceVibration::EnsureInitialised() {
    VibrationState& s = State();
    if (s.initialised) return;
    // Set before the lookups, so they are not repeated even when they return null.
    s.initialised = true;
    AndroidBridge& bridge = Bridge();
    s.currentActivity = bridge.GetStaticObjectField(HOST_PLAYER_CLASS, "currentActivity");
    s.vibrator = bridge.CallObjectMethod(s.currentActivity, "getSystemService", "vibrator");
}

void DeviceVibration::Vibrate(VibType _vibType) {
    EnsureInitialised();
    if (!Bridge().SupportsVibration()) return;
    switch (_vibType) {
        case VibType::Small: VibrateAndroid(20); break;
        case VibType::Small2: VibrateAndroid(40); break;
        case VibType::Middle: VibrateAndroid(100); break;
        case VibType::Large: Bridge().PlayDefaultVibration(); break;
    }
}

void DeviceVibration::PlaySystemSound(int soundId) {
    EnsureInitialised();
    switch (soundId) {
        case 1519: VibrateAndroid(25); break;
        case 1520: VibrateAndroid(40); break;
        case 1521: VibrateAndroid(100); break;
        default: break;
    }
}

void DeviceVibration::VibrateAndroid(std::int64_t milliseconds) {
    Bridge().CallVoidMethod(State().vibrator, "vibrate", milliseconds);
}

}  // namespace KestrelLib
