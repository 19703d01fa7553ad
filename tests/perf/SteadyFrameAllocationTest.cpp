// Steady frames of the shipped game allocate nothing on the heap. Each shipped stage below is
// played by the autoplayer headless (the app's subsystem stack, no GL) through several attempts:
// aims, kicks, flights, receives, goals or lost attempts and the level reports they make. Every
// frame's allocations on the game thread are counted at malloc.
//
// Left out, because they allocate by nature: the first attempt (it warms the task-frame pools
// and lists to their working size), a few frames after each scene load (a retry, the next stage),
// and frames that create scene objects (copies of effect templates); the last are counted and
// shown, and the test names them when they appear.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define STRIKE_HAVE_BACKTRACE 1
#endif

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/scene/SceneManager.h"
#include "frame/InitializeSystem.h"
#include "game/ball/Ball.h"
#include "game/characters/CharacterBase.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/StageLoader.h"
#include "runtime/AllTypes.h"
#include "runtime/AutoPlayer.h"
#include "tests/support/TempPath.h"

namespace {

constexpr int SETTLE_AFTER_LOAD = 5;  // frames after a scene load that may still allocate (bindings)

// The distinct call stacks of the counted frames' allocations, with how often each was seen, to
// name the culprits when the test fails.
constexpr int MAX_RECORDED = 12;
constexpr int STACK_DEPTH = 16;
struct RecordedAllocation {
    std::uint64_t size = 0, times = 0;
    int depth = 0;
    void* stack[STACK_DEPTH] = {};
};
RecordedAllocation g_recorded[MAX_RECORDED];
int g_recordedCount = 0;

void RecordAllocation(std::uint64_t size) {
#ifdef STRIKE_HAVE_BACKTRACE
    void* stack[STACK_DEPTH];
    int depth = backtrace(stack, STACK_DEPTH);
    for (int i = 0; i < g_recordedCount; ++i) {
        RecordedAllocation& r = g_recorded[i];
        if (r.depth == depth && std::equal(stack, stack + depth, r.stack)) {
            ++r.times;
            return;
        }
    }
    if (g_recordedCount >= MAX_RECORDED) return;
    RecordedAllocation& r = g_recorded[g_recordedCount++];
    r.size = size;
    r.times = 1;
    r.depth = depth;
    std::copy(stack, stack + depth, r.stack);
#else
    (void)size;
#endif
}

std::string RecordedStacks() {
    std::string out;
    for (int i = 0; i < g_recordedCount; ++i) {
        out += std::to_string(g_recorded[i].times) + " x allocation of " + std::to_string(g_recorded[i].size) + " bytes:\n";
#ifdef STRIKE_HAVE_BACKTRACE
        char** names = backtrace_symbols(g_recorded[i].stack, g_recorded[i].depth);
        for (int f = 2; names && f < g_recorded[i].depth; ++f) out += std::string("    ") + names[f] + "\n";
        std::free(names);
#endif
    }
    return out;
}

/// The headless app's stack, built by the host as the program builds it (nothing is drawn
/// without a GL context), with the game's persistent objects; level reports go to a data folder.
struct HeadlessGame {
    engine::Host host;

    HeadlessGame(int stage, const std::string& dataFolder) : host(Config(dataFolder)) {
        std::string error;
        EXPECT_TRUE(host.LoadProject(error)) << error;
        EXPECT_TRUE(host.Start(error)) << error;
        BaseSystem::InitializeSystem::ClearStartupSteps();
        BaseSystem::InitializeSystem::AddStartupStep([] { StageLoader::Create(); });
        BaseSystem::InitializeSystem::AddStartupStep([] { GameData::Create(); });
        BaseSystem::InitializeSystem::RuntimeInitializeApplication();
        GameData::instance()->stageNo = stage;
        GameData::instance()->inputMode = strike::AutoPlayer::INPUT_MODE;
        host.scenes().LoadSceneNow("Game", false);
    }
    static engine::HostConfig Config(const std::string& dataFolder) {
        engine::HostConfig config = engine::HostConfig::Program(STRIKE_CONTENT_DIR, engine::HostConfig::Screen::Headless);
        config.dataFolder = dataFolder;
        return config;
    }
};

/// What the counted frames went through, read between frames (outside the count).
struct Seen {
    int receives = 0, goals = 0, lostAttempts = 0, reports = 0;
    const void* holder = nullptr;
    bool goal = false, over = false;

