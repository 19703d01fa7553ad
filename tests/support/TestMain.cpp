#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <cstdlib>

#include "LeakSuppressions.h"
#include "engine/core/Log.h"
#include "tests/support/TempPath.h"

// The leak checker of a sanitized build reads these before main (tests/lsan.supp).
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return strike::test::LEAK_SUPPRESSIONS; }

namespace {

/// Removes what this process left under its own temporary names when the tests end.
class RemoveTempFiles : public ::testing::Environment {
public:
    void TearDown() override {
        const std::string prefix = std::filesystem::path(strike::test::TempPath("")).filename().string();
        std::error_code error;
        std::vector<std::filesystem::path> mine;
        for (const auto& entry : std::filesystem::directory_iterator(::testing::TempDir(), error))
            if (entry.path().filename().string().starts_with(prefix)) mine.push_back(entry.path());
        for (const auto& path : mine) std::filesystem::remove_all(path, error);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Every test program runs as the test command runs it, whoever starts it (ctest, a debugger,
    // a shell): no sound device, and the GL ES version the renderer asks for; a value already set
    // in the environment is kept.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new RemoveTempFiles);
    // Tests read errors through LogCapture; keep the console to warnings and up.
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    return RUN_ALL_TESTS();
}
