// Strikeline: parses the command line and runs the App (see App::Usage for options and exit codes).
// On the desktop the App runs its own frame loop; in the browser the page's animation frames call
// App::Step once each, after the saved data has been loaded.
#include <cstdio>
#include <memory>

#include "app/App.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include "engine/platform/PersistentStorage.h"

// Tells the page the run has ended, with its exit code.
EM_JS(void, strike_report_exit, (int code), {
    if (Module.onGameExit) Module.onGameExit(code);
});

namespace {

// The browser's folder for saves; IndexedDB keeps it between visits.
constexpr const char* BROWSER_DATA_DIR = "/persist/strikeline";

std::unique_ptr<strike::App> g_app;


void RunFrame(void* arg) {
    auto* app = static_cast<strike::App*>(arg);
    if (app->Step()) return;
    emscripten_cancel_main_loop();
    strike_report_exit(app->Finish());
}

void StartWhenStorageIsReady(void*) {
    int code = g_app->Start(nullptr);
    if (code != strike::App::EXIT_OK) {
        strike_report_exit(code);
        return;
    }
    // 0: at the browser's display rate; false: main has returned already, nothing to unwind.
    emscripten_set_main_loop_arg(RunFrame, g_app.get(), 0, false);
}

}  // namespace
#endif

int main(int argc, char** argv) {
    strike::AppOptions options;
    std::string error;
    if (!strike::App::ParseArgs(argc, argv, options, error)) {
        std::fprintf(stderr, "strikeline: %s\n\n%s", error.c_str(), strike::App::Usage().c_str());
        return strike::App::EXIT_USAGE;
    }
    if (options.help) {
        std::printf("%s", strike::App::Usage().c_str());
        return strike::App::EXIT_OK;
    }
#if defined(__EMSCRIPTEN__)
    if (options.dataDir.empty()) options.dataDir = BROWSER_DATA_DIR;
    g_app = std::make_unique<strike::App>(options);
    engine::PersistentStorage::Mount(options.dataDir, StartWhenStorageIsReady, nullptr);
    return 0;
#else
    strike::App app(options);
    return app.Run(argc > 0 ? argv[0] : nullptr);
#endif
}
