// DeviceVibration: short haptic pulses through the Android vibrator service (the page's
// navigator.vibrate in the browser), in four strengths, and three system-sound identifiers mapped
// to pulses. A static service; nothing to create.
//
// The host activity and its vibrator service are looked up once, at the first Vibrate or
// PlaySystemSound, through the AndroidBridge: the static field "currentActivity" of the host
// activity class, then its getSystemService("vibrator"). Main thread only.
#pragma once

#include <cstdint>

#include "util/AndroidBridge.h"

namespace KestrelLib {

class DeviceVibration {
public:
    DeviceVibration() = delete;

    enum class VibType : int { Small = 0, Small2 = 1, Middle = 2, Large = 3 };

    /// The Java class of the host activity, which publishes itself in "currentActivity".
    static constexpr const char* HOST_PLAYER_CLASS = "com/strikeline/app/StrikelineActivity";

    /// Small, Small2 and Middle pulse 20, 40 and 100 ms; Large plays the platform's default
    /// vibration. Nothing on a device without vibration support or for a value outside these.
    static void Vibrate(VibType _vibType);
    /// 1519, 1520 and 1521 pulse 25, 40 and 100 ms, without a support test; other ids do nothing.
    static void PlaySystemSound(int soundId);

    /// Uses `bridge` from now on (nullptr: the platform's own bridge) and repeats the service
    /// lookup at the next use. The bridge must outlive its use here.
    static void SetBridge(AndroidBridge* bridge);
    /// The bridge in use: the Java VM on Android, the page in the browser, a call recorder (no
    /// vibrator) elsewhere.
    static AndroidBridge& Bridge();

private:
    static void EnsureInitialised();
    static void VibrateAndroid(std::int64_t milliseconds);
};

}  // namespace KestrelLib
