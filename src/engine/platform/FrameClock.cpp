#include "engine/platform/FrameClock.h"

#include <SDL.h>

namespace hound {

RealClock::RealClock()
    : start_(SDL_GetPerformanceCounter()), last_(start_), frequency_(static_cast<double>(SDL_GetPerformanceFrequency())) {}

double RealClock::tick() {
    std::uint64_t t = SDL_GetPerformanceCounter();
    double delta = static_cast<double>(t - last_) / frequency_;
    last_ = t;
    return delta;
}

double RealClock::now() const { return static_cast<double>(SDL_GetPerformanceCounter() - start_) / frequency_; }

double FramePacer::afterPresent(double now) {
    if (trustVsync_) {
        if (lastPresent_ >= 0 && now - lastPresent_ < kTargetSeconds * kFastFraction) {
            if (++fastFrames_ >= kFastFramesToDistrust) trustVsync_ = false;
        } else {
            fastFrames_ = 0;
        }
        lastPresent_ = now;
        if (trustVsync_) return 0;
    }
    // Deadlines advance by whole frames, so short waits do not drift; a frame that ran
    // long starts a new schedule instead of rushing to catch up.
    deadline_ = deadline_ < 0 || now - deadline_ > kTargetSeconds ? now + kTargetSeconds : deadline_ + kTargetSeconds;
    lastPresent_ = now;
    return deadline_ > now ? deadline_ - now : 0;
}

void sleepPrecisely(double seconds) {
    if (seconds <= 0) return;
    std::uint64_t freq = SDL_GetPerformanceFrequency();
    std::uint64_t end = SDL_GetPerformanceCounter() + static_cast<std::uint64_t>(seconds * static_cast<double>(freq));
    // The system's sleep overshoots by up to a couple of milliseconds: sleep short, then spin.
    if (seconds > 0.002) SDL_Delay(static_cast<Uint32>((seconds - 0.002) * 1000));
    while (SDL_GetPerformanceCounter() < end) SDL_Delay(0);
}

}  // namespace hound
