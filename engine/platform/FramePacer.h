// FramePacer: holds frames to a fixed rate by sleeping until each frame's slot ends.
//
// Slots are laid end to end (each ends one budget after the previous one), so a frame that ends a
// little late is made up by the next and the rate holds on average; a frame later than a whole
// slot starts the count afresh instead of rushing frames to catch up. The wait is a sleep; only
// the last SPIN_MARGIN seconds, shorter than a sleep's usual overshoot, are spent polling.
#pragma once

namespace engine {

class FramePacer {
public:
    /// Seconds on a monotonic clock and a sleep of at least the given seconds; the default is the
    /// steady clock and the thread's sleep.
    class TimeSource {
    public:
        virtual ~TimeSource() = default;
        virtual double Now() = 0;
        virtual void Sleep(double seconds) = 0;
    };

    static constexpr double SPIN_MARGIN = 0.0002;  ///< seconds polled before a slot ends

    /// Starts the first slot now. `time` must outlive the pacer (nullptr: the real clock).
    explicit FramePacer(TimeSource* time = nullptr);

    /// Waits for the current slot to end at `rate` frames per second (no wait when rate <= 0) and
    /// returns the real seconds since the previous return (or since construction).
    double WaitForNextFrame(int rate);
    /// Starts a fresh slot now (after a set-up whose time is not a frame's).
    void Restart();

private:
    TimeSource& m_time;
    double m_slotEnd;     // when the last slot ended
    double m_lastReturn;  // when WaitForNextFrame last returned
};

}  // namespace engine
