// How play and a retry grow with the number of defenders: stage 0 of the shipped game with N
// extra defenders from the shipped Defender template, each with a behaviour of the game (standing
// and watching the ball, running to and fro, walking a round of three points, circling, chasing),
// on a grid around the pitch at the same spacing for every count, on the headless game stack (no drawing). The stage file is
// written into a copy of the content folder (links to the shipped files, one stage replaced).
//
// Frame: the defenders moving after the first press; the median frame in wall clock and in
// processor time of the game thread, each also per defender, so linear growth shows as a flat
// per-defender cost. Retry: from the retry's call (fade out, unload, load of pitch and stage, set-up)
// until the new attempt is set up; its whole time, frames and its slowest frame in wall clock and
// in the game thread's processor time (which a busy machine disturbs less), and every frame of
// the first retry in order, which shows the step that holds the slowest one.
//
// BM_DefenderScaling runs 100 and 1000 defenders in alternating rounds and prints the ratio of
// their frame costs, the figure that says whether the frame is linear in defenders (10x the
// defenders at most 11x the cost).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/BenchStack.h"
#include "engine/core/Engine.h"
#include "engine/host/Host.h"
#include "engine/scene/SceneManager.h"
#include "frame/InitializeSystem.h"
#include "game/characters/EnemyManager.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/StageLoader.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

/// A point of the stage's "Points" object, named for the defender that uses it.
json Point(const std::string& name, double x, double z) { return {{"name", name}, {"position", {x, 0, z}}}; }

/// Behaviour k (of five) for a defender at (x, z), with the points it needs added to `points`.
json Behaviour(int k, const std::string& name, double x, double z, json& points) {
    const std::string p = "Points/" + name;
    switch (k % 5) {
        case 0: return {{"type", "Idle"}, {"m_isLookAtBall", true}, {"m_animState", 100}};
        case 1:
            points.push_back(Point(name + "a", x - 0.6, z));
            points.push_back(Point(name + "b", x + 0.6, z));
            return {{"type", "MoveStraight"}, {"m_start", p + "a"}, {"m_end", p + "b"}, {"m_moveTime", 1.3},
                    {"m_startElapsedTime", 0}, {"m_isLookAt", true}, {"m_animState", 10}};
        case 2:
            points.push_back(Point(name + "_0", x, z));
            points.push_back(Point(name + "_1", x + 0.5, z + 0.5));
            points.push_back(Point(name + "_2", x - 0.5, z + 0.5));
            return {{"type", "MoveStraightPositions"},
                    {"m_dataList", {{{"tf", p + "_0"}, {"time", 0.85}}, {{"tf", p + "_1"}, {"time", 0.85}}, {{"tf", p + "_2"}, {"time", 0.85}}}},
                    {"m_startIndex", 0}, {"m_isLookAt", true}, {"m_animState", 10}};
        case 3:
            points.push_back(Point(name + "c", x, z));
            return {{"type", "RotateAround"}, {"m_center", p + "c"}, {"m_radius", 0.5}, {"m_rotateTime", 1.6},
                    {"m_startAngle", 0}, {"m_isClockwise", true}, {"m_isLookAt", true}, {"m_animState", 10}};
        // Chases once the second attacker has the ball, as chasers wait for a later attacker on the
        // shipped stages: until then it stands and watches.
        default: return {{"type", "MoveTowardBall"}, {"m_movePlayerIndex", 1}, {"m_moveSpeed", 4.2}, {"m_slidingDistance", 2.5}};
    }
}

