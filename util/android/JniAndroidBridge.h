// The Android bridge over JNI: Java calls from the game's main thread, which SDL has attached to
// the Java VM. Built only for Android.
#pragma once

#ifdef __ANDROID__

#include <memory>

#include "util/AndroidBridge.h"

namespace KestrelLib {

/// A bridge on the JNI environment of the calling thread. The host activity class must offer a
/// static void method "vibrateDefault()" that plays the platform's default vibration.
std::unique_ptr<AndroidBridge> CreateJniAndroidBridge();

}  // namespace KestrelLib

#endif  // __ANDROID__
