// The one reader and writer of whole files: what is not a regular file, or is too large, is
// refused without waiting or reading without end; a failed write or close is reported.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/JsonRead.h"
#include "engine/core/TextFile.h"
#include "tests/support/TempPath.h"

namespace strike::test {
namespace {

namespace fs = std::filesystem;

struct OddFile {
    const char* name;
    void (*make)(const std::string& path);
    const char* message;
};

TEST(ReadFile, RefusesWhatIsNoRegularFileOrTooLargeAndReadsTheRest) {
    const OddFile cases[] = {
        {"missing", [](const std::string&) {}, "no such file"},
        {"folder", [](const std::string& p) { fs::create_directories(p); }, "a folder"},
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "a FIFO"},
        {"link_to_dev_zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "a device"},
        {"huge", [](const std::string& p) {
             std::ofstream(p).put('x');
             fs::resize_file(p, engine::MAX_CONTENT_FILE_SIZE + 1);  // sparse: no disk space taken
         }, "larger than the 67108864 bytes allowed"},
    };
    for (const OddFile& c : cases) {
        const std::string path = TempPath(std::string("read_") + c.name);
        c.make(path);
        std::string out = "untouched", error;
        EXPECT_FALSE(engine::ReadFile(path, out, error)) << c.name;
        EXPECT_EQ(out, "untouched") << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(path), std::string::npos) << "the message names the file";
    }
    // A regular file at the limit reads whole; one byte over is refused.
    const std::string path = TempPath("read_limit");
    std::ofstream(path) << std::string(100, 'a');
    std::string out, error;
    EXPECT_TRUE(engine::ReadFile(path, out, error, 100)) << error;
    EXPECT_EQ(out, std::string(100, 'a'));
    EXPECT_FALSE(engine::ReadFile(path, out, error, 99));
}

TEST(WriteFile, RefusesWhatIsNoRegularFileAndReportsAFailedWrite) {
    const std::string fifo = TempPath("write_fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/full"), TempPath("write_no_such_folder/x")}) {
        std::string error;
        EXPECT_FALSE(engine::WriteFile(path, "bytes", error)) << path;  // returns at once: no reader is waited for
        EXPECT_FALSE(error.empty()) << path;
        engine::OutputFile file;
        EXPECT_FALSE(file.Open(path, error)) << path;
        EXPECT_FALSE(file.Write("line\n"));
    }

    // A disk that fills up mid-write, as the file size limit makes it: the write fails, and so
    // does every later one of a piecewise file.
    const std::string path = TempPath("write_full");
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool whole = engine::WriteFile(path, std::string(64 * 1024, 'x'), error);
    engine::OutputFile file;
    const bool opened = file.Open(path, error);
    bool lines = true;
    for (int i = 0; i < 100; ++i) lines = file.Write(std::string(100, 'y') + "\n") && lines;
    const bool closed = file.Close();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(whole);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(lines);
    EXPECT_FALSE(closed) << "the close reports the earlier failure";
    EXPECT_FALSE(file.error().empty());

    // And a plain write succeeds and replaces what was there.
    EXPECT_TRUE(engine::WriteFile(path, "short", error)) << error;
    std::string back;
    EXPECT_TRUE(engine::ReadFile(path, back, error));
    EXPECT_EQ(back, "short");
}

TEST(JsonNesting, TextNestedPastTheLimitIsRefusedWithItsPlace) {
    const auto nested = [](int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); };
    engine::Json out;
    std::string error;
    EXPECT_TRUE(engine::JsonRead::Parse(nested(engine::JsonRead::MAX_NESTING), "ok.json", out, error)) << error;
    EXPECT_FALSE(engine::JsonRead::Parse(nested(100000), "deep.json", out, error));
    EXPECT_EQ(error, "deep.json:1:257: JSON nests deeper than 256 arrays and objects");
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(engine::JsonRead::Parse("[\"" + std::string(1000, '[') + "\\\"\"]", "strings.json", out, error)) << error;
}

}  // namespace
}  // namespace strike::test
