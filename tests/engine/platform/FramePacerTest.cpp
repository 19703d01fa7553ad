// The frame pacer on a simulated clock: the rate holds on average whatever sleeps overshoot and
// however the frames' work varies, the wait is slept rather than polled, and a stall does not
// make the following frames rush.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/platform/FramePacer.h"

using engine::FramePacer;

namespace {

// Sleeps last `overshoot` seconds longer than asked; each reading of the clock costs a microsecond.
class SimulatedTime : public FramePacer::TimeSource {
public:
    explicit SimulatedTime(double overshoot) : m_overshoot(overshoot) {}
    double Now() override { return m_now += POLL_COST; }
    void Sleep(double seconds) override {
        m_now += seconds + m_overshoot;
        slept += seconds + m_overshoot;
    }
    void Work(double seconds) { m_now += seconds; }
    double now() const { return m_now; }

    static constexpr double POLL_COST = 1e-6;
    double slept = 0;

private:
    double m_overshoot;
    double m_now = 100.0;
};

constexpr int RATE = 60;
constexpr double BUDGET = 1.0 / RATE;

TEST(FramePacer, HoldsTheRateOnAverageAndSleepsTheWait) {
    struct Case {
        const char* name;
        double overshoot;
        std::vector<double> work;  // seconds of work per frame, repeated
    } cases[] = {
        {"exact sleeps", 0.0, {0.005}},
        {"sleeps a twentieth of a millisecond long", 0.00005, {0.005}},
        {"coarse sleeps, half a millisecond long", 0.0005, {0.002, 0.010}},
        {"every other frame over its slot", 0.0001, {0.004, 0.020}},
    };
    for (const Case& c : cases) {
        SimulatedTime time(c.overshoot);
        FramePacer pacer(&time);
        const double start = time.now();
        constexpr int FRAMES = 600;
        double waited = 0, intervals = 0;
        for (int i = 0; i < FRAMES; ++i) {
            time.Work(c.work[static_cast<size_t>(i) % c.work.size()]);
            const double before = time.now();
            intervals += pacer.WaitForNextFrame(RATE);
            waited += time.now() - before;
        }
        const double elapsed = time.now() - start;
        // Off by no more than the last frame's own lateness: an overshoot, a frame over its slot.
        double longest = 0;
        for (double w : c.work) longest = std::max(longest, w);
        const double lastLateness = c.overshoot + std::max(0.0, longest - BUDGET);
        EXPECT_NEAR(elapsed, FRAMES * BUDGET, 0.0001 + lastLateness) << c.name << ": the rate drifted";
        EXPECT_NEAR(intervals, elapsed, 1e-3) << c.name << ": the intervals do not add up to the time that passed";
        const double polledPerFrame = (waited - time.slept) / FRAMES;
        EXPECT_LE(polledPerFrame, FramePacer::SPIN_MARGIN + 5 * SimulatedTime::POLL_COST)
            << c.name << ": the wait was polled, not slept";
    }
}

TEST(FramePacer, AStallIsNotMadeUpByRushedFrames) {
    SimulatedTime time(0.0001);
    FramePacer pacer(&time);
    for (int i = 0; i < 10; ++i) {
        time.Work(0.004);
        pacer.WaitForNextFrame(RATE);
    }
    time.Work(0.25);  // a load
    EXPECT_GT(pacer.WaitForNextFrame(RATE), 0.25);
    for (int i = 0; i < 5; ++i) {
        time.Work(0.004);
        EXPECT_GE(pacer.WaitForNextFrame(RATE), BUDGET - 1e-4) << "frame " << i << " after the stall";
    }
}

TEST(FramePacer, NoRateMeansNoWait) {
    SimulatedTime time(0.001);
    FramePacer pacer(&time);
    time.Work(0.003);
    EXPECT_NEAR(pacer.WaitForNextFrame(0), 0.003, 1e-5);
    EXPECT_EQ(time.slept, 0.0);
}

}  // namespace
