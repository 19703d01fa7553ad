// The debug logging facade with the GAME_DEBUG switch on (the test build) and, through a second
// translation unit compiled without it, the guarantee that calls vanish with their arguments.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "frame/GameDebug.h"

// Defined in the translation unit that undefines GAME_DEBUG before it includes the macros. It
// passes `++n` to four of them and returns n, so 0 means that no argument was evaluated.
int CountArgumentEvaluationsWithoutGameDebug();

namespace {

#if defined(GAME_DEBUG) && GAME_DEBUG

TEST(GameDebug, LevelsReachTheEngineLog) {
    engine::LogCapture capture;
    GAME_DEBUG_LOG("plain info");
    // The macros also take values that are not strings: the integer arrives as "42" and the vector
    // with two decimals per component.
    GAME_DEBUG_LOG_WARNING(42);
    GAME_DEBUG_LOG_ERROR(engine::Vector3(1, 2, 3));
    ASSERT_EQ(capture.lines().size(), 3u);
    EXPECT_EQ(capture.lines()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(capture.lines()[0].text, "plain info");
    EXPECT_EQ(capture.lines()[1].level, engine::LogLevel::Warning);
    EXPECT_EQ(capture.lines()[1].text, "42");
    EXPECT_EQ(capture.lines()[2].level, engine::LogLevel::Error);
    EXPECT_EQ(capture.lines()[2].text, "(1.00, 2.00, 3.00)");
}

TEST(GameDebug, DetailsCarryTheCallersFileFunctionAndLine) {
    engine::LogCapture capture;
    // This must give the line of the macro call directly below; a line put between the two breaks
    // the expected text.
    int line = __LINE__ + 1;
    GAME_DEBUG_DETAILS_LOG("kick");
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, engine::LogLevel::Info);
    // gtest puts the body of a TEST into a method called TestBody, which is the function name the
    // macro picks up here.
    std::string expected = std::string(__FILE__) + "\nMethod:TestBody|Line:" + std::to_string(line) + "|Message:kick";
    EXPECT_EQ(capture.lines()[0].text, expected);
}

TEST(GameDebug, DetailsFormatWithDefaults) {
    EXPECT_EQ(BaseSystem::GameDebug::FormatDetails("", "", "", 0), "\nMethod:|Line:0|Message:");
    EXPECT_EQ(BaseSystem::GameDebug::FormatDetails("m", "f.cpp", "Run", 7), "f.cpp\nMethod:Run|Line:7|Message:m");
}

TEST(GameDebug, ArgumentsAreEvaluatedOnceWithTheSwitch) {
    engine::LogCapture capture;
    int n = 0;
    GAME_DEBUG_LOG(++n);
    GAME_DEBUG_DETAILS_LOG(std::to_string(++n));
    // Two calls with one increment each; a macro that used its argument twice would give more.
    EXPECT_EQ(n, 2);
}

#endif

TEST(GameDebug, WithoutTheSwitchCallsAndArgumentsVanish) {
    engine::LogCapture capture;
    EXPECT_EQ(CountArgumentEvaluationsWithoutGameDebug(), 0);
    EXPECT_TRUE(capture.lines().empty());
}

}  // namespace
