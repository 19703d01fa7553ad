// Save files as stored: any bytes either load, and then survive a write and a read unchanged, or
// are refused with nothing loaded and a message naming the file.
#include "engine/scene/ProjectSettings.h"
#include "fuzz/FuzzSupport.h"
#include "util/SaveFile.h"

namespace {

std::string g_key;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    strike::fuzz::InitContent();
    g_key = KestrelLib::SaveFile::ConfiguredKey();  // the shipped key, as the seeds were written with
    strike::fuzz::Require(KestrelLib::SaveFile::CheckKey(g_key).empty(), "the shipped save key is usable");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace strike::fuzz;
    using KestrelLib::SaveFile;
    const std::string path = ScratchFolder() + "/where.bytes";
    WriteFile(path, Text(data, size));
    KestrelLib::SaveEntries loaded;
    const auto result = SaveFile::Read(path, g_key, loaded);
    if (!result.ok()) {
        Require(loaded.empty(), "a refused file loads nothing");
        Require(result.detail.find(path) != std::string::npos, "the message names the file", result.detail);
        return 0;
    }
    const std::string copy = ScratchFolder() + "/copy.bytes";
    std::string error;
    Require(SaveFile::Write(copy, g_key, loaded, error), "a loaded save can be written", error);
    KestrelLib::SaveEntries again;
    const auto reread = SaveFile::Read(copy, g_key, again);
    Require(reread.ok(), "a written save reads", reread.detail);
    Require(again == loaded, "a loaded save survives a write and a read unchanged");
    return 0;
}
