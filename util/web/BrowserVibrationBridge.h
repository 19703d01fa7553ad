// The browser's bridge: the vibrator is the page's navigator.vibrate. Built only for the browser.
#pragma once

#if defined(__EMSCRIPTEN__)

#include <memory>

#include "util/AndroidBridge.h"

namespace KestrelLib {

/// A bridge whose object lookups always succeed (the page is the only "service") and whose
/// "vibrate" calls pulse navigator.vibrate; no vibration where the browser has none.
std::unique_ptr<AndroidBridge> CreateBrowserVibrationBridge();

}  // namespace KestrelLib

#endif  // __EMSCRIPTEN__
