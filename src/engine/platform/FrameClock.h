#pragma once
#include <cstdint>

namespace hound {

// The real-time clock of the windowed game: SDL's performance counter, read once
// a frame. Headless runs never make one; their clocks are frame counts.
class RealClock {
public:
    RealClock();
    // Seconds since the previous call (since construction the first time).
    double tick();
    // Seconds since construction.
    double now() const;

private:
    std::uint64_t start_, last_;
    double frequency_;
};

// Holds the frame rate at 60 when the display does not pace it. A swap that waits
// for the refresh is trusted until frames keep arriving much faster than the
// target (an off-screen surface, a driver that ignores the request); from then on
// the pacer waits out the rest of each frame itself.
class FramePacer {
public:
    static constexpr double kTargetSeconds = 1.0 / 60;

    explicit FramePacer(bool vsync) : trustVsync_(vsync) {}

    // Called after the frame is presented, with the clock's `now` (seconds).
    // Returns how long to wait before the next frame starts (seconds, 0 for none).
    double afterPresent(double now);
    bool pacing() const { return !trustVsync_; }

private:
    // Frames this much shorter than the target mean the swap did not wait.
    static constexpr double kFastFraction = 0.75;
    static constexpr int kFastFramesToDistrust = 30;

    bool trustVsync_;
    int fastFrames_ = 0;
    double lastPresent_ = -1;
    double deadline_ = -1;
};

// Sleeps for `seconds`, to within a fraction of a millisecond.
void sleepPrecisely(double seconds);

}  // namespace hound
