/*
 * Checks a save store that keeps a map of text entries and writes it to one encrypted file. Most
 * tests edit the store, trigger a save point and then read the file back from disk, comparing its
 * entries or raw bytes with what isChanged() says. Destroying the store and creating it again on
 * the same path stands for a restart. Edits only mark the store, so the order of edit, save point
 * and file check matters throughout. Later tests spoil a good file in one way per enum value,
 * compare the format with the openssl command line and call the cipher helpers directly.
 */
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/HeadlessDevice.h"
#include "tests/support/EngineFixture.h"
#include "tests/util/SaveStoreFixture.h"
#include "util/LocalSaveData.h"

using KestrelLib::LocalSaveData;
using KestrelLib::SaveEntries;
using KestrelLib::SaveFile;
using KestrelLib::SaveLoadStatus;

namespace strike::test {
namespace {

TEST_F(SaveStoreTest, FirstStartWritesAFileHoldingOnlyTheDataVersionLine) {
    LocalSaveData* store = CreateStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(LocalSaveData::Create(), store) << "a second Create makes no second store";
    EXPECT_EQ(store->sceneObject()->name(), "LocalSaveData");
    EXPECT_EQ(store->filePath(), SavePath());
    EXPECT_TRUE(store->IsFirstOpen());
    EXPECT_FALSE(store->isChanged());

    // The payload is decrypted here directly and not loaded as a map, so that the exact text is
    // checked, including the closing newline that a map would not show.
    std::string iv, payload, text;
    SplitSaveFile(ReadBytes(SavePath()), iv, payload);
    EXPECT_EQ(iv.size(), 16u);
    ASSERT_TRUE(KestrelLib::SaveCrypto::DecryptAesBase64(TEST_KEY, payload, iv, text));
    EXPECT_EQ(text, "DVK=2020/09/07\n");
}

TEST_F(SaveStoreTest, EntriesSurviveASaveAndARestart) {
    LocalSaveData* store = CreateStore();
    store->SetString("name", "Kestrel");
    store->SetString("formula", "a=b=c");  // "=" inside a value must survive
    store->SetString("empty", "");
    store->SetString("text", "ボール 1");
    store->SetInt("level", -42);
    store->SetFloat("ratio", 0.1f);
    store->SetFloat("big", 1234567.8f);
    store->SetString("padded", "  42 ");
    store->SetString("letters", "abc");
    store->SetString("Name", "case matters");
    // Losing focus does the saving. DestroyStore is a save point too, so the isChanged() check
    // before it shows that the focus loss alone wrote the edits.
    m_engine->NotifyFocus(false);
    EXPECT_FALSE(store->isChanged());
    DestroyStore();

    store = CreateStore();
    EXPECT_FALSE(store->IsFirstOpen());
    EXPECT_EQ(store->GetString("name"), "Kestrel");
    EXPECT_EQ(store->GetString("Name"), "case matters");
    EXPECT_EQ(store->GetString("formula"), "a=b=c");
    EXPECT_TRUE(store->HasKey("empty"));
    // A stored empty value counts as present, so the default must not come back for it.
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString("text"), "ボール 1");
    EXPECT_EQ(store->GetInt("level"), -42);
    // Floats are kept as text with few digits: 0.1f becomes "0.1" and not 0.100000001, and
    // 1234567.8f becomes "1234568", so a large float loses its fraction.
    EXPECT_EQ(store->GetString("ratio"), "0.1");
    EXPECT_FLOAT_EQ(store->GetFloat("ratio"), 0.1f);
    EXPECT_EQ(store->GetString("big"), "1234568");
    // Spaces around a number are tolerated when it is read as an int, while text that is no number
    // gives the caller's default, just as an absent key does.
    EXPECT_EQ(store->GetInt("padded", 5), 42);
    EXPECT_EQ(store->GetInt("letters", 5), 5);
    EXPECT_EQ(store->GetInt("absent", 5), 5);
    EXPECT_FLOAT_EQ(store->GetFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("absent", "fallback"), "fallback");
    EXPECT_EQ(store->GetString("DVK"), "2020/09/07");
}

// The values index the NAMES array in SavePointName, so both lists must keep the same order.
enum class SavePoint { FocusLoss, Quit, Destroy, Reset, Explicit };

// Turns the parameter into the last part of the test's name. GoogleTest wants these names unique
// and made of letters, digits or underscores; a new enum value needs its name at the same
// position, or the index runs past the array.
std::string SavePointName(const ::testing::TestParamInfo<SavePoint>& info) {
    static const char* const NAMES[] = {"FocusLoss", "Quit", "Destroy", "Reset", "Explicit"};
    return NAMES[static_cast<int>(info.param)];
}

class SavePointTest : public SaveStoreTest, public ::testing::WithParamInterface<SavePoint> {};

TEST_P(SavePointTest, WritesTheEditsThatOnlyMarkedTheStore) {
    LocalSaveData* store = CreateStore();
    store->SetString("k", "v");
    EXPECT_TRUE(store->isChanged());
    m_engine->NotifyFocus(true);  // regaining focus is no save point
    // The file still has only the version line, which shows that SetString marked the store
    // without writing.
    EXPECT_EQ(FileEntries(), VERSION_ONLY);

    SaveEntries expected{{"DVK", "2020/09/07"}, {"k", "v"}};
    switch (GetParam()) {
        case SavePoint::FocusLoss: m_engine->NotifyFocus(false); break;
        case SavePoint::Quit: m_engine->NotifyQuit(); break;
        case SavePoint::Destroy: DestroyStore(); break;
        // Reset drops the entry "k" and writes at once, so here the file goes back to the version
        // line alone.
        case SavePoint::Reset: store->Reset(); expected = VERSION_ONLY; break;
        case SavePoint::Explicit: store->Save(); break;
    }
    EXPECT_EQ(FileEntries(), expected);
    // After Destroy the store is gone and the local pointer dangles, so it is used only while an
    // instance exists.
    if (LocalSaveData::instance()) {
        EXPECT_FALSE(store->isChanged());
    }
}

// The values are listed by hand: one added to the enum but not here would get no test run.
INSTANTIATE_TEST_SUITE_P(All, SavePointTest,
                         ::testing::Values(SavePoint::FocusLoss, SavePoint::Quit, SavePoint::Destroy, SavePoint::Reset,
                                           SavePoint::Explicit),
                         SavePointName);

TEST_F(SaveStoreTest, AnUnchangedStoreWritesNothing) {
    LocalSaveData* store = CreateStore();
    store->SetString("k", "v");
    store->Save();
    const std::string before = ReadBytes(SavePath());
    // Deleting a key that is not there changes nothing and must not mark the store, or the focus
    // loss below would rewrite the file.
    store->DeleteKey("absent");
    EXPECT_FALSE(store->isChanged());
    m_engine->NotifyFocus(false);
    EXPECT_EQ(ReadBytes(SavePath()), before) << "a new IV would show as a different file";

    store->DeleteKey("k");
    EXPECT_TRUE(store->isChanged());
    // DeleteAll removes the DVK entry as well, whereas Reset leaves the version line in place.
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("DVK"));
    EXPECT_TRUE(store->isChanged());
}

