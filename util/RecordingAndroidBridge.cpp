/*
 * Each override appends one Call to m_calls; no Android call is made.
 */
#include "util/RecordingAndroidBridge.h"

namespace KestrelLib {

JavaObject RecordingAndroidBridge::GetStaticObjectField(const std::string& className, const std::string& fieldName) {
    // A static field has no target object, so the handle is 0 and the joined "class.field" name
    // identifies the lookup; the unused text and number stay empty and 0.
    m_calls.push_back({CallKind::StaticField, 0, className + "." + fieldName, {}, 0});
    return ACTIVITY;
}

JavaObject RecordingAndroidBridge::CallObjectMethod(JavaObject target, const std::string& method,
                                                    const std::string& textArgument) {
    m_calls.push_back({CallKind::ObjectMethod, target, method, textArgument, 0});
    return SERVICE;
}

void RecordingAndroidBridge::CallVoidMethod(JavaObject target, const std::string& method, std::int64_t longArgument) {
    m_calls.push_back({CallKind::VoidMethod, target, method, {}, longArgument});
}

void RecordingAndroidBridge::PlayDefaultVibration() { m_calls.push_back({CallKind::DefaultVibration, 0, {}, {}, 0}); }

}  // namespace KestrelLib
