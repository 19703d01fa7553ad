#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TempPath.h"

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
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new RemoveTempFiles);
    // Tests read errors through LogCapture; keep the console to warnings and up.
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    return RUN_ALL_TESTS();
}