TEST_F(SaveStoreTest, AFileOfAnotherDataVersionIsKeptAsideAndTheStoreStartsFresh) {
    // A file with another DVK and a file with no DVK at all are treated alike. The second round
    // also shows that a file kept aside earlier gives way to the newer one.
    for (const SaveEntries& old : {SaveEntries{{"DVK", "2019/01/01"}, {"score", "10"}}, SaveEntries{{"score", "10"}}}) {
        WriteFile(old);
        const std::string original = ReadBytes(SavePath());
        engine::LogCapture log;
        LocalSaveData* store = CreateStore();
        EXPECT_EQ(store->entries(), VERSION_ONLY);
        // A file was found, so this is no first start, even though none of its entries were taken
        // over.
        EXPECT_FALSE(store->IsFirstOpen());
        EXPECT_FALSE(store->isChanged()) << "the fresh file is written at once";
        EXPECT_EQ(FileEntries(), VERSION_ONLY);
        EXPECT_EQ(ReadBytes(SaveFile::OldVersionPath(SavePath())), original) << "the old file is kept whole";
        EXPECT_TRUE(log.Contains("where.bytes.old", engine::LogLevel::Warning)) << "and the log says where";
        // Create returns the existing store while there is one, so the next round needs this one
        // gone before it can load its own file.
        DestroyStore();
    }
}

TEST_F(SaveStoreTest, ACurrentFileIsRewrittenWithANewIvAtTheFirstSavePoint) {
    WriteFile({{"DVK", "2020/09/07"}, {"a", "1"}});
    const std::string original = ReadBytes(SavePath());
    LocalSaveData* store = CreateStore();
    // Loading a good file marks the store although no entry was edited. Creating it leaves the
    // bytes alone; the first save point then writes the same entries under a new IV.
    EXPECT_TRUE(store->isChanged());
    EXPECT_EQ(ReadBytes(SavePath()), original);
    m_engine->NotifyFocus(false);
    const std::string rewritten = ReadBytes(SavePath());
    EXPECT_NE(rewritten, original);
    EXPECT_EQ(FileEntries(), (SaveEntries{{"DVK", "2020/09/07"}, {"a", "1"}}));
}

