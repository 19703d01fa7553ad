// Start-up: from launching a process to its first frame shown in a window, for the game and for a
// bare process that only opens an SDL window with a GL ES 3.0 context the way the game does (EGL,
// the same buffers), clears and presents (the floor). Two game runs: to its first frame (the logo)
// and to the first frame of a stage set up (straight into stage 0, as `--stage` starts). Each
// process prints a line once that frame is shown; the time runs from the launch to that line.
// Launches alternate between the bare window and the game, so a change in the machine's load meets
// both. Needs a display (a real one or a virtual frame buffer); prints min, median and max of both
// and the ratio of the medians.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Gl.h"

extern char** environ;

namespace {

constexpr const char* MARK = "first frame shown";

constexpr const char* STAGE_MARK = "first stage frame shown";
std::string g_self;

// The floor: a window, a GL ES 3.0 context over EGL with the game's buffers, one cleared frame
// presented.
int BareWindow() {
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 720, 1280,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 1;
    glClearColor(0.1f, 0.3f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    std::printf("%s\n", MARK);
    std::fflush(stdout);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// Seconds from launch to `mark` on the child's standard output; negative when it never came. A
// child still running once its mark is seen is stopped.
double LaunchToMark(const std::vector<std::string>& args, const char* mark) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    double seconds = -1;
    if (spawned == 0) {
        FILE* in = fdopen(out[0], "r");
        char line[512];
        while (in && std::fgets(line, sizeof line, in))
            if (std::strncmp(line, mark, std::strlen(mark)) == 0) {
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                kill(pid, SIGTERM);
                break;
            }
        if (in) std::fclose(in);
        int status = 0;
        waitpid(pid, &status, 0);
    } else {
        close(out[0]);
    }
    return seconds;
}

struct Spread {
    double min, median, max;
};
Spread Of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// Argument 0: to the game's first frame (the logo); 1: to the first frame of stage 0 set up.
void BM_StartVsBareWindow(benchmark::State& state) {
    const bool toStage = state.range(0) == 1;
    const std::string data = (std::filesystem::temp_directory_path() / "strikeline_startup_bench").string();
    const std::vector<std::string> bare = {g_self, "--bare-window"};
    // STRIKE_BENCH_PROGRAM names another build of the program (to compare two builds side by side).
    const char* program = std::getenv("STRIKE_BENCH_PROGRAM");
    std::vector<std::string> game = {program && *program ? program : STRIKELINE_BINARY, "--content", STRIKE_CONTENT_DIR,
                                     "--data-dir", data, "--mark-first-frame"};
    if (toStage) game.insert(game.end(), {"--stage", "0", "--mute"});
    else game.insert(game.end(), {"--frames", "1"});
    std::vector<double> bareTimes, gameTimes;
    for (auto _ : state) {
        const double b = LaunchToMark(bare, MARK), g = LaunchToMark(game, toStage ? STAGE_MARK : MARK);
        if (b < 0 || g < 0) {
            state.SkipWithError("a process showed no frame (is there a display?)");
            return;
        }
        bareTimes.push_back(b);
        gameTimes.push_back(g);
        state.SetIterationTime(g);
    }
    const Spread b = Of(bareTimes), g = Of(gameTimes);
    state.counters["game_ms"] = g.median * 1e3;
    state.counters["bare_window_ms"] = b.median * 1e3;
    state.counters["ratio"] = g.median / b.median;
    std::printf("start to %s (min/median/max of %zu): game %.1f/%.1f/%.1f ms, bare EGL window %.1f/%.1f/%.1f ms, "
                "ratio of medians %.2fx\n",
                toStage ? "the first frame of a stage" : "the first frame", gameTimes.size(), g.min * 1e3, g.median * 1e3,
                g.max * 1e3, b.min * 1e3, b.median * 1e3, b.max * 1e3, g.median / b.median);
}
BENCHMARK(BM_StartVsBareWindow)->ArgName("toStage")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) return BareWindow();
    g_self = std::filesystem::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
