#pragma once
#include <cstdint>
#include <optional>

namespace hound {

// The two clocks of the game. Real time runs on through pauses and slow motion;
// game time is scaled by the time scale. With a fixed frame time (headless runs)
// both are exact products of frame counts, never running sums, so a run repeats
// exactly: 300 frames of 1/60 s are 5 s. A frame given its own length (the
// windowed game's measured frames, a replay of them) adds that length, and the
// fixed frames after it count on from there; a replay that adds the same lengths
// in the same order comes to the same clocks, bit for bit.
class Time {
public:
    static constexpr double kFixedDeltaTime = 0.02;  // seconds of game time per physics step

    // Headless: every frame lasts `seconds` of real time.
    void setFixedFrameTime(double seconds) { fixedFrameTime_ = seconds; }
    double fixedFrameTime() const { return fixedFrameTime_; }

    // Start of a frame that lasts `seconds` of real time; without, the fixed frame
    // time (nothing, when there is none).
    void beginFrame(std::optional<double> seconds = std::nullopt);

    // Frame state, as the game reads it.
    float deltaTime() const { return inFixedStep_ ? static_cast<float>(kFixedDeltaTime) : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return inFixedStep_ ? fixedTime_ : gameTime_; }
    double gameTime() const { return gameTime_; }
    double realTime() const { return realTime_; }
    std::uint64_t frameCount() const { return frame_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale);
    float fixedDeltaTime() const { return static_cast<float>(kFixedDeltaTime); }

    // The frame's fixed steps: how many are due for the game time passed so far.
    bool nextFixedStep();
    void endFixedSteps() { inFixedStep_ = false; }
    bool inFixedStep() const { return inFixedStep_; }
    // During a fixed step: the steps this frame still takes, this one included.
    std::uint32_t fixedStepsLeft() const;
    std::uint64_t fixedStepCount() const { return fixedSteps_; }

    void reset();

private:
    std::uint64_t fixedStepsDue() const;

    double fixedFrameTime_ = 0;  // 0: real deltas are given to beginFrame
    std::uint64_t frame_ = 0;
    double realTime_ = 0;
    // Fixed frames count from the last frame that was given its own length.
    std::uint64_t fixedFrom_ = 0;
    double fixedFromReal_ = 0;
    double gameTime_ = 0;
    float timeScale_ = 1;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    // Game time is `segmentGameStart_ + (realTime_ - segmentRealStart_) * timeScale_`
    // since the last change of the time scale.
    double segmentGameStart_ = 0;
    double segmentRealStart_ = 0;
    std::uint64_t fixedSteps_ = 0;
    std::uint32_t fixedStepsThisFrame_ = 0;
    double fixedTime_ = 0;
    bool inFixedStep_ = false;
};

// Tolerance of clock comparisons: products of frame counts and frame times carry
// rounding far below a microsecond.
inline constexpr double kClockEpsilon = 1e-9;

// A length of time the game gives as a float (a wait, a delay, seconds) as the
// decimal it was written as: 0.1f is 0.1 s, not 0.100000001 s, whose excess is far
// above kClockEpsilon and would make a wait of 0.1 s last a seventh frame of 1/60 s.
double secondsOf(float seconds);

}  // namespace hound
