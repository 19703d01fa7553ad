// The game's progress on disk: a clear is in the save file the moment it is recorded (a process
// killed on the clear screen keeps it), and on a file that another process (a second window,
// another tab) writes too, a stage cleared in both keeps the better clear whichever saves last.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "game/shell/GameProgress.h"
#include "tests/util/SaveStoreFixture.h"

namespace strike::test {
namespace {

constexpr int STAGES = 5;
const std::string STAGE_0_STARS = std::string(GameProgress::KEY_STARS_PREFIX) + "0";

class ProgressOnDisk : public SaveStoreTest {};

TEST_F(ProgressOnDisk, AClearIsInTheFileTheMomentItIsRecorded) {
    WriteFile(VERSION_ONLY);
    CreateStore();
    GameProgress::RecordClear(0, 2, STAGES);
    const SaveEntries file = FileEntries();
    ASSERT_TRUE(file.count(STAGE_0_STARS)) << "the clear is not on disk";
    EXPECT_EQ(file.at(STAGE_0_STARS), "2");
    EXPECT_EQ(file.at(GameProgress::KEY_UNLOCKED), "2");
}

struct Clears {
    const char* name;
    bool otherFirst;  ///< the other process saves before this one
    int thisStars, otherStars;
};
void PrintTo(const Clears& c, std::ostream* os) { *os << c.name; }

class ProgressOfTwoProcesses : public SaveStoreTest, public ::testing::WithParamInterface<Clears> {};

// The second process is forked from the first once its store is loaded; each clears stage 0.
TEST_P(ProgressOfTwoProcesses, KeepTheBetterClearOfAStageWhoeverSavesLast) {
    const Clears c = GetParam();
    WriteFile(VERSION_ONLY);
    CreateStore();
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        char byte = 0;
        if (!c.otherFirst && ::read(go[0], &byte, 1) != 1) ::_exit(2);
        GameProgress::RecordClear(0, c.otherStars, STAGES);
        ::_exit(LocalSaveData::instance()->isChanged() ? 1 : 0);
    }
    int status = 0;
    if (c.otherFirst) {
        ASSERT_EQ(::waitpid(other, &status, 0), other);
    }
    GameProgress::RecordClear(0, c.thisStars, STAGES);
    if (!c.otherFirst) {
        ASSERT_EQ(::write(go[1], "x", 1), 1);
        ASSERT_EQ(::waitpid(other, &status, 0), other);
    }
    ::close(go[0]);
    ::close(go[1]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process's save failed";

    const SaveEntries file = FileEntries();
    ASSERT_TRUE(file.count(STAGE_0_STARS));
    EXPECT_EQ(file.at(STAGE_0_STARS), std::to_string(std::max(c.thisStars, c.otherStars)));
    EXPECT_EQ(file.at(GameProgress::KEY_UNLOCKED), "2");
}

INSTANTIATE_TEST_SUITE_P(Clears, ProgressOfTwoProcesses,
                         ::testing::Values(Clears{"OtherBetterAndFirst", true, 2, 3}, Clears{"OtherBetterAndLast", false, 2, 3},
                                           Clears{"ThisBetterAndLast", true, 3, 1}, Clears{"ThisBetterAndFirst", false, 3, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace strike::test