/// A copy of the content folder whose stage 0 has `n` extra defenders; returns its root.
std::string ContentWithDefenders(int n) {
    const fs::path shipped = fs::canonical(strike::bench::ContentDir());
    const fs::path root = fs::temp_directory_path() / ("strikeline_bench_defenders_" + std::to_string(n));
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    for (const fs::directory_entry& e : fs::directory_iterator(shipped))
        if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), root / e.path().filename());
    for (const fs::directory_entry& e : fs::directory_iterator(shipped / "scenes"))
        if (e.path().filename() != "Stage_00.json") fs::create_symlink(e.path(), root / "scenes" / e.path().filename());

    json stage = json::parse(std::ifstream(shipped / "scenes" / "Stage_00.json"));
    json* defenders = nullptr;
    json* points = nullptr;
    for (json& o : stage["objects"]) {
        if (o["name"] == "Points") points = &o["children"];
        if (o["name"] == "EnemyManager")
            for (json& c : o["children"])
                if (c["name"] == "Defenders") defenders = &c["children"];
    }
    // A square grid 2.5 m apart around the pitch's middle, growing with the count, so that every
    // count meets the same crowding (neighbours as far apart, the same overlaps per defender).
    const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))));
    for (int i = 0; i < n && defenders && points; ++i) {
        const double x = 2.5 * ((i % side) - 0.5 * (side - 1));
        const double z = 8.0 + 2.5 * ((i / side) - 0.5 * (side - 1));
        const std::string name = "X" + std::to_string(i);
        defenders->push_back({{"template", "Defender"}, {"name", name}, {"position", {x, 0, z}},
                              {"rotation", {0, 180, 0}}, {"components", {Behaviour(i, name, x, z, *points)}}});
    }
    std::ofstream(root / "scenes" / "Stage_00.json") << stage.dump();
    return root.string();
}

const std::string& Content(int n) {
    static std::map<int, std::string> roots;
    std::string& root = roots[n];
    if (root.empty()) root = ContentWithDefenders(n);
    return root;
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

/// The headless game on the stage with `n` extra defenders, set up and faded in.
struct DefenderGame {
    engine::Host host;
    bool ok = false;

    static engine::HostConfig Config(int n) {
        engine::HostConfig config = engine::HostConfig::Simulation(Content(n));
        config.dataFolder = (fs::temp_directory_path() / "strikeline_bench_defenders_data").string();
        return config;
    }
    explicit DefenderGame(int n) : host(Config(n)) {
        if (!strike::bench::StartHost(host)) return;
        BaseSystem::InitializeSystem::ClearStartupSteps();
        BaseSystem::InitializeSystem::AddStartupStep([] { StageLoader::Create(); });
        BaseSystem::InitializeSystem::AddStartupStep([] { GameData::Create(); });
        BaseSystem::InitializeSystem::RuntimeInitializeApplication();
        GameData::instance()->stageNo = 0;
        GameData::instance()->inputMode = -1;
        host.scenes().LoadSceneNow("Game", false);
        ok = UntilSetUp(nullptr, 600);
        Frames(90);  // the fade-in
        // The stage's own defender and keeper besides the extra ones, or the stage is not this one.
        const EnemyManager* enemies = EnemyManager::instance();
        ok = ok && enemies && enemies->enemyList().size() == static_cast<size_t>(n) + 2;
        if (!ok) std::fprintf(stderr, "the stage with %d extra defenders did not set up with all of them\n", n);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) host.engine().Frame(1.0f / 60.0f);
    }
    /// Runs frames until a game manager other than `before` has its attempt set up (at most
    /// `limit` frames); the wall time of each frame goes to `times` when given.
    bool UntilSetUp(const GameManager* before, int limit, std::vector<double>* times = nullptr, std::vector<double>* cpu = nullptr) {
        for (int i = 0; i < limit; ++i) {
            GameManager* gm = GameManager::instance();
            if (gm && gm != before && gm->isPlayingGame()) return true;
            const double c0 = ThreadCpuSeconds();
            const Clock::time_point t0 = Clock::now();
            host.engine().Frame(1.0f / 60.0f);
            if (times) times->push_back(Seconds(t0, Clock::now()));
            if (cpu) cpu->push_back(ThreadCpuSeconds() - c0);
        }
        return false;
    }
    /// The first press: the defenders start their behaviours.
    void Press() {
        if (GameManager* gm = GameManager::instance()) gm->GameStart();
        Frames(10);
    }
};

/// Wall clock and the game thread's processor time of each frame run through it.
struct FrameTimes {
    std::vector<double> wall, cpu;
    void Frame(DefenderGame& game) {
        const double c0 = ThreadCpuSeconds();
        const Clock::time_point t0 = Clock::now();
        game.host.engine().Frame(1.0f / 60.0f);
        wall.push_back(Seconds(t0, Clock::now()));
        cpu.push_back(ThreadCpuSeconds() - c0);
    }
};

