// Built only for the browser; the other builds compile this file to nothing.
#if defined(__EMSCRIPTEN__)

#include "util/web/BrowserVibrationBridge.h"

#include <emscripten.h>

EM_JS(int, strike_can_vibrate, (), {
    return typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function' ? 1 : 0;
});

// A browser may refuse (no user gesture yet, a desktop without a vibrator): a refusal is silent.
EM_JS(void, strike_vibrate, (int milliseconds), {
    try {
        if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') navigator.vibrate(milliseconds);
    } catch (e) {
    }
});

namespace KestrelLib {
namespace {

// The browser has no default vibration of its own: the longest of the game's pulses stands in.
constexpr int DEFAULT_VIBRATION_MS = 200;
constexpr JavaObject PAGE = 1;

class BrowserVibrationBridge : public AndroidBridge {
public:
    JavaObject GetStaticObjectField(const std::string&, const std::string&) override { return PAGE; }
    JavaObject CallObjectMethod(JavaObject, const std::string&, const std::string&) override { return PAGE; }
    void CallVoidMethod(JavaObject, const std::string& method, std::int64_t longArgument) override {
        if (method == "vibrate" && longArgument > 0) strike_vibrate(static_cast<int>(longArgument));
    }
    bool SupportsVibration() override { return strike_can_vibrate() != 0; }
    void PlayDefaultVibration() override { strike_vibrate(DEFAULT_VIBRATION_MS); }
};

}  // namespace

std::unique_ptr<AndroidBridge> CreateBrowserVibrationBridge() { return std::make_unique<BrowserVibrationBridge>(); }

}  // namespace KestrelLib

#endif  // __EMSCRIPTEN__