TEST_F(SaveStoreTest, TwoSavesOfTheSameMapDifferAndLoadTheSame) {
    LocalSaveData* store = CreateStore();
    store->SetString("k", "v");
    store->Save();
    const std::string first = ReadBytes(SavePath());
    // Setting the same value again marks the store for the second save. The map stays equal, so a
    // difference between the two files can come only from the new IV.
    store->SetString("k", "v");
    store->Save();
    const std::string second = ReadBytes(SavePath());
    EXPECT_NE(first, second);
    std::string iv1, iv2, payload1, payload2;
    SplitSaveFile(first, iv1, payload1);
    SplitSaveFile(second, iv2, payload2);
    EXPECT_NE(iv1, iv2);
    SaveEntries a, b;
    // Each saved version is put back in place in turn, so that both are read through the same
    // path.
    WriteBytes(SavePath(), first);
    ASSERT_TRUE(SaveFile::Read(SavePath(), TEST_KEY, a).ok());
    WriteBytes(SavePath(), second);
    ASSERT_TRUE(SaveFile::Read(SavePath(), TEST_KEY, b).ok());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, (SaveEntries{{"DVK", "2020/09/07"}, {"k", "v"}}));
}

TEST_F(SaveStoreTest, KeysAndValuesThatCouldNotBeReadBackAreRefused) {
    LocalSaveData* store = CreateStore();
    engine::LogCapture log;
    using namespace std::string_literals;
    // A key that begins with NUL would begin the decrypted text, whose NULs at the ends are dropped.
    const std::pair<std::string, std::string> refused[] = {{"a=b", "x"}, {"a\nb", "x"}, {"k", "v\nw"}, {"=", ""},
                                                           {"k", "\xFF"}, {"\xC3", "v"}, {"\0\0k"s, "v"},
                                                           {"a\0b"s, "v"}};
    // The text holds one key=value line per entry, cut at the first "=". A key "a=b" with value
    // "x" would come back as key "a" with value "b=x", and a newline would begin another entry.
    // The bytes 0xFF and a lone 0xC3 are not valid UTF-8.
    for (const auto& [key, value] : refused) {
        log.Clear();
        store->SetString(key, value);
        EXPECT_FALSE(store->HasKey(key)) << key;
        EXPECT_FALSE(store->isChanged()) << key;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << key;
    }
    // This comes after the loop because the loop expects HasKey("k") to be false for the refused
    // values of "k".
    store->SetString("k", "old");
    store->SetString("k", "new\nline");
    EXPECT_EQ(store->GetString("k"), "old") << "a refused value leaves the entry as it was";
}

TEST_F(SaveStoreTest, AcceptedKeysAndValuesSurviveAReloadByteForByte) {
    using namespace std::string_literals;
    // An empty key, blanks and control characters other than newline are all storable, and a value
    // may hold a NUL in its middle. The s suffix is needed there, since a plain literal would end
    // at the NUL.
    const SaveEntries odd{{"", "empty key"}, {" ", " "}, {"\x01lead", "\x01"}, {"tab\t", "\t"}, {"cr\r", "\r"},
                          {"\x7F", "v\0inside"s}, {"ü", "ü"}, {"k", ""}};
    LocalSaveData* store = CreateStore();
    for (const auto& [key, value] : odd) store->SetString(key, value);
    // The one extra entry is DVK, which the store adds itself.
    ASSERT_EQ(store->entries().size(), odd.size() + 1) << "every one of these is accepted";
    DestroyStore();
    store = CreateStore();
    SaveEntries expected = odd;
    expected.emplace("DVK", "2020/09/07");
    EXPECT_EQ(store->entries(), expected);
}

TEST(SaveFileText, WhatAFileLoadsSurvivesAWriteAndAReadUnchanged) {
    using namespace std::string_literals;
    TempFolder folder;
    const std::string path = folder.File("where.bytes");
    // A key with NUL, written first in order, would begin the text and lose its NULs on the way back.
    for (const std::string& text : {"DVK=2020/09/07\n\0k=2\n"s, "b=1\n\0\0=x\na\0=y\n"s, "\0lead=1\nk=v\n"s}) {
        std::string iv, payload;
        // The text is encrypted directly, because SetString refuses keys with a NUL and so could
        // not produce such files.
        ASSERT_TRUE(KestrelLib::SaveCrypto::EncryptAesBase64(TEST_KEY, text, iv, payload));
        WriteBytes(path, RawSaveFile(16, iv, static_cast<std::int32_t>(payload.size()), payload));
        SaveEntries loaded, again;
        ASSERT_TRUE(SaveFile::Read(path, TEST_KEY, loaded).ok());
        std::string error;
        ASSERT_TRUE(SaveFile::Write(path, TEST_KEY, loaded, error)) << error;
        ASSERT_TRUE(SaveFile::Read(path, TEST_KEY, again).ok());
        // The comparison is with the first load and not with the original text: a key that cannot
        // be stored need not appear in the map, but whatever did load must come back the same.
        EXPECT_EQ(again, loaded);
        for (const auto& [key, value] : loaded) EXPECT_TRUE(SaveFile::IsStorableKey(key));
    }
}

