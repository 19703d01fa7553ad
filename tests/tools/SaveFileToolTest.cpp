/*
 * Runs the save file command line tool in process against a small known save. The fixture writes
 * that save and a project file carrying the test key, Run passes an argument list to the tool, and
 * the tests compare the exit code, the two output streams and what is left on disk. Keys reach the
 * tool through the project file or the environment, never as an argument of their own. One test
 * forks real processes instead, because taking turns on the file matters between processes.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/util/SaveTestSupport.h"
#include "util/SaveFile.h"
#include "util/SaveFileTool.h"

using KestrelLib::SaveToolExit;
using KestrelLib::SaveEntries;
using KestrelLib::SaveFile;

namespace strike::test {
namespace {

class SaveFileToolTest : public ::testing::Test {
protected:
    // The JSON is put together by hand, which works as long as the key needs no escaping. Fatal
    // assertions cannot be used in a constructor, so a failed write is only recorded here.
    SaveFileToolTest() : m_keys(TEST_KEY) {
        m_save = m_folder.File("where.bytes");
        m_project = m_folder.File("project.json");
        WriteBytes(m_project, "{ \"settings\": { \"saveKey\": \"" + TEST_KEY + "\" } }");
        std::string error;
        EXPECT_TRUE(SaveFile::Write(m_save, TEST_KEY, {{"DVK", "2020/09/07"}, {"coins", "12"}, {"eq", "a=b"}}, error));
        engine::ProjectSettings::SetCurrent({});  // the tool must find the key through --project
    }

    /// Runs the tool with --project pointing at the test key; returns the exit code.
    int Run(std::vector<std::string> args) {
        // The option goes in front, so the command is the third argument. Run({}) therefore still
        // passes the option and its value, but no command.
        args.insert(args.begin(), {"--project", m_project});
        // Both streams collect across runs; emptying them lets a check see the last run alone.
        m_out.str("");
        m_err.str("");
        return KestrelLib::RunSaveFileTool(args, m_out, m_err);
    }
    SaveEntries FileEntries() {
        SaveEntries out;
        EXPECT_TRUE(SaveFile::Read(m_save, TEST_KEY, out).ok());
        return out;
    }

    TempFolder m_folder;
    SaveKeyScope m_keys;
    std::string m_save, m_project;
    std::ostringstream m_out, m_err;
};

TEST_F(SaveFileToolTest, DumpsGetsSetsAndDeletesEntries) {
    ASSERT_EQ(Run({"dump", m_save}), 0) << m_err.str();
    // Entries come out in key order, one per line. The last one has the key "eq" and the value
    // "a=b", so only the first "=" of a line separates.
    EXPECT_EQ(m_out.str(), "DVK=2020/09/07\ncoins=12\neq=a=b\n");

    ASSERT_EQ(Run({"get", m_save, "eq"}), 0) << m_err.str();
    EXPECT_EQ(m_out.str(), "a=b\n");

    ASSERT_EQ(Run({"set", m_save, "coins", "99"}), 0) << m_err.str();
    ASSERT_EQ(Run({"set", m_save, "name", "x = y"}), 0) << m_err.str();
    ASSERT_EQ(Run({"delete", m_save, "eq"}), 0) << m_err.str();
    EXPECT_EQ(FileEntries(), (SaveEntries{{"DVK", "2020/09/07"}, {"coins", "99"}, {"name", "x = y"}}));
    // Three rewrites have happened by now, and none may leave its temporary file in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    EXPECT_EQ(Run({"get", m_save, "eq"}), static_cast<int>(SaveToolExit::NoSuchKey));
    EXPECT_NE(m_err.str().find("no key 'eq'"), std::string::npos) << m_err.str();
    EXPECT_EQ(Run({"delete", m_save, "eq"}), static_cast<int>(SaveToolExit::NoSuchKey));
}

TEST_F(SaveFileToolTest, ExplainsFilesItCannotRead) {
    struct Case {
        std::string bytes;  // empty: no file at all
        std::string key;    // the key the tool is given
        SaveToolExit expected;
        std::string message;
    };
    // The valid file is kept in memory because every round below replaces or removes the one on
    // disk.
    const std::string good = ReadBytes(m_save);
    // The second file stops after five bytes. The third announces an IV of 1000 bytes but holds
    // one. The last two are whole files, and only the key given to the tool is wrong: another key,
    // then one of 5 characters.
    const Case cases[] = {
        {"", TEST_KEY, SaveToolExit::Missing, "no such save file"},
        {good.substr(0, 5), TEST_KEY, SaveToolExit::Damaged, "damaged"},
        {RawSaveFile(1000, "x", 0, ""), TEST_KEY, SaveToolExit::Damaged, "IV length 1000"},
        {good, OTHER_KEY, SaveToolExit::ForeignKey, "written with another key"},
        {good, "short", SaveToolExit::NoKey, "must be 16"},
    };
    for (const Case& c : cases) {
        if (c.bytes.empty()) std::filesystem::remove(m_save);
        else WriteBytes(m_save, c.bytes);
        WriteBytes(m_project, "{ \"settings\": { \"saveKey\": \"" + c.key + "\" } }");
        for (const char* command : {"dump", "set"}) {
            std::vector<std::string> args{command, m_save};
            // "set" needs a key and a value; with them the command line is complete and the
            // failure comes from the file or the key.
            if (std::string(command) == "set") args.insert(args.end(), {"k", "v"});
            EXPECT_EQ(Run(args), static_cast<int>(c.expected)) << c.message << " / " << command;
            EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
            EXPECT_EQ(m_err.str().find(TEST_KEY), std::string::npos) << "the key is never printed";
            EXPECT_EQ(m_out.str(), "");
        }
        EXPECT_EQ(c.bytes.empty() ? std::string() : ReadBytes(m_save), c.bytes) << "a failed command changes nothing";
    }
}

TEST_F(SaveFileToolTest, ConcurrentEditsTakeTurnsAndEachSuccessIsInTheFile) {
    // Separate processes, as when the tool runs many times at once: each sets a key of its own.
    constexpr int WRITERS = 40;
    std::vector<pid_t> children;
    for (int i = 0; i < WRITERS; ++i) {
        // The child inherits the fixture's paths and files, so all writers work on the same save.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::ostringstream out, err;
            // The child leaves through _exit: returning would run the rest of the suite a second
            // time, and the fixture's destructors would run in the child while the parent still
            // uses the folder.
            const int code = KestrelLib::RunSaveFileTool(
                {"--project", m_project, "set", m_save, "w" + std::to_string(i), std::to_string(i)}, out, err);
            ::_exit(code);
        }
        children.push_back(pid);
    }
    // Meanwhile the file is read as the game reads it at start, without the lock: every read finds
    // a whole save (the one before or after some writer's turn), never a damaged one.
    SaveEntries expected = FileEntries();
    std::vector<bool> exited(WRITERS, false);
    int running = WRITERS, reads = 0;
    while (running > 0) {
        SaveEntries seen;
        const auto read = SaveFile::Read(m_save, TEST_KEY, seen);
        ASSERT_TRUE(read.ok()) << "read " << reads << " while writers ran: " << read.detail;
        ++reads;
        for (int i = 0; i < WRITERS; ++i) {
            // A child can be waited for once. A second waitpid on it would return -1 and fail the
            // assertion below.
            if (exited[static_cast<size_t>(i)]) continue;
            int status = 0;
            const pid_t done = ::waitpid(children[static_cast<size_t>(i)], &status, WNOHANG);
            ASSERT_GE(done, 0);
            // With WNOHANG a result of 0 means the child is still running, so the loop goes on to
            // the next one and then reads the file again.
            if (done == 0) continue;
            exited[static_cast<size_t>(i)] = true;
            --running;
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "writer " << i;
            // The starting snapshot was taken after the forks and may already hold this entry;
            // emplace then leaves it as it is.
            expected.emplace("w" + std::to_string(i), std::to_string(i));
        }
    }
    // All writers have been waited for, so the file must hold the three entries of the fixture and
    // w0 to w39, 43 in all.
    EXPECT_EQ(FileEntries(), expected) << "no writer's entry is lost to another's rewrite";
}

TEST_F(SaveFileToolTest, RefusesASymlinkedSaveFile) {
    const std::string link = m_folder.File("link.bytes");
    std::filesystem::create_symlink(m_save, link);
    const std::string before = ReadBytes(m_save);
    EXPECT_EQ(Run({"set", link, "k", "v"}), static_cast<int>(SaveToolExit::Damaged));
    EXPECT_NE(m_err.str().find("symbolic link"), std::string::npos) << m_err.str();
    // Both outcomes are checked: replacing the file by renaming would turn the link into a plain
    // file, and writing through it would change the target.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(m_save), before);
}

TEST_F(SaveFileToolTest, TheEnvironmentVariableOverridesTheProjectFile) {
    WriteBytes(m_project, "{ \"settings\": { \"saveKey\": \"" + OTHER_KEY + "\" } }");
    // This first run shows that the project file's key is in effect, so the success below can only
    // come from the variable.
    EXPECT_EQ(Run({"dump", m_save}), static_cast<int>(SaveToolExit::ForeignKey));
    ::setenv(SaveFile::KEY_ENVIRONMENT_VARIABLE, TEST_KEY.c_str(), 1);
    EXPECT_EQ(Run({"dump", m_save}), 0) << m_err.str();
}

TEST_F(SaveFileToolTest, RefusesBadCommandLinesAndUnstorableEntries) {
    const std::string before = ReadBytes(m_save);
    EXPECT_EQ(Run({}), static_cast<int>(SaveToolExit::Usage));
    EXPECT_EQ(Run({"frobnicate", m_save}), static_cast<int>(SaveToolExit::Usage));
    EXPECT_EQ(Run({"get", m_save}), static_cast<int>(SaveToolExit::Usage));
    // A line is split at its first "=", so the key "a=b" would come back as "a". In the next case
    // the line break would end the entry early.
    EXPECT_EQ(Run({"set", m_save, "a=b", "v"}), static_cast<int>(SaveToolExit::Refused));
    EXPECT_EQ(Run({"set", m_save, "k", "two\nlines"}), static_cast<int>(SaveToolExit::Refused));
    EXPECT_EQ(ReadBytes(m_save), before);

    EXPECT_EQ(Run({"--help"}), 0);
    // The spaces around each number make the search match the table of exit codes and not a digit
    // elsewhere in the help.
    for (const char* code : {"  2  ", "  4  ", "  8  "}) EXPECT_NE(m_out.str().find(code), std::string::npos) << code;
}

TEST_F(SaveFileToolTest, NotesAFileOfAnotherDataVersion) {
    std::string error;
    ASSERT_TRUE(SaveFile::Write(m_save, TEST_KEY, {{"DVK", "2019/01/01"}}, error));
    EXPECT_EQ(Run({"dump", m_save}), 0);
    EXPECT_EQ(m_out.str(), "DVK=2019/01/01\n");
    // The note goes to the error stream and the exit code stays 0, so output piped elsewhere holds
    // entries only.
    EXPECT_NE(m_err.str().find("data version"), std::string::npos);
}

}  // namespace
}  // namespace strike::test
