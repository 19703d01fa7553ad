#include "engine/platform/PersistentStorage.h"

#include <filesystem>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine::PersistentStorage {

#if defined(__EMSCRIPTEN__)

namespace {
void (*g_ready)(void*) = nullptr;
void* g_readyArg = nullptr;
bool g_mounted = false;
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void strike_storage_ready() {
    if (g_ready) g_ready(g_readyArg);
}

void Mount(const std::string& folder, void (*ready)(void*), void* arg) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    g_ready = ready;
    g_readyArg = arg;
    g_mounted = true;
    // Populate from IndexedDB (true = load), then hand over to the program.
    EM_ASM(
        {
            var path = UTF8ToString($0);
            FS.mount(IDBFS, {}, path);
            FS.syncfs(true, function(err) {
                if (err) console.warn('strikeline: saved data could not be loaded: ' + err);
                Module.ccall('strike_storage_ready', null, [], []);
            });
        },
        folder.c_str());
}

void Flush() {
    if (!g_mounted) return;
    EM_ASM({
        FS.syncfs(false, function(err) {
            if (err) console.warn('strikeline: saved data could not be stored: ' + err);
            if (Module.onStorageFlushed) Module.onStorageFlushed(!err);
        });
    });
}

#else

void Mount(const std::string& folder, void (*ready)(void*), void* arg) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    ready(arg);
}

void Flush() {}

#endif

}  // namespace engine::PersistentStorage