TEST_F(SaveStoreTest, DeleteFileRemovesTheFileButKeepsTheMap) {
    LocalSaveData* store = CreateStore();
    store->SetString("k", "v");
    LocalSaveData::DeleteFile();
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    // Deleting the file marks the store, so the next save point writes the whole map again. A
    // caller who wants the data gone must clear the entries too.
    EXPECT_TRUE(store->isChanged());
    EXPECT_EQ(store->GetString("k"), "v");
    m_engine->NotifyQuit();
    EXPECT_EQ(FileEntries(), (SaveEntries{{"DVK", "2020/09/07"}, {"k", "v"}}));

    // A folder in the file's place cannot be removed as a file: the failure is logged.
    std::filesystem::remove(SavePath());
    // The inner folder keeps the outer one from being empty, since std::filesystem::remove deletes
    // an empty folder.
    std::filesystem::create_directories(SavePath() + "/inside");
    engine::LogCapture log;
    LocalSaveData::DeleteFile();
    EXPECT_TRUE(log.Contains("LocalSaveData.DeleteFile : ", engine::LogLevel::Error));
    EXPECT_EQ(store->GetString("k"), "v");
}

TEST_F(SaveStoreTest, AnInterruptedOrFailedSaveLeavesTheOldFileWhole) {
    LocalSaveData* store = CreateStore();
    store->SetString("a", "1");
    store->Save();
    const SaveEntries saved{{"DVK", "2020/09/07"}, {"a", "1"}};

    // Interrupted after the temporary file is written, before it replaces the save.
    SaveFile::BeforeCommitHook() = [](const std::string&) { return false; };
    store->SetString("a", "2");
    store->Save();
    EXPECT_TRUE(store->isChanged()) << "the next save point tries again";
    EXPECT_EQ(FileEntries(), saved);
    // The hook is shared by all saves and stays set until it is cleared; left in place, it would
    // stop the saves below as well.
    SaveFile::BeforeCommitHook() = nullptr;

    // The lock file cannot be opened (a folder in its place): nothing is written.
    std::filesystem::remove(SaveFile::LockPath(SavePath()));
    std::filesystem::create_directories(SaveFile::LockPath(SavePath()) + "/blocker");
    m_engine->NotifyFocus(false);
    EXPECT_TRUE(store->isChanged());
    EXPECT_EQ(FileEntries(), saved);
    std::filesystem::remove_all(SaveFile::LockPath(SavePath()));

    // With both obstacles gone, the next save point writes the edit made before the two failures,
    // with no new SetString.
    m_engine->NotifyFocus(false);
    EXPECT_FALSE(store->isChanged());
    EXPECT_EQ(FileEntries(), (SaveEntries{{"DVK", "2020/09/07"}, {"a", "2"}}));
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"where.bytes", "where.bytes.lock"}))
        << "the interrupted save's temporary is removed by the next one";
}

TEST_F(SaveStoreTest, LeftoverTemporariesAreNeverWrittenThroughAndAreRemoved) {
    const std::string victim = m_folder.File("victim.txt");
    WriteBytes(victim, "precious");
    // The first start writes a file itself, so the leftovers are placed after it and the explicit
    // Save below is the one that meets them.
    LocalSaveData* store = CreateStore();
    // Links and files where older or crashed writers left their temporaries.
    std::filesystem::create_symlink(victim, SavePath() + ".tmp");
    std::filesystem::create_symlink(victim, SavePath() + ".tmp.AbC123");
    WriteBytes(SavePath() + ".tmp.zzzzzz", "half a save");
    store->SetString("k", "v");
    store->Save();
    EXPECT_FALSE(store->isChanged());
    // Opening either link for writing would have changed this file.
    EXPECT_EQ(ReadBytes(victim), "precious");
    EXPECT_EQ(FileEntries(), (SaveEntries{{"DVK", "2020/09/07"}, {"k", "v"}}));
    // The links and the half-written file are gone, while the file the links pointed to remains:
    // removal acts on the link and not on its target.
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"victim.txt", "where.bytes", "where.bytes.lock"}));
}

