// The two clocks, the time scale and the fixed steps, on their own.
#include <gtest/gtest.h>

#include "engine/time/Time.h"

namespace hound {
namespace {

struct ClockCase {
    int frames;
    double frameTime;
};

class Clocks : public ::testing::TestWithParam<ClockCase> {};

TEST_P(Clocks, real_time_is_the_frame_count_times_the_frame_time) {
    const ClockCase& c = GetParam();
    Time time;
    time.setFixedFrameTime(c.frameTime);
    for (int i = 0; i < c.frames; ++i) time.beginFrame();
    EXPECT_EQ(time.frameCount(), static_cast<std::uint64_t>(c.frames));
    // Exactly the product: a running sum drifts by the rounding of every addition.
    EXPECT_EQ(time.realTime(), static_cast<double>(c.frames) * c.frameTime);
    // No time scale is set here, so game time must equal real time to the last bit.
    EXPECT_EQ(time.gameTime(), time.realTime());
    EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), static_cast<float>(c.frameTime));
}

// 0.1, 0.001 and 1/60 have no exact binary form, so over 1000 or 3600 frames a clock that added
// them up could miss the product.
INSTANTIATE_TEST_SUITE_P(FrameTimes, Clocks,
                         ::testing::Values(ClockCase{1, 1.0 / 60}, ClockCase{300, 1.0 / 60}, ClockCase{3600, 1.0 / 60},
                                           ClockCase{10, 0.1}, ClockCase{1000, 0.001}, ClockCase{77, 1.0 / 30}));

TEST(Clock, three_hundred_frames_of_a_sixtieth_are_five_seconds) {
    Time time;
    time.setFixedFrameTime(1.0 / 60);
    for (int i = 0; i < 300; ++i) time.beginFrame();
    EXPECT_EQ(time.realTime(), 5.0);
    EXPECT_EQ(time.gameTime(), 5.0);
}

TEST(Clock, game_time_follows_the_time_scale_and_real_time_does_not) {
    Time time;
    time.setFixedFrameTime(0.1);
    for (int i = 0; i < 10; ++i) time.beginFrame();  // 1 s at scale 1
    // A new scale counts only for frames begun after it. Ten frames of 0.1 s at scale 1 give 1.0 s
    // and ten more at 0.5 give 0.5 s, hence 1.5 s of game time against 2.0 s of real time.
    time.setTimeScale(0.5f);
    for (int i = 0; i < 10; ++i) time.beginFrame();  // 1 s at scale 0.5
    EXPECT_DOUBLE_EQ(time.realTime(), 2.0);
    EXPECT_DOUBLE_EQ(time.gameTime(), 1.5);
    EXPECT_FLOAT_EQ(time.deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), 0.1f);

    time.setTimeScale(0);
    for (int i = 0; i < 10; ++i) time.beginFrame();
    EXPECT_DOUBLE_EQ(time.realTime(), 3.0);
    EXPECT_DOUBLE_EQ(time.gameTime(), 1.5);
    EXPECT_EQ(time.deltaTime(), 0.0f);
    EXPECT_EQ(time.timeScale(), 0.0f);

    time.setTimeScale(-2);  // no running backwards
    EXPECT_EQ(time.timeScale(), 0.0f);
    time.setTimeScale(2);
    // Game time stood at 1.5 through the stop. One frame of 0.1 s at scale 2 adds 0.2 s, with no
    // catching up on the real second that passed meanwhile.
    time.beginFrame();
    EXPECT_DOUBLE_EQ(time.gameTime(), 1.7);
}

TEST(Clock, without_a_fixed_frame_time_the_given_deltas_add_up) {
    Time time;
    time.beginFrame(0.25);
    time.beginFrame(0.5);
    EXPECT_DOUBLE_EQ(time.realTime(), 0.75);
    EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), 0.5f);
}

TEST(Clock, frames_of_their_own_length_add_up_and_fixed_frames_count_on_from_the_last) {
    Time time;
    time.setFixedFrameTime(0.1);
    time.beginFrame();  // 0.1
    time.beginFrame();  // 0.2
    // Measured frames, as the windowed game has them: a running sum, addition by addition.
    const double measured[] = {0.016683, 0.0171239, 0.3, 0.0166667};
    double sum = 0.2;
    for (double d : measured) {
        // A length handed to beginFrame wins over the fixed frame time of 0.1, for that frame
        // only.
        time.beginFrame(d);
        sum += d;
        EXPECT_EQ(time.realTime(), sum);
        EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), static_cast<float>(d));
    }
    for (int i = 1; i <= 3; ++i) {
        time.beginFrame();
        EXPECT_EQ(time.realTime(), sum + i * 0.1) << "a product from the last measured frame, not a sum";
    }
    EXPECT_EQ(time.frameCount(), 9u);
    EXPECT_EQ(time.gameTime(), time.realTime());
}

