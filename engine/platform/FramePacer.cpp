/*
 * Paces frames against a clock that can be replaced, sleeping through most of a slot and polling
 * the clock for the rest. The end of the last slot and the time of the last return are kept apart,
 * so the schedule stays even while the returned interval is the time that really passed.
 */
#include "engine/platform/FramePacer.h"

#include <chrono>
#include <thread>

namespace engine {
namespace {

class SteadyTime : public FramePacer::TimeSource {
public:
    double Now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void Sleep(double seconds) override { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
};

FramePacer::TimeSource& RealTime() {
    static SteadyTime time;
    return time;
}

}  // namespace

FramePacer::FramePacer(TimeSource* time) : m_time(time ? *time : RealTime()) { Restart(); }

void FramePacer::Restart() { m_slotEnd = m_lastReturn = m_time.Now(); }

double FramePacer::WaitForNextFrame(int rate) {
    double now = m_time.Now();
    if (rate > 0) {
        const double budget = 1.0 / rate;
        // At rate 50 the budget is 0.02 s. With the last slot ending at 1.00, arriving at 1.015
        // waits until 1.02; arriving at 1.03 returns at once and leaves the next slot ending at
        // 1.04; arriving at 1.05 restarts the slots from 1.05.
        double slotEnd = m_slotEnd + budget;
        // More than a whole slot late (a stall, a load): begin again from now.
        if (now > slotEnd + budget) slotEnd = now;
        for (double left = slotEnd - now; left > 0; left = slotEnd - now) {
            if (left > SPIN_MARGIN) m_time.Sleep(left - SPIN_MARGIN);
            now = m_time.Now();
        }
        m_slotEnd = slotEnd;
    } else {
        m_slotEnd = now;
    }
    double interval = now - m_lastReturn;
    m_lastReturn = now;
    return interval;
}

}  // namespace engine