TEST_F(SaveStoreTest, ASymlinkedSaveFileIsNeitherFollowedNorReplacedSilently) {
    // The link's target holds a good save: the store refuses the link, keeps it aside and starts fresh.
    const std::string elsewhere = m_folder.File("elsewhere.bytes");
    std::string error;
    ASSERT_TRUE(SaveFile::Write(elsewhere, TEST_KEY, {{"DVK", "2020/09/07"}, {"a", "1"}}, error)) << error;
    const std::string target = ReadBytes(elsewhere);
    std::filesystem::create_symlink(elsewhere, SavePath());

    // Writing refuses the link just as reading does, so neither direction reaches the file behind
    // it.
    EXPECT_FALSE(SaveFile::Write(SavePath(), TEST_KEY, VERSION_ONLY, error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    SaveEntries out;
    EXPECT_EQ(SaveFile::Read(SavePath(), TEST_KEY, out).status, SaveLoadStatus::Unreadable);

    engine::LogCapture log;
    LocalSaveData* store = CreateStore();
    EXPECT_EQ(store->entries(), VERSION_ONLY);
    EXPECT_TRUE(log.Contains("symbolic link", engine::LogLevel::Warning));
    store->Save();
    // The link itself was moved to the kept-aside name, still as a link, and an ordinary file now
    // stands in its place.
    EXPECT_TRUE(std::filesystem::is_symlink(SaveFile::BadPath(SavePath())));
    EXPECT_FALSE(std::filesystem::is_symlink(SavePath()));
    EXPECT_EQ(FileEntries(), VERSION_ONLY);
    EXPECT_EQ(ReadBytes(elsewhere), target) << "the link's target is untouched";
}

TEST_F(SaveStoreTest, AnUnreadableFileThatCannotBeKeptAsideIsNotOverwritten) {
    WriteBytes(SavePath(), "damaged beyond reading");
    std::filesystem::create_directories(SaveFile::BadPath(SavePath()) + "/blocker");  // the move fails
    engine::LogCapture log;
    LocalSaveData* store = CreateStore();
    EXPECT_TRUE(log.Contains("cannot keep it aside", engine::LogLevel::Error));
    store->SetString("k", "v");
    store->Save();
    // Saving now would destroy the only copy of the unreadable file, so the store writes nothing
    // and stays marked.
    EXPECT_TRUE(store->isChanged());
    EXPECT_EQ(ReadBytes(SavePath()), "damaged beyond reading");

    std::filesystem::remove_all(SaveFile::BadPath(SavePath()));
    // Keeping the file aside is tried again at each save point. Now the move succeeds first and
    // the write follows, carrying the edit made in the meantime.
    m_engine->NotifyFocus(false);
    EXPECT_FALSE(store->isChanged());
    EXPECT_EQ(ReadBytes(SaveFile::BadPath(SavePath())), "damaged beyond reading");
    EXPECT_EQ(FileEntries(), (SaveEntries{{"DVK", "2020/09/07"}, {"k", "v"}}));
}

TEST(SaveFileWriters, TwoThreadsSavingAtOnceBothSucceedAndLeaveAWholeFile) {
    TempFolder folder;
    const std::string path = folder.File("where.bytes");
    std::atomic<int> failures{0};
    std::string lastError;
    std::mutex errorMutex;
    // A writer that finds the lock held past its bounded wait tries again, as the game does; on a
    // loaded machine one write (with its flushes to disk) can outlast the other's wait.
    auto writer = [&](const std::string& name) {
        for (int i = 0; i < 40; ++i) {
            std::string error;
            bool written = false;
            // A write gets up to 20 attempts and counts as one failure only when all of them fail;
            // the message then comes from the last attempt.
            for (int attempt = 0; attempt < 20 && !written; ++attempt)
                written = SaveFile::Write(path, TEST_KEY, {{"DVK", "2020/09/07"}, {"writer", name}}, error);
            if (!written) {
                ++failures;
                std::lock_guard<std::mutex> guard(errorMutex);
                lastError = error;
            }
        }
    };
    // The lambda holds the locals by reference, so both threads must be joined before those go out
    // of scope. After the joins, lastError can be read without the mutex.
    std::thread a(writer, "a"), b(writer, "b");
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0) << lastError;
    SaveEntries out;
    ASSERT_TRUE(SaveFile::Read(path, TEST_KEY, out).ok());
    // Either thread may have written last. What counts is that the file holds one writer's whole
    // entry and no mixture.
    EXPECT_TRUE(out.at("writer") == "a" || out.at("writer") == "b");
}

TEST_F(SaveStoreTest, WithoutAKeyTheStoreStartsEmptyAndLeavesTheFileAlone) {
    WriteFile({{"DVK", "2020/09/07"}, {"a", "1"}});
    const std::string original = ReadBytes(SavePath());
    SaveKeyScope::SetKey("");
    engine::LogCapture log;
    LocalSaveData* store = CreateStore();
    EXPECT_EQ(store->entries(), VERSION_ONLY);
    m_engine->NotifyFocus(false);
    // The focus loss could not save, so the store stays marked and the bytes on disk stay as they
    // were.
    EXPECT_TRUE(store->isChanged());
    EXPECT_EQ(ReadBytes(SavePath()), original);
    EXPECT_TRUE(log.Contains("no save key is configured", engine::LogLevel::Warning));
    // The log may say that a key is absent but must not quote one.
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(TEST_KEY), std::string::npos);
}

TEST_F(SaveStoreTest, TheEnvironmentVariableOverridesTheSetting) {
    ::setenv(SaveFile::KEY_ENVIRONMENT_VARIABLE, OTHER_KEY.c_str(), 1);
    EXPECT_EQ(SaveFile::ConfiguredKey(), OTHER_KEY);
    CreateStore();
    SaveEntries out;
    EXPECT_TRUE(SaveFile::Read(SavePath(), OTHER_KEY, out).ok());
    // The same file fails with the key from the setting, which shows that the variable's key alone
    // encrypted it.
    EXPECT_EQ(SaveFile::Read(SavePath(), TEST_KEY, out).status, SaveLoadStatus::Undecryptable);
}

