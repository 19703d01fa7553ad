// RecordingAndroidBridge: the desktop stand-in for the Android bridge. It answers object lookups
// with fixed, non-null handles and records every call in order, so tests can read what a phone
// would have been asked to do.
#pragma once

#include <string>
#include <vector>

#include "util/AndroidBridge.h"

namespace KestrelLib {

class RecordingAndroidBridge : public AndroidBridge {
public:
    static constexpr JavaObject ACTIVITY = 1;  ///< handle returned for any static field
    static constexpr JavaObject SERVICE = 2;   ///< handle returned by any object method

    enum class CallKind : int { StaticField = 0, ObjectMethod = 1, VoidMethod = 2, DefaultVibration = 3 };
    struct Call {
        CallKind kind;
        JavaObject target = 0;
        std::string name;          ///< "class.field" for a static field, else the method name
        std::string textArgument;
        std::int64_t longArgument = 0;
    };

    explicit RecordingAndroidBridge(bool supportsVibration = true) : m_supportsVibration(supportsVibration) {}

    JavaObject GetStaticObjectField(const std::string& className, const std::string& fieldName) override;
    JavaObject CallObjectMethod(JavaObject target, const std::string& method, const std::string& textArgument) override;
    void CallVoidMethod(JavaObject target, const std::string& method, std::int64_t longArgument) override;
    bool SupportsVibration() override { return m_supportsVibration; }
    void PlayDefaultVibration() override;

    void SetSupportsVibration(bool value) { m_supportsVibration = value; }
    const std::vector<Call>& calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }

private:
    bool m_supportsVibration;
    std::vector<Call> m_calls;
};

}  // namespace KestrelLib
