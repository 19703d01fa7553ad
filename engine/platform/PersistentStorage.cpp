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
// over to the program through strike_storage_ready. A stored record that is neither a file nor a
// folder (a damaged mode) would fail the whole load, and the game, started fresh, would then store
// its own data over the intact records: such a record is first kept aside as NAME.bad, a plain file
// with the same bytes, and leaves its place, so the rest loads. A load that fails all the same
// leaves the stored data alone: nothing is stored over it in this visit.
EM_JS(void, strike_mount_saved_data, (const char* folder), {
    var mountpoint = UTF8ToString(folder);
    FS.mount(IDBFS, {}, mountpoint);
    var loaded = false;
    function load() {
        if (loaded) return;
        loaded = true;
        FS.syncfs(true, function(err) {
            if (err) {
                Module.strikeStorageNotLoaded = true;
                console.warn("strikeline: saved data could not be loaded, and is left as it is: " + err);
            }
            Module.ccall("strike_storage_ready", null, [], []);
        });
    }
    IDBFS.getDB(mountpoint, function(err, db) {
        if (err) return load();
        try {
            var transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
            var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
            transaction.oncomplete = load;
            transaction.onabort = load;
            transaction.onerror = function(e) { e.preventDefault(); };
            store.openCursor().onsuccess = function(event) {
                var cursor = event.target.result;
                if (!cursor) return;
                var entry = cursor.value, mode = entry ? entry.mode : undefined;
                if (typeof mode === "number" && (FS.isFile(mode) || FS.isDir(mode))) return cursor.continue();
                var name = String(cursor.primaryKey);
                if (entry && entry.contents) {
                    var aside = name + ".bad";
                    store.put({"timestamp": entry.timestamp instanceof Date ? entry.timestamp : new Date(), "mode": 33188,
                               "contents": entry.contents}, aside);
                    console.warn("strikeline: the stored record " + name + " is damaged (mode " + mode + "); its bytes are kept as " + aside);
                } else {
                    console.warn("strikeline: the stored record " + name + " is damaged (mode " + mode + ") and holds no bytes; it is left out");
                }
                cursor.delete();
                cursor.continue();
            };
        } catch (e) {
            load();
        }
    });
});

// Writes the in-memory folder back to IndexedDB (syncfs false = store) and tells the page.
EM_JS(void, strike_store_saved_data, (), {
    if (Module.strikeStorageNotLoaded) {
        console.warn("strikeline: saved data not stored: what is stored could not be loaded, and would be written over");
        if (Module.onStorageFlushed) Module.onStorageFlushed(false);
        return;
    }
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