TEST(SaveKeySetting, TheProjectFileCarriesASixteenByteKey) {
    SaveKeyScope keys("");
    std::string error;
    ASSERT_TRUE(engine::ProjectSettings::Load(std::string(STRIKE_CONTENT_DIR) + "/project.json", error)) << error;
    const std::string key = SaveFile::ConfiguredKey();
    // CheckKey returns a text describing the problem, so an empty result means that the key is
    // usable.
    EXPECT_TRUE(SaveFile::CheckKey(key).empty()) << "the setting \"saveKey\" must be 16 bytes";
    EXPECT_FALSE(SaveFile::CheckKey("short").empty());
}

// ---- Unreadable files ----

enum class Damage { Short, IvLengthTooLong, IvLengthNegative, PayloadLengthTooLong, BadBase64, Base64WithLineBreak,
                    WrongKey, DamagedCiphertext, IvOfWrongLength, NotWholeBlocks, EmptyPayload, NotUtf8 };

// Splits a good file into its IV and payload, spoils one thing and joins the parts again as IV
// length, IV, payload length, payload. Unless a length is itself the damage, it is recomputed to
// match, so that the reader gets as far as the check meant for that case.
std::string DamagedFile(Damage damage, const std::string& good) {
    std::string iv, payload;
    SplitSaveFile(good, iv, payload);
    const auto len = [](const std::string& s) { return static_cast<std::int32_t>(s.size()); };
    switch (damage) {
        // Three bytes end inside the first length field, which takes four.
        case Damage::Short: return good.substr(0, 3);
        // This length is just below the int32 limit: adding 16 in 32 bits already gives
        // 0x80000000, which is negative, so a bounds check done that way would let it pass.
        case Damage::IvLengthTooLong: return RawSaveFile(0x7FFFFFF0, iv, len(payload), payload);
        // A negative length becomes huge when converted to an unsigned size, so it has to be
        // refused before any such conversion.
        case Damage::IvLengthNegative: return RawSaveFile(-16, iv, len(payload), payload);
        // One byte more than the file holds, the smallest overrun there can be.
        case Damage::PayloadLengthTooLong: return RawSaveFile(16, iv, len(payload) + 1, payload);
        case Damage::BadBase64: payload[5] = '*'; return RawSaveFile(16, iv, len(payload), payload);
        // The newline goes in at index 8 and the character it pushed to index 9 is removed. The
        // length stays a multiple of four, so only the newline itself can make the decoding fail.
        case Damage::Base64WithLineBreak: payload.insert(8, "\n"); payload.erase(9, 1);  // same length
            return RawSaveFile(16, iv, len(payload), payload);
        case Damage::WrongKey: return good;  // the file is fine; the store reads it with another key
        case Damage::DamagedCiphertext: {
            // Flipping the last byte of the second-to-last block flips the last padding byte: the
            // padding check fails whatever the IV.
            KestrelLib::Bytes cipher;
            EXPECT_TRUE(KestrelLib::SaveCrypto::Base64Decode(payload, cipher));
            EXPECT_GE(cipher.size(), 32u);
            // In CBC a flipped ciphertext bit flips the same bit in the next plaintext block. The
            // caller's text is 57 bytes, padded with seven bytes of 7 to 64; index 64 - 17 = 47
            // ends the third block, so the last padding byte turns from 7 to 6 while the bytes
            // before it stay 7.
            cipher[cipher.size() - 17] ^= 0x01;
            payload = KestrelLib::SaveCrypto::Base64Encode(cipher);
            return RawSaveFile(16, iv, len(payload), payload);
        }
        // The length field agrees with the 15 bytes, so the file's layout is sound and only the
        // rule of a 16-byte IV is broken.
        case Damage::IvOfWrongLength: iv.pop_back(); return RawSaveFile(15, iv, len(payload), payload);
        // Twenty bytes are valid base64 but not a multiple of the 16-byte block.
        case Damage::NotWholeBlocks: payload = KestrelLib::SaveCrypto::Base64Encode(KestrelLib::Bytes(20, 7));
            return RawSaveFile(16, iv, len(payload), payload);
        case Damage::EmptyPayload: return RawSaveFile(16, iv, 0, "");
        case Damage::NotUtf8:  // the right key, but the text inside is not UTF-8
            // This replaces both iv and payload with a fresh, correctly encrypted pair; the bytes
            // 0xFF and 0xFE never occur in UTF-8.
            EXPECT_TRUE(KestrelLib::SaveCrypto::EncryptAesBase64(TEST_KEY, "DVK=2020/09/07\nk=\xFF\xFE\n", iv, payload));
            return RawSaveFile(16, iv, len(payload), payload);
    }
    // Each named value returns inside the switch; this line gives the function a result for the
    // compiler, which cannot rule out other values.
    return good;
}

