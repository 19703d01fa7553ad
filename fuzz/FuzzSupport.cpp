#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"
#include "runtime/AllTypes.h"

namespace strike::fuzz {

namespace {
std::string g_contentRoot;
}  // namespace

const std::string& ContentRoot() { return g_contentRoot; }

void UseContentRoot(const std::string& root) {
    g_contentRoot = root;
    engine::SceneFiles::SetContentRoot(root);
}

void InitContent() {
    static bool done = false;
    if (done) return;
    done = true;
    // A level above Error: nothing reaches the console, so a run is not slowed by content errors
    // it provokes on purpose; the harnesses read the log through captures.
    engine::Log::SetConsoleLevel(static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
    const char* root = std::getenv("STRIKE_FUZZ_CONTENT");
    UseContentRoot(root && *root ? root : STRIKE_CONTENT_DIR);
    std::string error;
    Require(engine::ProjectSettings::Load(engine::SceneFiles::ContentPath("project.json"), error),
            "the shipped project settings load", error);
    RegisterAllTypes();
}

const std::string& ScratchFolder() {
    static const std::string folder = [] {
        std::error_code ec;
        auto path = std::filesystem::temp_directory_path(ec) / ("strike-fuzz-" + std::to_string(::getpid()));
        // A folder of this name is left from an ended process that had the same id (a run in
        // libFuzzer's fork mode starts many): it starts empty, and goes when this process ends.
        std::filesystem::remove_all(path, ec);
        std::filesystem::create_directories(path, ec);
        Require(!ec, "a scratch folder can be made", path.string() + ": " + ec.message());
        return path.string();
    }();
    // Registered once the name exists, so it runs before the name is destroyed.
    static const bool removedAtExit = std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }) == 0;
    (void)removedAtExit;
    return folder;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(static_cast<bool>(out), "a scratch file can be written", path);
}

std::string WriteInput(const uint8_t* data, size_t size, const std::string& name) {
    const std::string path = ScratchFolder() + "/" + name;
    WriteFile(path, Text(data, size));
    return path;
}

bool ReadInputJson(const uint8_t* data, size_t size, const std::string& name, nlohmann::json& doc) {
    std::string error;
    if (engine::SceneFiles::ReadJsonFile(WriteInput(data, size, name), doc, error)) return true;
    Require(error.find(name) != std::string::npos, "a syntax error names the file", error);
    return false;
}

void Require(bool holds, const char* promise, const std::string& detail) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n%s\n", promise, detail.c_str());
    std::abort();
}

SceneHost::SceneHost() : host(engine::HostConfig::Simulation(ContentRoot())), engine(host.engine()) {
    std::string error;
    Require(host.LoadProject(error) && host.Start(error), "the simulation stack starts on the content", error);
}

size_t SceneHost::LiveObjects() const {
    size_t n = 0;
    for (const auto& object : engine.objects()) n += !object->isDestroyed();
    return n;
}

}  // namespace strike::fuzz
