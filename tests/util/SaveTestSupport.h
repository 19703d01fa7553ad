// Helpers for save-file tests: a private temporary folder, raw file access, the test key.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/ProjectSettings.h"
#include "util/SaveFile.h"

namespace strike::test {

// Both keys are 16 characters long, so swapping one for the other changes the content of the key
// but not its length.
inline const std::string TEST_KEY = "t3stK3yF0rSav3s!";
inline const std::string OTHER_KEY = "AnotherKey123456";

/// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    // The name joins suite, test and process id, so tests running in parallel processes get
    // separate folders. Two instances alive in the same test would share one path, and the second
    // would wipe the first one's files.
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("strike_") + (info ? info->test_suite_name() : "x") + "_" +
                           (info ? info->name() : "y") + "_" + std::to_string(::getpid());
        // Parameterised tests have slashes in their names. "Table/ParseIntTest" becomes
        // "Table_ParseIntTest", which keeps the folder a single level that the destructor removes
        // whole.
        for (char& c : name)
            if (c == '/') c = '_';
        m_path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        // The error_code overload reports failure without throwing, since an exception leaving a
        // destructor would end the test run.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path() const { return m_path.string(); }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::string& path) {
    // A file that can't be opened reads as an empty string, so callers can't tell it from an empty
    // file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Int32Le(std::int32_t value) {
    std::string s;
    // Shifting the unsigned value gives defined bytes for negative lengths too: 258 becomes 02 01
    // 00 00 and -1 becomes FF FF FF FF.
    for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    return s;
}

/// The file layout put together by hand: lengths as given, then the texts.
inline std::string RawSaveFile(std::int32_t ivLength, const std::string& iv, std::int32_t payloadLength,
                               const std::string& payload) {
    return Int32Le(ivLength) + iv + Int32Le(payloadLength) + payload;
}

/// The IV and payload texts of a well-formed file.
inline void SplitSaveFile(const std::string& bytes, std::string& iv, std::string& payload) {
    auto len = [&](size_t at) {
        std::uint32_t v = 0;
        // Goes from the highest byte down. The unsigned char cast stops bytes from 0x80 up being
        // sign-extended, and at() throws if the text ends inside a length.
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<size_t>(i)));
        return static_cast<size_t>(v);
    };
    // With an IV text of 24 bytes, the second length sits at 28 and the payload starts at 32.
    const size_t ivLength = len(0);
    iv = bytes.substr(4, ivLength);
    payload = bytes.substr(8 + ivLength, len(4 + ivLength));
}

/// Makes `key` the project's save key and keeps the environment variable out of the way.
class SaveKeyScope {
public:
    explicit SaveKeyScope(const std::string& key) {
        if (const char* env = std::getenv(KestrelLib::SaveFile::KEY_ENVIRONMENT_VARIABLE)) {
            m_hadEnv = true;
            // Copied before unsetenv, which may invalidate the pointer from getenv.
            m_env = env;
            ::unsetenv(KestrelLib::SaveFile::KEY_ENVIRONMENT_VARIABLE);
        }
        SetKey(key);
    }
    ~SaveKeyScope() {
        // The else branch also clears a variable that the test set itself. The project settings go
        // back to defaults, not to what they were before the scope.
        if (m_hadEnv) ::setenv(KestrelLib::SaveFile::KEY_ENVIRONMENT_VARIABLE, m_env.c_str(), 1);
        else ::unsetenv(KestrelLib::SaveFile::KEY_ENVIRONMENT_VARIABLE);
        engine::ProjectSettings::SetCurrent({});
    }
    // Replaces the whole current settings object, and can be called mid-test to switch keys. An
    // empty key leaves the entry out altogether.
    static void SetKey(const std::string& key) {
        engine::ProjectSettings s;
        if (!key.empty()) s.settings[KestrelLib::SaveFile::KEY_SETTING] = key;
        engine::ProjectSettings::SetCurrent(s);
    }

private:
    bool m_hadEnv = false;
    std::string m_env;
};

}  // namespace strike::test
