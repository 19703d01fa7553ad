/*
 * Hands the keep-awake wish to the page's optional Module.onKeepAwake hook in a browser build;
 * elsewhere it does nothing.
 */
#include "engine/platform/ScreenAwake.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

EM_JS(void, strike_keep_awake, (int on), {
    if (Module.onKeepAwake) Module.onKeepAwake(!!on);
});
#endif

namespace engine::ScreenAwake {

#if defined(__EMSCRIPTEN__)
void Keep(bool on) { strike_keep_awake(on ? 1 : 0); }
#else
void Keep(bool) {}
#endif

}  // namespace engine::ScreenAwake
