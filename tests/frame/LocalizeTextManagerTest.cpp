/*
 * Checks the text table parser on its own, then the manager that loads one table per language and
 * answers lookups by key. The parser tests hand literal text to the static ParseTable. The manager
 * tests write small tables into a temporary content root, create the manager and step one frame,
 * because its first frame loads the table for the device's language. From there they switch
 * language, either at once or with a load that finishes in a later frame. The last test points the
 * content root at the shipped tables instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/Log.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/scene/SceneFile.h"
#include "frame/LocalizeTextManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempPath.h"

using namespace engine;
using BaseSystem::LocalizeTextManager;

namespace {

struct ParseCase {
    const char* name;
    const char* line;
    const char* key;
    const char* value;
};

class TableParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TableParsing, KeyAndValueFromOneLine) {
    std::map<std::string, std::string, std::less<>> table;
    std::string dup;
    ASSERT_TRUE(LocalizeTextManager::ParseTable(GetParam().line, table, dup));
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.begin()->first, GetParam().key);
    EXPECT_EQ(table.begin()->second, GetParam().value);
}

// Quotes are stripped only at the two ends of a value and are not unescaped as in CSV: both pairs
// around q go, while the doubled quotes around b stay. A carriage return behind the closing quote
// keeps that quote from being the last character, so both remain in the value.
INSTANTIATE_TEST_SUITE_P(
    Lines, TableParsing,
    ::testing::Values(ParseCase{"Plain", "TITLE,Hello", "TITLE", "Hello"},
                      ParseCase{"QuotedComma", "K,\"x,y\"", "K", "x,y"},
                      ParseCase{"DoubleQuotedTwice", "K,\"\"q\"\"", "K", "q"},
                      ParseCase{"InnerDoubledQuotesStay", "K,\"a \"\"b\"\" c\"", "K", "a \"\"b\"\" c"},
                      ParseCase{"LineBreakMarker", "K,\"one<br>two\"", "K", "one\ntwo"},
                      ParseCase{"EmptyValue", "K,", "K", ""},
                      ParseCase{"CarriageReturnStays", "K,\"v\"\r", "K", "v\"\r"},
                      ParseCase{"KeyNotTrimmed", " K ,v", " K ", "v"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableParsingFile, SkipsLinesWithoutCommaKeepsHeaderAndStopsAtDuplicate) {
    std::map<std::string, std::string, std::less<>> table;
    std::string dup;
    // The second "A" ends the parse with false, so C is not read. The entries before it stay in
    // the table, which means that a caller has to discard the table itself when the result is
    // false.
    EXPECT_FALSE(LocalizeTextManager::ParseTable("key,text\nno comma here\n\nA,1\nB,2\nA,3\nC,4\n", table, dup));
    EXPECT_EQ(dup, "A");
    EXPECT_EQ(table.size(), 3u);  // key (the header), A, B
    EXPECT_EQ(table.count("key"), 1u);
    EXPECT_EQ(table.count("C"), 0u);
}

class LocalizeTextManagerTest : public strike::test::EngineFixture {
protected:
    // Writes the tables before any manager exists, since a manager reads them in its first frame.
    // The Japanese table lacks BYE and EMPTY on purpose: a lookup of BYE shows whether a switch
    // replaced the English table.
    void SetUp() override {
        // One folder per test and process: ctest runs the tests of this program in parallel processes.
        m_root = strike::test::TempPath(std::string("localize_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::system(("mkdir -p " + m_root + "/resources/Text").c_str());
        Write("English", "HELLO,Hello\nBYE,\"Good<br>bye\"\nEMPTY,\n");
        Write("Japanese", "HELLO,こんにちは\n");
        SceneFiles::SetContentRoot(m_root);
        m_device = std::make_unique<HeadlessDevice>(*m_engine);
    }
    // Replaces an existing file of that language. The stream is a temporary, so the file is
    // flushed and closed when the statement ends and the next load reads it complete.
    void Write(const std::string& lang, const std::string& text) {
        std::ofstream(m_root + "/resources/Text/TextQMV07_" + lang + ".txt", std::ios::binary) << text;
    }
    // The manager is a single instance, so a test that wants a fresh one destroys the old one and
    // steps a frame before it calls this again.
    LocalizeTextManager* Make() {
        LocalizeTextManager::Create();
        return LocalizeTextManager::Instance();
    }
    std::string m_root;
    std::unique_ptr<HeadlessDevice> m_device;
};

TEST_F(LocalizeTextManagerTest, FirstFrameLoadsDeviceLanguageSynchronously) {
    struct LangCase {
        SystemLanguage device;
        const char* hello;
    };
    // French has no table here, so the manager is expected to fall back to the English one.
    for (LangCase c : {LangCase{SystemLanguage::Japanese, "こんにちは"}, LangCase{SystemLanguage::French, "Hello"}}) {
        m_device->SetLanguage(c.device);
        LocalizeTextManager* m = Make();
        EXPECT_FALSE(m->IsReady());
        Step();
        EXPECT_TRUE(m->IsReady());
        EXPECT_EQ(m->Get("HELLO").value_or("?"), c.hello);
        // Without the removal and a frame for it to take effect, the next round would get this
        // manager again, already loaded with the first language.
        SceneObject::Destroy(m->sceneObject());
        Step();
    }
}

TEST_F(LocalizeTextManagerTest, LookupsAndMissingKeys) {
    LocalizeTextManager* m = Make();
    Step();
    EXPECT_EQ(m->Get("BYE").value_or("?"), "Good\nbye");
    // A key with an empty text is found and gives an empty string; only an absent key gives no
    // value.
    EXPECT_EQ(m->Get("EMPTY").value_or("?"), "");
    EXPECT_FALSE(m->Get("NOPE").has_value());
}

TEST_F(LocalizeTextManagerTest, AsyncLoadCompletesInALaterFrame) {
    m_device->SetLanguage(SystemLanguage::Japanese);  // the first frame's own Setup then does nothing
    LocalizeTextManager* m = Make();
    m->Setup(SystemLanguage::Japanese, true);
    EXPECT_FALSE(m->IsReady());
    EXPECT_TRUE(StepUntil([&] { return m->IsReady(); }, 5));
    EXPECT_EQ(m->Get("HELLO").value_or("?"), "こんにちは");
}

TEST_F(LocalizeTextManagerTest, ASwitchReplacesTheTableAndARefusedTableLeavesTheTextsInUse) {
    LocalizeTextManager* m = Make();
    Step();  // English
    LogCapture log;
    m->Setup(SystemLanguage::Japanese, false);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(m->IsReady());
    EXPECT_EQ(m->Get("HELLO").value_or("?"), "こんにちは");
    EXPECT_FALSE(m->Get("BYE").has_value()) << "the English table is replaced, not merged into";

    // Back to an English table that has a key twice: it is refused whole, the Japanese texts stay.
    Write("English", "HELLO,Hello\nBYE,Bye\nHELLO,Again\n");
    // The manager keeps its old table and stays ready when the new one is refused, so a broken
    // file does not blank texts already in use.
    m->Setup(SystemLanguage::English, false);
    EXPECT_TRUE(log.Contains("\"HELLO\" occurs twice", LogLevel::Error));
    EXPECT_EQ(m->Get("HELLO").value_or("?"), "こんにちは");
    EXPECT_FALSE(m->Get("BYE").has_value());
    EXPECT_TRUE(m->IsReady());

    SceneObject::Destroy(m->sceneObject());
    Step();
    // With the file gone, a new manager has neither a table to load nor older texts to keep, so it
    // stays not ready.
    std::remove((m_root + "/resources/Text/TextQMV07_English.txt").c_str());
    LocalizeTextManager* fresh = Make();
    Step();
    EXPECT_FALSE(fresh->IsReady());
}

TEST_F(LocalizeTextManagerTest, OfOverlappingLoadsTheOneStartedLastIsUsed) {
    LocalizeTextManager* m = Make();
    Step();  // English
    // The Japanese load is still pending when the English one finishes. The frames below give it
    // time to arrive, and its result must then be dropped because a newer request was made.
    m->Setup(SystemLanguage::Japanese, true);   // read in a later frame
    m->Setup(SystemLanguage::English, false);   // read at once
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(m->language(), SystemLanguage::English);
    EXPECT_EQ(m->Get("HELLO").value_or("?"), "Hello");
}

// The shipped tables: after each switch every key of the other language resolves, to this
// language's text (the two tables differ in most of their texts).
TEST_F(LocalizeTextManagerTest, ShippedTablesSwitchBothWaysWithEveryKey) {
    // Overrides the temporary root from SetUp before the manager is created, so its first load
    // already reads a shipped table.
    SceneFiles::SetContentRoot(STRIKE_CONTENT_DIR);
    std::map<SystemLanguage, std::map<std::string, std::string, std::less<>>> tables;
    for (SystemLanguage lang : {SystemLanguage::English, SystemLanguage::Japanese}) {
        std::ifstream in(std::string(STRIKE_CONTENT_DIR) + "/resources/Text/TextQMV07_" + LocalizeTextManager::LanguageName(lang) + ".txt",
                         std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string duplicate;
        ASSERT_TRUE(LocalizeTextManager::ParseTable(text, tables[lang], duplicate)) << duplicate;
        // Guards the loops below, which would pass without checking anything if a table were
        // empty.
        ASSERT_GT(tables[lang].size(), 10u);
    }
    LocalizeTextManager* m = Make();
    Step();  // English, the device's language
    LogCapture log;
    // Starts with Japanese because English is already loaded; that way each of the three rounds is
    // a real change of language.
    for (SystemLanguage lang : {SystemLanguage::Japanese, SystemLanguage::English, SystemLanguage::Japanese}) {
        const SystemLanguage other = lang == SystemLanguage::English ? SystemLanguage::Japanese : SystemLanguage::English;
        m->ChangeLanguage(lang);  // the settings screen's way
        ASSERT_TRUE(m->IsReady());
        ASSERT_EQ(m->language(), lang);
        int translated = 0;
        // Walks the keys of the other language, so a key that only one of the tables has shows up
        // as a failed lookup.
        for (const auto& [key, otherText] : tables[other]) {
            const std::string* text = m->Find(key);
            ASSERT_NE(text, nullptr) << key << " after switching to " << LocalizeTextManager::LanguageName(lang);
            EXPECT_EQ(*text, tables[lang][key]) << key;
            // Adds 1 for each text that differs between the languages. Some may be equal in both,
            // so more than half is asked for, not all.
            translated += *text != otherText;
        }
        EXPECT_GT(translated, static_cast<int>(tables[other].size()) / 2) << "the texts did not change language";
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