/// False (the benchmark skipped) when the game did not set up.
bool Ready(benchmark::State& state, const DefenderGame& game) {
    if (!game.ok) state.SkipWithError("the stage did not set up");
    return game.ok;
}

void BM_PlayFrame(benchmark::State& state) {
    strike::bench::PrepareContent();
    const int n = static_cast<int>(state.range(0));
    DefenderGame game(n);
    if (!Ready(state, game)) return;
    game.Press();
    FrameTimes times;
    for (auto _ : state) times.Frame(game);
    state.counters["defenders"] = n;
    state.counters["median_ms"] = Median(times.wall) * 1e3;
    state.counters["cpu_ms"] = Median(times.cpu) * 1e3;
    state.counters["cpu_us_per_defender"] = Median(times.cpu) * 1e6 / n;
}
BENCHMARK(BM_PlayFrame)->ArgName("defenders")->Arg(10)->Arg(100)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_Retry(benchmark::State& state) {
    strike::bench::PrepareContent();
    const int n = static_cast<int>(state.range(0));
    DefenderGame game(n);
    if (!Ready(state, game)) return;
    double worst = 0, worstCpu = 0, total = 0;
    size_t frames = 0;
    int retries = 0;
    for (auto _ : state) {
        game.Press();
        std::vector<double> times, cpu;
        GameManager* before = GameManager::instance();
        const Clock::time_point t0 = Clock::now();
        before->Retry();
        if (!game.UntilSetUp(before, 1200, &times, &cpu)) {
            state.SkipWithError("the retry did not set the stage up again");
            return;
        }
        total += Seconds(t0, Clock::now());
        frames += times.size();
        ++retries;
        worst = std::max(worst, *std::max_element(times.begin(), times.end()));
        worstCpu = std::max(worstCpu, *std::max_element(cpu.begin(), cpu.end()));
        if (retries == 1) {  // where the time goes: every frame of the first retry, in order
            std::printf("retry with %d defenders, its frames in ms (wall/processor):", n);
            for (size_t i = 0; i < times.size(); ++i) std::printf(" %.1f/%.1f", times[i] * 1e3, cpu[i] * 1e3);
            std::printf("\n");
        }
        state.SetIterationTime(Seconds(t0, Clock::now()));
        game.Frames(90);  // the fade-in before the next press
    }
    state.counters["defenders"] = n;
    state.counters["retry_ms"] = total / retries * 1e3;
    state.counters["frames"] = static_cast<double>(frames) / retries;
    state.counters["worst_frame_ms"] = worst * 1e3;
    state.counters["worst_frame_cpu_ms"] = worstCpu * 1e3;
}
BENCHMARK(BM_Retry)->ArgName("defenders")->Arg(10)->Arg(100)->Arg(200)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DefenderScaling(benchmark::State& state) {
    strike::bench::PrepareContent();
    constexpr int ROUNDS = 3, FRAMES = 300;
    std::vector<double> small, large, smallCpu, largeCpu;
    for (auto _ : state) {
        for (int round = 0; round < ROUNDS; ++round)
            for (int n : {100, 1000}) {
                DefenderGame game(n);
                if (!Ready(state, game)) return;
                game.Press();
                FrameTimes times;
                for (int i = 0; i < FRAMES; ++i) times.Frame(game);
                (n == 100 ? small : large).push_back(Median(times.wall));
                (n == 100 ? smallCpu : largeCpu).push_back(Median(times.cpu));
            }
    }
    const double wall = Median(large) / Median(small), cpu = Median(largeCpu) / Median(smallCpu);
    state.counters["wall_1000_vs_100"] = wall;
    state.counters["cpu_1000_vs_100"] = cpu;
    std::printf("frame with 1000 defenders vs 100 (medians of %d rounds): wall %.3f / %.3f ms = %.2fx, processor %.3f / %.3f ms = %.2fx\n",
                ROUNDS, Median(large) * 1e3, Median(small) * 1e3, wall, Median(largeCpu) * 1e3, Median(smallCpu) * 1e3, cpu);
}
BENCHMARK(BM_DefenderScaling)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
