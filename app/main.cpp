// Strikeline: parses the command line and runs the App (see App::Usage for options and exit codes).
// On the desktop the App runs its own frame loop; in the browser the page's animation frames call
// App::Step once each, after the saved data has been loaded; a hidden tab pauses the game.
#include <cstdio>
#include <memory>
#include <string>

#include "app/App.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/platform/PersistentStorage.h"
#include "engine/ui/Font.h"

// Tells the page the run has ended, with its exit code.
EM_JS(void, strike_report_exit, (int code), {
    if (Module.onGameExit) Module.onGameExit(code);
});

namespace {

// The browser's folder for saves; IndexedDB keeps it between visits.
constexpr const char* BROWSER_DATA_DIR = "/persist/strikeline";

// A data folder the browser can keep: a folder below /persist/, named without "." or ".." steps
// (the page's own address chooses it: "/" or "/dev" would mount the saved data over the system's).
bool IsBrowserDataFolder(const std::string& folder) {
    const std::string root = "/persist/";
    if (folder.rfind(root, 0) != 0) return false;
    for (size_t start = root.size();;) {
        const size_t end = folder.find('/', start);
        const std::string step = folder.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (step.empty() || step == "." || step == "..") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

std::unique_ptr<strike::App> g_app;

void RunFrame(void* arg) {
    auto* app = static_cast<strike::App*>(arg);
    if (app->Step()) return;
    emscripten_cancel_main_loop();
    strike_report_exit(app->Finish());
}

// The page's visibility: a hidden tab runs no game time until it is shown again.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (g_app) g_app->SetHidden(event->hidden);
    return EM_FALSE;
}

void StartWhenStorageIsReady(void*) {
    int code = g_app->Start(nullptr);
    if (code != strike::App::EXIT_OK) {
        strike_report_exit(code);
        return;
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
    EmscriptenVisibilityChangeEvent now;
    if (emscripten_get_visibility_status(&now) == EMSCRIPTEN_RESULT_SUCCESS) g_app->SetHidden(now.hidden);  // opened in a hidden tab
    // 0: at the browser's display rate; false: main has returned already, nothing to unwind.
    emscripten_set_main_loop_arg(RunFrame, g_app.get(), 0, false);
}

}  // namespace

/// Game time so far, seconds, for the page and its tests (Module._strike_game_time()).
extern "C" EMSCRIPTEN_KEEPALIVE double strike_game_time() { return g_app ? g_app->GameTime() : 0.0; }
/// The page's safe-area insets (env(safe-area-inset-*) times the device pixel ratio: canvas
/// pixels), whenever they change (Module._strike_set_safe_area(left, top, right, bottom)).
extern "C" EMSCRIPTEN_KEEPALIVE void strike_set_safe_area(float left, float top, float right, float bottom) {
    if (g_app) g_app->SetSafeAreaInsets({left, top, right, bottom});
}
/// The page's device pixel ratio, whenever it changes (Module._strike_set_pixels_per_point(ratio)):
/// a phone turned sideways asks to be turned upright when its short side is too few points.
extern "C" EMSCRIPTEN_KEEPALIVE void strike_set_pixels_per_point(float ratio) {
    if (g_app) g_app->SetPixelsPerPoint(ratio);
}
/// Whether the page is shown on a touch screen, whenever the page changes size
/// (Module._strike_set_touch_page(on)): a phone turned sideways there asks to be turned upright
/// too, where the browser would not lock the page upright.
extern "C" EMSCRIPTEN_KEEPALIVE void strike_set_touch_page(int on) {
    if (g_app) g_app->SetTouchPage(on != 0);
}
/// Glyphs asked for so far that did not draw as written, for the page's tests
/// (Module._strike_glyph_faults()): characters the font lacks plus glyphs the atlas had no room for.
extern "C" EMSCRIPTEN_KEEPALIVE int strike_glyph_faults() { return engine::Font::GlyphFaults(); }
#endif

/// Ends the run before it starts with `code`; the page hears the code too (and shows what was printed).
int EndAtOnce(int code) {
#if defined(__EMSCRIPTEN__)
    std::fflush(stdout);
    std::fflush(stderr);
    strike_report_exit(code);
#endif
    return code;
}

int main(int argc, char** argv) {
    strike::AppOptions options;
    std::string error;
    if (!strike::App::ParseArgs(argc, argv, options, error)) {
        std::fprintf(stderr, "strikeline: %s\n\n%s", error.c_str(), strike::App::Usage().c_str());
        return EndAtOnce(strike::App::EXIT_USAGE);
    }
    if (options.help) {
        std::printf("%s", strike::App::Usage().c_str());
        return EndAtOnce(strike::App::EXIT_OK);
    }
#if defined(__EMSCRIPTEN__)
    if (options.dataDir.empty()) options.dataDir = BROWSER_DATA_DIR;
    if (!IsBrowserDataFolder(options.dataDir)) {
        std::fprintf(stderr, "strikeline: --data-dir: the browser keeps saved data in a folder below /persist/, found \"%s\"\n",
                     options.dataDir.c_str());
        return EndAtOnce(strike::App::EXIT_USAGE);
    }
    g_app = std::make_unique<strike::App>(options);
    engine::PersistentStorage::Mount(options.dataDir, StartWhenStorageIsReady, nullptr);
    return 0;
#else
    strike::App app(options);
    return app.Run(argc > 0 ? argv[0] : nullptr);
#endif
}