// The names are looked up by enum value, so they must follow the order of Damage.
std::string DamageName(const ::testing::TestParamInfo<Damage>& info) {
    static const char* const NAMES[] = {"Short", "IvLengthTooLong", "IvLengthNegative", "PayloadLengthTooLong",
                                        "BadBase64", "Base64WithLineBreak", "WrongKey", "DamagedCiphertext",
                                        "IvOfWrongLength", "NotWholeBlocks", "EmptyPayload", "NotUtf8"};
    return NAMES[static_cast<int>(info.param)];
}

class UnreadableFileTest : public SaveStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(UnreadableFileTest, LeavesOnlyTheDataVersionAndIsReplacedAtTheNextSavePoint) {
    // The long value makes the ciphertext 64 bytes, since damaging the second-to-last block needs
    // at least two blocks.
    WriteFile({{"DVK", "2020/09/07"}, {"player", "a value long enough for two blocks"}});
    WriteBytes(SavePath(), DamagedFile(GetParam(), ReadBytes(SavePath())));
    // The key changes only after the file was written with the old one, and before anything reads
    // it.
    if (GetParam() == Damage::WrongKey) SaveKeyScope::SetKey(OTHER_KEY);
    SaveEntries direct;
    const auto result = SaveFile::Read(SavePath(), SaveFile::ConfiguredKey(), direct);
    // The kinds of damage fail at different stages, so no particular status is expected, only a
    // failure that leaves the output map empty.
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(direct.empty());

    // An older kept file gives way to the newest unreadable one.
    WriteBytes(SaveFile::BadPath(SavePath()), "an older unreadable file");
    // Taken before CreateStore, which moves the file away.
    const std::string unreadable = ReadBytes(SavePath());

    engine::LogCapture log;
    LocalSaveData* store = CreateStore();
    EXPECT_EQ(store->entries(), VERSION_ONLY);
    EXPECT_FALSE(store->IsFirstOpen());
    // The store is marked so that the next save point puts a readable file in place without an
    // edit.
    EXPECT_TRUE(store->isChanged());
    EXPECT_EQ(ReadBytes(SaveFile::BadPath(SavePath())), unreadable) << "kept aside before anything replaces it";
    // The first focus loss writes the fresh file and the second saves an edit. Neither may move
    // that good file over the one kept aside.
    m_engine->NotifyFocus(false);
    store->SetString("more", "x");
    m_engine->NotifyFocus(false);
    // The configured key is used because the WrongKey case has switched to the other one.
    EXPECT_EQ(FileEntries(SaveFile::ConfiguredKey()), (SaveEntries{{"DVK", "2020/09/07"}, {"more", "x"}}));
    EXPECT_EQ(ReadBytes(SaveFile::BadPath(SavePath())), unreadable) << "later saves leave the kept file alone";
    int mentions = 0;
    for (const auto& line : log.lines()) mentions += line.text.find("where.bytes.bad") != std::string::npos;
    EXPECT_EQ(mentions, 1) << "the log says so once";
}

INSTANTIATE_TEST_SUITE_P(All, UnreadableFileTest,
                         ::testing::Values(Damage::Short, Damage::IvLengthTooLong, Damage::IvLengthNegative,
                                           Damage::PayloadLengthTooLong, Damage::BadBase64, Damage::Base64WithLineBreak,
                                           Damage::WrongKey, Damage::DamagedCiphertext, Damage::IvOfWrongLength,
                                           Damage::NotWholeBlocks, Damage::EmptyPayload, Damage::NotUtf8),
                         DamageName);

// ---- The file against the openssl command line ----

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The bytes are taken as unsigned: with a signed char, a byte such as 0xFB would shift to a
    // negative index. Here it gives 15 and 11, so "fb".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Runs the command through the shell and collects its standard output as raw bytes. The result is
// true only if the command could be started and ended with status 0; error output is not captured.
bool RunCommand(const std::string& command, std::string& output) {
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return false;
    char buffer[256];
    size_t n = 0;
    output.clear();
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) output.append(buffer, n);
    // pclose waits for the command to end and returns its status, so it must come after the output
    // has been read to the end.
    return ::pclose(p) == 0;
}

