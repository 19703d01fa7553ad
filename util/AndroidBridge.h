// AndroidBridge: the few calls into Android's Java objects that the library needs, as an
// interface. The Android build talks to the Java VM (util/android/JniAndroidBridge.cpp); the
// desktop build records the calls instead (RecordingAndroidBridge), which is what tests read.
#pragma once

#include <cstdint>
#include <string>

namespace KestrelLib {

/// A Java object held by the bridge; 0 is null. Valid for the bridge's lifetime.
using JavaObject = std::uintptr_t;

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;

    /// The object in the static field `fieldName` of the Java class `className` ("a/b/C" form).
    virtual JavaObject GetStaticObjectField(const std::string& className, const std::string& fieldName) = 0;
    /// Calls `target.method(textArgument)` for a method returning an object.
    virtual JavaObject CallObjectMethod(JavaObject target, const std::string& method, const std::string& textArgument) = 0;
    /// Calls `target.method(longArgument)` for a void method with one 64-bit integer argument.
    virtual void CallVoidMethod(JavaObject target, const std::string& method, std::int64_t longArgument) = 0;

    /// Whether the device reports a vibrator.
    virtual bool SupportsVibration() = 0;
    /// The platform's own default vibration (its length is the platform's).
    virtual void PlayDefaultVibration() = 0;
};

}  // namespace KestrelLib