    void Observe(bool counted) {
        GameManager* gm = GameManager::instance();
        Ball* ball = gm ? gm->ball() : nullptr;
        if (!gm || !ball) return;
        BallHolder* receiver = ball->receiveChara();
        bool received = receiver && receiver != holder && receiver->type() == CharaType::Player;
        bool scored = gm->isGoal() && !goal, lost = gm->isGameOver() && !over;
        holder = receiver;
        goal = gm->isGoal();
        over = gm->isGameOver();
        if (!counted) return;
        receives += received;
        goals += scored;
        lostAttempts += lost;
    }
};

struct StageCase {
    int stage;
    int frames;
    // What the counted frames must have gone through, or they prove nothing about those moments.
    int minTurns, minReceives, minDecided;
};

class SteadyFrameAllocations : public ::testing::TestWithParam<StageCase> {
protected:
    static void SetUpTestSuite() {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        strike::RegisterAllTypes();
    }
    void SetUp() override {
#if defined(STRIKE_SANITIZED_BUILD) || defined(GAME_DEBUG)
        // The sanitizer build gives every task frame its own checked allocation and the debug
        // build formats log text: both allocate on purpose. The optimised build runs this test.
        GTEST_SKIP() << "counts allocations in the optimised build only";
#endif
    }
};

TEST_P(SteadyFrameAllocations, NoFrameOfPlayAllocates) {
    const StageCase& c = GetParam();
    // Level reports go where the app sends them: a file in the data folder.
    std::filesystem::path data = strike::test::TempPath("steady_alloc_" + std::to_string(c.stage));
    HeadlessGame game(c.stage, data.string());
    engine::DesktopAnalytics& analytics = game.host.analytics();
    engine::HeadlessDevice& device = *game.host.headless();
    engine::SceneManager& scenes = game.host.scenes();
    strike::AutoPlayer player;
    // Its own aiming, not the stored solutions: those clear every stage at once and move on to
    // stages not yet warmed, where this test wants many attempts of one stage.
    player.SetUseSolutions(false);
    int loadsAtFirstDecision = -1;  // the scene loads when the first attempt was decided
    Seen seen;
    std::vector<int> allocatingFrames, creatingFrames;
    uint64_t allocations = 0;
    int countedFrames = 0, turnsBefore = -1, sinceLoad = 0;
    g_recordedCount = 0;
    for (int frame = 1; frame <= c.frames; ++frame) {
        int loads = scenes.loadCount();
        if (loadsAtFirstDecision < 0 && (seen.goal || seen.over)) loadsAtFirstDecision = loads;
        bool counted = loadsAtFirstDecision >= 0 && loads > loadsAtFirstDecision && sinceLoad >= SETTLE_AFTER_LOAD;
        if (counted && turnsBefore < 0) turnsBefore = player.turnsPlayed();
        uint64_t created = game.host.engine().objectsCreated();
        // A frame that creates objects is left out; so are the stacks it recorded.
        int recordedBefore = g_recordedCount;
        uint64_t timesBefore[MAX_RECORDED];
        for (int i = 0; i < MAX_RECORDED; ++i) timesBefore[i] = g_recorded[i].times;
        size_t reports = analytics.reports().size();
        if (counted) strike::bench::SetThreadAllocationObserver(RecordAllocation);
        strike::bench::AllocationScope scope;
        player.Update(device);
        game.host.engine().Frame(1.0f / 60.0f);
        uint64_t n = scope.count();
        strike::bench::SetThreadAllocationObserver(nullptr);
        if (scenes.loadCount() != loads) sinceLoad = 0;
        else ++sinceLoad;
        seen.Observe(counted);
        if (!counted) continue;
        seen.reports += static_cast<int>(analytics.reports().size() - reports);
        if (game.host.engine().objectsCreated() != created) {
            creatingFrames.push_back(frame);
            g_recordedCount = recordedBefore;
            for (int i = 0; i < MAX_RECORDED; ++i) g_recorded[i].times = timesBefore[i];
            continue;
        }
        ++countedFrames;
        if (n > 0) {
            allocations += n;
            allocatingFrames.push_back(frame);
        }
    }
    std::string frames;
    for (size_t i = 0; i < allocatingFrames.size() && i < 20; ++i) frames += " " + std::to_string(allocatingFrames[i]);
    EXPECT_EQ(allocations, 0u) << allocatingFrames.size() << " of " << countedFrames << " counted frames of stage " << c.stage
                               << " allocated; the first:" << frames << "\n"
                               << RecordedStacks();
    int turns = player.turnsPlayed() - std::max(turnsBefore, 0);
    EXPECT_GE(turns, c.minTurns);
    EXPECT_GE(seen.receives, c.minReceives);
    EXPECT_GE(seen.goals + seen.lostAttempts, c.minDecided);
    EXPECT_GE(seen.reports, 2 * c.minDecided) << "a start and a finish report per attempt";
    std::printf("stage %d: %d counted frames, %d turns, %d receives, %d goals, %d lost, %d reports; %zu frames created objects\n",
                c.stage, countedFrames, turns, seen.receives, seen.goals, seen.lostAttempts, seen.reports, creatingFrames.size());
}

// Stage 0 reaches goals (receives, the next stage's load); stage 2 loses attempts and retries;
// stage 5 has the most defenders (and its autoplayer loses every attempt there).
INSTANTIATE_TEST_SUITE_P(ShippedStages, SteadyFrameAllocations,
                         ::testing::Values(StageCase{0, 3000, 4, 3, 2}, StageCase{2, 3000, 4, 3, 3}, StageCase{5, 3000, 4, 0, 4}),
                         [](const auto& info) { return "Stage" + std::to_string(info.param.stage); });

// Play itself, on every thread: from the frame of the first press to the frame of the goal, a
// stage's first attempt played from its stored solution (aim, kicks, flights, receives, the shot,
// the goal's effects and both level reports, which the analytics writer thread formats and
// appends to its file) makes no heap allocation anywhere in the process. The autoplayer, which
// stands in for the finger, is not counted: its allocations on the game thread outside the
// frames are taken off the process's count.
class PlayAllocations : public SteadyFrameAllocations {};

TEST_P(PlayAllocations, NothingAllocatesFromTheFirstPressToTheGoal) {
    const StageCase& c = GetParam();
    std::filesystem::path data = strike::test::TempPath("play_alloc_" + std::to_string(c.stage));
    HeadlessGame game(c.stage, data.string());
    engine::DesktopAnalytics& analytics = game.host.analytics();
    engine::HeadlessDevice& device = *game.host.headless();
    strike::AutoPlayer player;
    uint64_t processStart = 0, threadStart = 0, inFrames = 0;
    bool playing = false, scored = false;
    int frames = 0;
    g_recordedCount = 0;
    for (int frame = 1; frame <= c.frames && !scored; ++frame) {
        GameManager* gm = GameManager::instance();
        const bool started = gm && gm->isGameStart();
        player.Update(device);
        if (!started && !playing) {
            // The press arrives in this frame when the stage is waiting for it: count from here.
            processStart = strike::bench::AllocationCount();
            threadStart = strike::bench::ThreadAllocationCount();
            g_recordedCount = 0;  // only the stacks of play are shown
        }
        strike::bench::SetThreadAllocationObserver(RecordAllocation);
        const uint64_t before = strike::bench::ThreadAllocationCount();
        game.host.engine().Frame(1.0f / 60.0f);
        inFrames += strike::bench::ThreadAllocationCount() - before;
        strike::bench::SetThreadAllocationObserver(nullptr);
        gm = GameManager::instance();
        if (!playing && gm && gm->isGameStart()) {
            playing = true;
            inFrames = strike::bench::ThreadAllocationCount() - before;
        }
        if (!playing) continue;
        ++frames;
        scored = gm && gm->isGoal();
    }
    ASSERT_TRUE(playing) << "stage " << c.stage << " never started";
    ASSERT_TRUE(scored) << "stage " << c.stage << "'s solution did not score within " << c.frames << " frames";
    analytics.Flush();  // the writer has formatted and appended both reports
    const uint64_t outsideFrames = strike::bench::ThreadAllocationCount() - threadStart - inFrames;
    const uint64_t allocations = strike::bench::AllocationCount() - processStart - outsideFrames;
    EXPECT_EQ(allocations, 0u) << "stage " << c.stage << ": " << allocations << " allocations in " << frames
                               << " frames of play (game thread in frames: " << inFrames << ")\n"
                               << RecordedStacks();
    EXPECT_EQ(analytics.reports().size(), 2u) << "a start and a finish report";
}

INSTANTIATE_TEST_SUITE_P(ShippedStages, PlayAllocations,
                         ::testing::Values(StageCase{0, 1200, 0, 0, 0}, StageCase{17, 2400, 0, 0, 0}, StageCase{29, 3000, 0, 0, 0}),
                         [](const auto& info) { return "Stage" + std::to_string(info.param.stage); });

}  // namespace
