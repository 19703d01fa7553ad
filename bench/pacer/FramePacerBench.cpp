// The frame pacer on the real clock at 60 frames per second: the mean and worst interval, and the
// processor time the wait costs per frame (a busy wait shows as milliseconds, a sleep as almost none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "engine/platform/FramePacer.h"

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_PacedFrames60Hz(benchmark::State& state) {
    constexpr int RATE = 60;
    constexpr double BUDGET = 1.0 / RATE;
    for (auto _ : state) {
        engine::FramePacer pacer;
        pacer.WaitForNextFrame(RATE);  // the first slot began at construction
        constexpr int FRAMES = 240;
        double sum = 0, worst = 0, cpu = 0;
        for (int i = 0; i < FRAMES; ++i) {
            const double before = ThreadCpuSeconds();
            const double interval = pacer.WaitForNextFrame(RATE);
            cpu += ThreadCpuSeconds() - before;
            sum += interval;
            worst = std::max(worst, std::fabs(interval - BUDGET));
        }
        state.counters["mean_interval_ms"] = sum / FRAMES * 1e3;
        state.counters["worst_deviation_ms"] = worst * 1e3;
        state.counters["wait_cpu_ms_per_frame"] = cpu / FRAMES * 1e3;
    }
}
BENCHMARK(BM_PacedFrames60Hz)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
