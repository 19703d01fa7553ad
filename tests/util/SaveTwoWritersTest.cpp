// Two processes on one data folder: each save merges with what the other wrote, and a lock held
// by another process delays a save without stopping the game.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/util/SaveStoreFixture.h"

namespace strike::test {
namespace {

enum class Order { OtherSavesFirst, ThisSavesFirst };

class TwoProcessesTest : public SaveStoreTest, public ::testing::WithParamInterface<Order> {};

// Both processes load the same file (the second is forked from the first once its store is
// loaded), each clears another stage, changes a setting and saves; the file ends with both.
TEST_P(TwoProcessesTest, ProgressOfBothSurvivesAndTheSettingSavedLastWins) {
    LocalSaveData::SetMergeRule("progress.", LocalSaveData::MergeRule::Larger);
    WriteFile({{"DVK", "2020/09/07"}, {"progress.unlocked", "1"}, {"settings.sound", "1"}});
    LocalSaveData* store = CreateStore();
    const bool otherFirst = GetParam() == Order::OtherSavesFirst;

    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // The other process: it clears stage 1 with 2 stars (and so unlocks 3 stages).
        char byte = 0;
        if (!otherFirst && ::read(go[0], &byte, 1) != 1) ::_exit(2);
        store->SetString("progress.stars.1", "2");
        store->SetString("progress.unlocked", "3");
        store->SetString("settings.sound", "0");
        store->SetString("settings.language", "en");
        store->Save();
        ::_exit(store->isChanged() ? 1 : 0);
    }
    int status = 0;
    if (otherFirst) {
        ASSERT_EQ(::waitpid(other, &status, 0), other);
    }
    store->SetString("progress.stars.0", "3");
    store->SetString("progress.unlocked", "2");
    store->SetString("settings.language", "ja");
    store->Save();
    if (!otherFirst) {
        ASSERT_EQ(::write(go[1], "x", 1), 1);
        ASSERT_EQ(::waitpid(other, &status, 0), other);
    }
    ::close(go[0]);
    ::close(go[1]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process's save failed";

    const SaveEntries expected{{"DVK", "2020/09/07"},
                               {"progress.stars.0", "3"},
                               {"progress.stars.1", "2"},
                               {"progress.unlocked", "3"},  // the larger wins, whoever saved last
                               {"settings.sound", "0"},     // changed by the other only
                               {"settings.language", otherFirst ? "ja" : "en"}};
    EXPECT_EQ(FileEntries(), expected);
    // This store's next save keeps the other's progress too.
    store->SetString("review.asked", "1");
    store->Save();
    SaveEntries afterNext = expected;
    afterNext.emplace("review.asked", "1");
    EXPECT_EQ(FileEntries(), afterNext);
    EXPECT_EQ(store->entries(), afterNext);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, TwoProcessesTest, ::testing::Values(Order::OtherSavesFirst, Order::ThisSavesFirst),
                         [](const auto& info) {
                             return std::string(info.param == Order::OtherSavesFirst ? "OtherSavesFirst" : "ThisSavesFirst");
                         });

TEST_F(SaveStoreTest, ALockHeldByAnotherProcessDelaysTheSaveWhichIsRetriedLater) {
    LocalSaveData* store = CreateStore();
    // Another open of the lock file holds it, as another process would (flock locks belong to the
    // open file, not to the process).
    const int held = ::open(SaveFile::LockPath(SavePath()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    engine::LogCapture log;
    store->SetString("k", "v");
    store->Save();  // returns after the bounded wait
    EXPECT_TRUE(store->isChanged());
    EXPECT_EQ(FileEntries(), VERSION_ONLY);
    EXPECT_TRUE(log.Contains("held by another writer", engine::LogLevel::Warning));
    m_engine->NotifyQuit();  // a save point while the lock is held returns too
    Step(2 * LocalSaveData::RETRY_FRAMES);
    EXPECT_TRUE(store->isChanged());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "the retries do not repeat the warning";

    ::close(held);
    Step(LocalSaveData::RETRY_FRAMES);
    EXPECT_FALSE(store->isChanged()) << "saved by a retry once the lock was free";
    EXPECT_EQ(FileEntries(), (SaveEntries{{"DVK", "2020/09/07"}, {"k", "v"}}));
}

}  // namespace
}  // namespace strike::test
