// PersistentStorage: makes the persistent data folder last. On the desktop the folder is on disk
// and both calls are immediate. In the browser the file system is in memory: Mount() backs the
// folder with IndexedDB and loads what an earlier visit saved; Flush() writes changes through.
#pragma once

#include <string>

namespace engine::PersistentStorage {

/// Makes `folder` lasting and calls ready(arg) once its saved files are readable (at once on the
/// desktop; after IndexedDB has answered in the browser, even when that failed).
void Mount(const std::string& folder, void (*ready)(void*), void* arg);
/// Writes the mounted folder's changes to lasting storage (browser); nothing on the desktop.
void Flush();

}  // namespace engine::PersistentStorage
