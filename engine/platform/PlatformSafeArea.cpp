#include "engine/platform/PlatformSafeArea.h"

#ifdef __ANDROID__
#include <jni.h>

#include <SDL_system.h>

#include <algorithm>
#endif

namespace engine {

#ifdef __ANDROID__
namespace {

// A pending Java exception would poison every later call: clear it and report the failure.
bool Failed(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// `object.method()` for a method without arguments returning an object; null on any failure.
jobject CallObject(JNIEnv* env, jobject object, const char* method, const char* signature) {
    if (!object) return nullptr;
    jclass cls = env->GetObjectClass(object);
    jmethodID id = env->GetMethodID(cls, method, signature);
    env->DeleteLocalRef(cls);
    if (Failed(env) || !id) return nullptr;
    jobject result = env->CallObjectMethod(object, id);
    return Failed(env) ? nullptr : result;
}

// `object.method()` for a method without arguments returning an int; 0 on any failure.
int CallInt(JNIEnv* env, jobject object, const char* method) {
    if (!object) return 0;
    jclass cls = env->GetObjectClass(object);
    jmethodID id = env->GetMethodID(cls, method, "()I");
    env->DeleteLocalRef(cls);
    if (Failed(env) || !id) return 0;
    const int value = env->CallIntMethod(object, id);
    return Failed(env) ? 0 : value;
}

}  // namespace

Device::Insets PlatformSafeAreaInsets(int drawableWidth) {
    Device::Insets insets;
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!env || !activity) return insets;
    jobject window = CallObject(env, activity, "getWindow", "()Landroid/view/Window;");
    jobject decor = CallObject(env, window, "getDecorView", "()Landroid/view/View;");
    // The view's insets (Android 6 and later): the system bars' share of the window, and the
    // cutout's safe insets (Android 9 and later; the call fails quietly before that).
    jobject windowInsets = CallObject(env, decor, "getRootWindowInsets", "()Landroid/view/WindowInsets;");
    jobject cutout = CallObject(env, windowInsets, "getDisplayCutout", "()Landroid/view/DisplayCutout;");
    const int viewWidth = CallInt(env, decor, "getWidth");
    const float scale = viewWidth > 0 && drawableWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(viewWidth) : 1.0f;
    auto edge = [&](const char* bars, const char* cut) {
        return scale * static_cast<float>(std::max(CallInt(env, windowInsets, bars), CallInt(env, cutout, cut)));
    };
    insets.left = edge("getSystemWindowInsetLeft", "getSafeInsetLeft");
    insets.top = edge("getSystemWindowInsetTop", "getSafeInsetTop");
    insets.right = edge("getSystemWindowInsetRight", "getSafeInsetRight");
    insets.bottom = edge("getSystemWindowInsetBottom", "getSafeInsetBottom");
    for (jobject o : {cutout, windowInsets, decor, window, activity})
        if (o) env->DeleteLocalRef(o);
    return insets;
}
#else
Device::Insets PlatformSafeAreaInsets(int) { return {}; }
#endif

}  // namespace engine
