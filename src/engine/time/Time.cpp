#include "engine/time/Time.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace hound {

namespace {
// More than this many physics steps in one frame means the frame was very long
// (a debugger stop, a slow load): the rest is carried to the next frames, not lost.
constexpr std::uint32_t kMaxFixedStepsPerFrame = 8;
}

void Time::beginFrame(std::optional<double> seconds) {
    ++frame_;
    double previousReal = realTime_;
    if (seconds) {
        realTime_ += *seconds;
        fixedFrom_ = frame_;
        fixedFromReal_ = realTime_;
    } else {
        realTime_ = fixedFromReal_ + static_cast<double>(frame_ - fixedFrom_) * fixedFrameTime_;
    }
    double previousGame = gameTime_;
    gameTime_ = segmentGameStart_ + (realTime_ - segmentRealStart_) * timeScale_;
    unscaledDeltaTime_ = static_cast<float>(realTime_ - previousReal);
    deltaTime_ = static_cast<float>(gameTime_ - previousGame);
    fixedStepsThisFrame_ = 0;
}

void Time::setTimeScale(float scale) {
    if (scale < 0) scale = 0;
    segmentGameStart_ = gameTime_;
    segmentRealStart_ = realTime_;
    timeScale_ = scale;
}

std::uint64_t Time::fixedStepsDue() const {
    return static_cast<std::uint64_t>(std::floor(gameTime_ / kFixedDeltaTime + kClockEpsilon));
}

bool Time::nextFixedStep() {
    if (fixedSteps_ >= fixedStepsDue() || fixedStepsThisFrame_ >= kMaxFixedStepsPerFrame) {
        inFixedStep_ = false;
        return false;
    }
    ++fixedSteps_;
    ++fixedStepsThisFrame_;
    fixedTime_ = static_cast<double>(fixedSteps_) * kFixedDeltaTime;
    inFixedStep_ = true;
    return true;
}

std::uint32_t Time::fixedStepsLeft() const {
    if (!inFixedStep_) return 0;
    const std::uint64_t due = fixedStepsDue() - fixedSteps_;
    return 1 + static_cast<std::uint32_t>(std::min<std::uint64_t>(due, kMaxFixedStepsPerFrame - fixedStepsThisFrame_));
}

double secondsOf(float seconds) {
    // The shortest decimal that reads back as this float, read as a double.
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, seconds);
    double exact = seconds;
    std::from_chars(text, written.ptr, exact);
    return exact;
}

void Time::reset() {
    double frameTime = fixedFrameTime_;
    *this = Time{};
    fixedFrameTime_ = frameTime;
}

}  // namespace hound
