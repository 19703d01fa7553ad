// Built only for Android; the desktop build compiles this file to nothing.
#ifdef __ANDROID__

#include "util/android/JniAndroidBridge.h"

#include <jni.h>

#include <SDL_system.h>

#include <vector>

#include "util/DeviceVibration.h"

namespace KestrelLib {
namespace {

// Carries out the bridge calls through JNI. A JavaObject handle is a global reference cast to an
// integer, with 0 for null or failure; the bridge owns these references, so handles are valid only
// while it lives. Java exceptions are cleared here and show up as 0, false or no effect.
class JniAndroidBridge : public AndroidBridge {
public:
    // Ends the life of every handle given out. Without an environment there is no way to call
    // DeleteGlobalRef, so it returns at once.
    ~JniAndroidBridge() override {
        JNIEnv* env = Env();
        if (!env) return;
        for (jobject ref : m_globals) env->DeleteGlobalRef(ref);
    }

    JavaObject GetStaticObjectField(const std::string& className, const std::string& fieldName) override {
        JNIEnv* env = Env();
        if (!env) return 0;
        jclass cls = env->FindClass(className.c_str());
        // Failed stands first so that it always runs: a failed lookup returns null and also leaves
        // an exception that has to be cleared.
        if (Failed(env) || !cls) return 0;
        // The signature is part of the lookup, so only a static field declared as
        // android.app.Activity is found.
        jfieldID field = env->GetStaticFieldID(cls, fieldName.c_str(), "Landroid/app/Activity;");
        if (Failed(env) || !field) {
            env->DeleteLocalRef(cls);
            return 0;
        }
        jobject value = env->GetStaticObjectField(cls, field);
        // Local references are otherwise freed only when native code returns to Java, so they are
        // released by hand here and in the other methods.
        env->DeleteLocalRef(cls);
        return Keep(env, value);
    }

    JavaObject CallObjectMethod(JavaObject target, const std::string& method, const std::string& textArgument) override {
        JNIEnv* env = Env();
        jobject object = reinterpret_cast<jobject>(target);
        if (!env || !object) return 0;
        jclass cls = env->GetObjectClass(object);
        // Matches only methods that take one String and are declared to return Object; another
        // declared return type is not found.
        jmethodID id = env->GetMethodID(cls, method.c_str(), "(Ljava/lang/String;)Ljava/lang/Object;");
        // DeleteLocalRef is among the few JNI calls allowed while an exception is pending, so it
        // may come before the check.
        env->DeleteLocalRef(cls);
        if (Failed(env) || !id) return 0;
        jstring text = env->NewStringUTF(textArgument.c_str());
        jobject result = env->CallObjectMethod(object, id, text);
        env->DeleteLocalRef(text);
        // After an exception the result has no meaning, so it must not reach Keep.
        if (Failed(env)) return 0;
        return Keep(env, result);
    }

    void CallVoidMethod(JavaObject target, const std::string& method, std::int64_t longArgument) override {
        JNIEnv* env = Env();
        jobject object = reinterpret_cast<jobject>(target);
        if (!env || !object) return;
        jclass cls = env->GetObjectClass(object);
        jmethodID id = env->GetMethodID(cls, method.c_str(), "(J)V");
        env->DeleteLocalRef(cls);
        if (Failed(env) || !id) return;
        env->CallVoidMethod(object, id, static_cast<jlong>(longArgument));
        // The result is not needed, but the call clears an exception thrown by the Java method
        // before the next JNI call.
        Failed(env);
    }

    bool SupportsVibration() override {
        JNIEnv* env = Env();
        // SDL returns a new local reference here, which is why the activity is deleted at the end.
        auto activity = reinterpret_cast<jobject>(SDL_AndroidGetActivity());
        if (!env || !activity) return false;
        bool result = false;
        jclass activityClass = env->GetObjectClass(activity);
        jmethodID getService = env->GetMethodID(activityClass, "getSystemService", "(Ljava/lang/String;)Ljava/lang/Object;");
        env->DeleteLocalRef(activityClass);
        if (!Failed(env) && getService) {
            jstring name = env->NewStringUTF("vibrator");
            jobject vibrator = env->CallObjectMethod(activity, getService, name);
            env->DeleteLocalRef(name);
            // A null service leaves the result false, the same answer as a device without a
            // vibrator.
            if (!Failed(env) && vibrator) {
                jclass vibratorClass = env->GetObjectClass(vibrator);
                jmethodID has = env->GetMethodID(vibratorClass, "hasVibrator", "()Z");
                env->DeleteLocalRef(vibratorClass);
                if (!Failed(env) && has) {
                    result = env->CallBooleanMethod(vibrator, has) == JNI_TRUE;
                    // The value returned by a call that threw is undefined, so it is replaced.
                    if (Failed(env)) result = false;
                }
                env->DeleteLocalRef(vibrator);
            }
        }
        env->DeleteLocalRef(activity);
        return result;
    }

    void PlayDefaultVibration() override {
        JNIEnv* env = Env();
        if (!env) return;
        jclass cls = env->FindClass(DeviceVibration::HOST_PLAYER_CLASS);
        // If the class or method is not found, the request ends without vibration and without an
        // error to the caller.
        if (Failed(env) || !cls) return;
        jmethodID id = env->GetStaticMethodID(cls, "vibrateDefault", "()V");
        if (!Failed(env) && id) {
            env->CallStaticVoidMethod(cls, id);
            Failed(env);
        }
        env->DeleteLocalRef(cls);
    }

private:
    // Fetched anew for each call, because a JNIEnv belongs to one thread and must not be stored
    // for use on another.
    static JNIEnv* Env() { return static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv()); }

    // A pending Java exception would poison every later JNI call: clear it and report the failure.
    static bool Failed(JNIEnv* env) {
        if (!env->ExceptionCheck()) return false;
        env->ExceptionClear();
        return true;
    }

    // Objects handed out live as global references until the bridge goes.
    JavaObject Keep(JNIEnv* env, jobject local) {
        if (!local) return 0;
        jobject global = env->NewGlobalRef(local);
        env->DeleteLocalRef(local);
        m_globals.push_back(global);
        return reinterpret_cast<JavaObject>(global);
    }

    // Owned global references, one per successful Keep, held until the destructor deletes them.
    std::vector<jobject> m_globals;
};

}  // namespace

// Construction makes no JNI call; the environment is first requested when a method runs.
std::unique_ptr<AndroidBridge> CreateJniAndroidBridge() { return std::make_unique<JniAndroidBridge>(); }

}  // namespace KestrelLib

#endif  // __ANDROID__