TEST_F(SaveStoreTest, TheFileIsStandardAesCbcAndBase64AsTheOpensslCommandLineSeesIt) {
    if (std::system("command -v openssl > /dev/null 2>&1") != 0) GTEST_SKIP() << "openssl is not installed";
    LocalSaveData* store = CreateStore();
    store->SetString("name", "x=y");
    store->Save();

    std::string iv, payload, plain;
    SplitSaveFile(ReadBytes(SavePath()), iv, payload);
    WriteBytes(m_folder.File("payload.b64"), payload);
    // -K and -iv take the raw key and IV as hex, so openssl derives nothing from a password. -A
    // makes it treat the base64 as one line, as the save file holds it.
    const std::string args = " -aes-128-cbc -K " + Hex(TEST_KEY) + " -iv " + Hex(iv) + " -base64 -A";
    ASSERT_TRUE(RunCommand("openssl enc -d" + args + " -in " + m_folder.File("payload.b64"), plain));
    EXPECT_EQ(plain, "DVK=2020/09/07\nname=x=y\n");

    // And the other way: a file put together from the command line's ciphertext loads.
    WriteBytes(m_folder.File("plain.txt"), "DVK=2020/09/07\nfrom=openssl\n");
    std::string encrypted;
    ASSERT_TRUE(RunCommand("openssl enc -e" + args + " -in " + m_folder.File("plain.txt"), encrypted));
    while (!encrypted.empty() && encrypted.back() == '\n') encrypted.pop_back();
    // The loop above drops trailing newlines because Base64Decode refuses line breaks; the length
    // written here must count only the base64 characters that remain.
    WriteBytes(SavePath(), RawSaveFile(16, iv, static_cast<std::int32_t>(encrypted.size()), encrypted));
    EXPECT_EQ(FileEntries(), (SaveEntries{{"DVK", "2020/09/07"}, {"from", "openssl"}}));
}

// ---- Ciphers ----

TEST(SaveCryptoTest, Base64MatchesTheStandardVectors) {
    // The last pair covers the two characters that are neither letters nor digits: 0xFB 0xFF
    // splits into the six-bit values 62, 63 and 60, which are "+", "/" and "8".
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"},
        {"\xFB\xFF", "+/8="}};
    for (const auto& [plain, encoded] : vectors) {
        const KestrelLib::Bytes bytes(plain.begin(), plain.end());
        EXPECT_EQ(KestrelLib::SaveCrypto::Base64Encode(bytes), encoded);
        KestrelLib::Bytes decoded;
        ASSERT_TRUE(KestrelLib::SaveCrypto::Base64Decode(encoded, decoded)) << encoded;
        EXPECT_EQ(decoded, bytes) << encoded;
    }
    // Decoding is strict. It refuses a length that is no multiple of four, "Z===" whose six bits
    // make no whole byte, white space at either end, data after padding, and "-" from the URL-safe
    // alphabet.
    KestrelLib::Bytes out;
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v\n", " Zm9v", "Zm=v", "Zm9-"})
        EXPECT_FALSE(KestrelLib::SaveCrypto::Base64Decode(bad, out)) << bad;
}

TEST(SaveCryptoTest, DecryptionFillsTheWholeBufferButTheTextHasNoTrailingNul) {
    std::string iv, base64;
    ASSERT_TRUE(KestrelLib::SaveCrypto::EncryptAesBase64(TEST_KEY, "DVK=2020/09/07\n", iv, base64));
    KestrelLib::Bytes cipher, plain;
    ASSERT_TRUE(KestrelLib::SaveCrypto::Base64Decode(base64, cipher));
    // The 15 bytes of text and one byte of padding fill exactly one block.
    ASSERT_EQ(cipher.size(), 16u);
    ASSERT_TRUE(KestrelLib::SaveCrypto::DecryptAes(TEST_KEY, cipher, iv, plain));
    ASSERT_EQ(plain.size(), 16u);
    // DecryptAes keeps the buffer at the ciphertext's size and leaves a zero where the padding
    // was, so its callers must not take the size as the text's length. DecryptAesBase64 drops that
    // zero.
    EXPECT_EQ(plain[15], 0);
    std::string text;
    ASSERT_TRUE(KestrelLib::SaveCrypto::DecryptAesBase64(TEST_KEY, base64, iv, text));
    EXPECT_EQ(text, "DVK=2020/09/07\n");
    // An IV or a key of the wrong length is refused with false and is not padded or cut to fit.
    EXPECT_FALSE(KestrelLib::SaveCrypto::DecryptAesBase64(TEST_KEY, base64, iv.substr(0, 15), text));
    EXPECT_FALSE(KestrelLib::SaveCrypto::EncryptAesBase64("short key", "x", iv, base64));
}

TEST(SaveCryptoTest, PasswordsDrawFromTheWholeAlphabet) {
    // Collects the characters over all 200 passwords. If the draw could not reach the first or
    // last letter of the alphabet, the set would end up smaller than the alphabet.
    std::set<char> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string p = KestrelLib::SaveCrypto::CreatePassword(LocalSaveData::EncryptPasswordCount);
        ASSERT_EQ(p.size(), 16u);
        for (char c : p) {
            ASSERT_NE(LocalSaveData::PasswordChars.find(c), std::string_view::npos) << c;
            seen.insert(c);
        }
    }
    // 3200 draws miss one of 62 letters with a chance of about 62 * e^-51.
    EXPECT_EQ(seen.size(), static_cast<size_t>(LocalSaveData::PasswordCharsLength));
}

}  // namespace
}  // namespace strike::test
