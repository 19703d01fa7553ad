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

// Mounts IndexedDB at `folder` and fills it from the saved data (syncfs true = load), then hands
// over to the program through strike_storage_ready.
EM_JS(void, strike_mount_saved_data, (const char* folder), {
    FS.mount(IDBFS, {}, UTF8ToString(folder));
    FS.syncfs(true, function(err) {
        if (err) console.warn("strikeline: saved data could not be loaded: " + err);
        Module.ccall("strike_storage_ready", null, [], []);
    });
});

// Writes the in-memory folder back to IndexedDB (syncfs false = store) and tells the page.
EM_JS(void, strike_store_saved_data, (), {
    FS.syncfs(false, function(err) {
        if (err) console.warn("strikeline: saved data could not be stored: " + err);
        if (Module.onStorageFlushed) Module.onStorageFlushed(!err);
    });
});

extern "C" EMSCRIPTEN_KEEPALIVE void strike_storage_ready() {
    if (g_ready) g_ready(g_readyArg);
}

void Mount(const std::string& folder, void (*ready)(void*), void* arg) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    g_ready = ready;
    g_readyArg = arg;
    g_mounted = true;
    strike_mount_saved_data(folder.c_str());
}

void Flush() {
    if (!g_mounted) return;
    strike_store_saved_data();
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
