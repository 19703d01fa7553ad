// FuzzSupport: what the libFuzzer harnesses share: the shipped content as the loaders' world, a
// fresh engine per input, and the check that turns a broken loader promise into a saved crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/host/Host.h"

namespace strike::fuzz {

/// Once per process: the content root (STRIKE_FUZZ_CONTENT, else the source tree's content),
/// its project settings, the registered component types, and a silent console log. Code that runs
/// outside a SceneHost sees this content root and these settings.
void InitContent();
/// The content root that SceneHost engines load from.
const std::string& ContentRoot();
/// Makes `root` the content root of later SceneHosts and of code outside them.
void UseContentRoot(const std::string& root);

/// A private writable folder for files a harness writes, made once per process.
const std::string& ScratchFolder();

/// Writes `bytes` to `path`, replacing it; aborts when it cannot (the harness is broken then).
void WriteFile(const std::string& path, std::string_view bytes);

/// The input as text.
inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Writes the input to the file `name` in the scratch folder, replacing it; returns its path.
std::string WriteInput(const uint8_t* data, size_t size, const std::string& name);

/// Writes the input as the scratch file `name` and reads it the way content JSON is read. True
/// with `doc` filled; false when it does not parse, once the syntax error is required to name the file.
bool ReadInputJson(const uint8_t* data, size_t size, const std::string& name, nlohmann::json& doc);

/// Stops the process with the promise and the detail when `holds` is false; libFuzzer then saves
/// the input that broke it.
void Require(bool holds, const char* promise, const std::string& detail = {});

/// The program's simulation stack (headless device, physics, animation, scenes) on the content
/// root with its project settings, made and torn down per input.
struct SceneHost {
    SceneHost();
    /// Objects that exist and are not waiting for destruction.
    size_t LiveObjects() const;

    engine::Host host;
    engine::Engine& engine;
};

}  // namespace strike::fuzz

/// The libFuzzer start-up of a harness that needs only InitContent() before its first input.
#define STRIKE_FUZZ_INIT_CONTENT()                           \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {     \
        strike::fuzz::InitContent();                         \
        return 0;                                            \
    }