TEST(Clock, a_replay_of_the_measured_lengths_comes_to_the_same_clocks_bit_for_bit) {
    // The window's clock has no fixed frame time; the replay has one and is given
    // each length. Slow motion on the way must not part them either.
    Time window, replay;
    replay.setFixedFrameTime(1.0 / 60);
    double lengths[200];
    // The lengths lie between 0.0123 and about 0.01392 s, below the 0.02 s of a fixed step, so a
    // frame brings one step at most. For i = 20 the length is 0.0123 + 0.0003 + 0.000002 =
    // 0.012602.
    for (int i = 0; i < 200; ++i) lengths[i] = 0.0123 + 0.0001 * (i % 17) + 1e-7 * i;
    for (int i = 0; i < 200; ++i) {
        if (i == 50) {
            window.setTimeScale(0.8f);
            replay.setTimeScale(0.8f);
        }
        window.beginFrame(lengths[i]);
        replay.beginFrame(lengths[i]);
        int a = 0, b = 0;
        while (window.nextFixedStep()) ++a;
        while (replay.nextFixedStep()) ++b;
        window.endFixedSteps();
        replay.endFixedSteps();
        ASSERT_EQ(a, b) << i;
    }
    EXPECT_EQ(window.realTime(), replay.realTime());
    EXPECT_EQ(window.gameTime(), replay.gameTime());
    EXPECT_EQ(window.fixedStepCount(), replay.fixedStepCount());
}

// Runs the frame's steps dry and returns their number. endFixedSteps comes after the loop, and
// from then on the clock reads frame time again.
int stepsThisFrame(Time& time) {
    int n = 0;
    while (time.nextFixedStep()) ++n;
    time.endFixedSteps();
    return n;
}

TEST(FixedStep, one_step_per_fifty_of_a_second_of_game_time) {
    Time time;
    time.setFixedFrameTime(1.0 / 60);
    std::vector<int> steps;
    for (int i = 0; i < 6; ++i) {
        time.beginFrame();
        steps.push_back(stepsThisFrame(time));
    }
    // 1/60, 2/60, ... 6/60 s: steps are due at 0.02, 0.04, 0.06, 0.08, 0.1.
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 1, 1, 1, 1}));
    // The sixth frame ends at 0.1 s, just when the fifth step is due, and that step must still run
    // in it.
    EXPECT_EQ(time.fixedStepCount(), 5u);
}

TEST(FixedStep, a_long_frame_carries_its_steps_over_to_the_next_frames) {
    Time time;
    time.setFixedFrameTime(0.25);  // 12.5 steps a frame
    std::vector<int> steps;
    for (int i = 0; i < 3; ++i) {
        time.beginFrame();
        steps.push_back(stepsThisFrame(time));
    }
    time.setTimeScale(0);  // nothing new falls due: the backlog drains
    for (int i = 0; i < 3; ++i) {
        time.beginFrame();
        steps.push_back(stepsThisFrame(time));
    }
    // At most 8 steps run in a frame. Three frames bring 0.75 s, or 37 whole steps; 24 of them run
    // at once, and the 13 left over drain as 8, 5 and 0.
    EXPECT_EQ(steps, (std::vector<int>{8, 8, 8, 8, 5, 0}));
    EXPECT_EQ(time.fixedStepCount(), 37u);  // 0.75 s of game time
}

TEST(FixedStep, each_step_knows_how_many_of_its_frames_steps_are_left) {
    Time time;
    time.setFixedFrameTime(0.25);  // 12.5 steps a frame, 8 at most in one
    std::vector<std::uint32_t> left;
    for (int i = 0; i < 2; ++i) {
        time.beginFrame();
        left.push_back(time.fixedStepsLeft());  // outside the steps: none
        while (time.nextFixedStep()) left.push_back(time.fixedStepsLeft());
        time.endFixedSteps();
    }
    EXPECT_EQ(left, (std::vector<std::uint32_t>{0, 8, 7, 6, 5, 4, 3, 2, 1, 0, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(FixedStep, inside_a_step_time_reads_the_steps_clock) {
    Time time;
    time.setFixedFrameTime(0.05);
    time.beginFrame();
    // A frame of 0.05 s holds the steps due at 0.02 and 0.04; the remaining 0.01 s is too short
    // for a third. Within a step, time() is the moment that step was due.
    ASSERT_TRUE(time.nextFixedStep());
    EXPECT_DOUBLE_EQ(time.time(), 0.02);
    EXPECT_FLOAT_EQ(time.deltaTime(), 0.02f);
    ASSERT_TRUE(time.nextFixedStep());
    EXPECT_DOUBLE_EQ(time.time(), 0.04);
    EXPECT_FALSE(time.nextFixedStep());
    time.endFixedSteps();
    EXPECT_DOUBLE_EQ(time.time(), 0.05);
    EXPECT_FLOAT_EQ(time.deltaTime(), 0.05f);
}

TEST(Clock, reset_starts_over_with_the_same_frame_time) {
    Time time;
    time.setFixedFrameTime(0.5);
    time.setTimeScale(3);
    time.beginFrame();
    // Frame count, clocks and scale go back to their starting values, while the fixed frame time
    // survives and need not be set again.
    time.reset();
    EXPECT_EQ(time.frameCount(), 0u);
    EXPECT_EQ(time.realTime(), 0.0);
    EXPECT_EQ(time.timeScale(), 1.0f);
    EXPECT_EQ(time.fixedFrameTime(), 0.5);
}

TEST(Clock, float_seconds_read_as_the_decimal_they_were_written_as) {
    const float written[] = {0.1f, 0.3f, 1.0f / 3, 2.5f, 0.0f, 1e-3f, 600.7f};
    const double meant[] = {0.1, 0.3, 0.33333334, 2.5, 0.0, 0.001, 600.7};
    // Plain widening to double would turn 0.1f into 0.10000000149 and 600.7f into 600.7000122.
    // secondsOf has to give the double of the short decimal instead, which is why 1.0f / 3 is
    // expected as 0.33333334.
    for (std::size_t i = 0; i < std::size(written); ++i) EXPECT_EQ(secondsOf(written[i]), meant[i]) << meant[i];
}

}  // namespace
}  // namespace hound
