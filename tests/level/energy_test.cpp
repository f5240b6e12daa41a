// The energy drain: a step a frame once started, the bar's colour, and the
// failure when the bar runs empty.
#include <cmath>

#include "LevelTest.h"

namespace hound::test {
namespace {

class Energy : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        play(1);
    }
    const Color& colour() { return energy().color; }
};

TEST_F(Energy, nothing_drains_until_the_drain_is_switched_on_then_a_step_goes_every_frame) {
    EXPECT_EQ(timer::instance.get(), &drain());
    energy().setFillAmount(0.5f);
    frames(60);
    EXPECT_FLOAT_EQ(energy().fillAmount(), 0.5f);

    drain().starttimer = true;
    float expected = 0.5f;
    for (int i = 0; i < 30; ++i) expected -= 1e-4f;
    engine().time.setTimeScale(0.25f);  // a step per frame, whatever the time scale
    frames(30);
    EXPECT_FLOAT_EQ(energy().fillAmount(), expected);
}

TEST_F(Energy, the_bar_is_filled_two_seconds_into_the_level_even_while_it_drains) {
    drain().starttimer = true;
    energy().setFillAmount(0.4f);
    wait(1.9);
    EXPECT_LT(energy().fillAmount(), 0.4f);
    wait(0.2);
    EXPECT_GT(energy().fillAmount(), 0.998f);
}

TEST_F(Energy, the_bar_turns_red_at_a_third_compared_in_double_precision) {
    wait(2.1);  // after the opening's fill
    drain().starttimer = true;
    // A bar that one drained step brings exactly to the single-precision 0.3, which
    // lies a little above the double 0.3.
    float before = 0.3f + 1e-4f;
    while (before - 1e-4f > 0.3f) before = std::nextafter(before, 0.0f);
    while (before - 1e-4f < 0.3f) before = std::nextafter(before, 1.0f);
    ASSERT_EQ(before - 1e-4f, 0.3f);

    energy().setFillAmount(before);
    frames(1);
    EXPECT_EQ(energy().fillAmount(), 0.3f);
    EXPECT_EQ(colour(), Color::white());
    // Held there, the bar stays white while the director's warning, compared in
    // single precision, already shows.
    drain().starttimer = false;
    frames(1);
    EXPECT_TRUE(active("HUD/PlayScreen/Hunger"));
    EXPECT_EQ(colour(), Color::white());
    drain().starttimer = true;
    frames(1);
    EXPECT_EQ(colour(), Color::red());

    // Eating brings it back above a third: white again at the next drained frame.
    energy().setFillAmount(0.5f);
    frames(1);
    EXPECT_EQ(colour(), Color::white());
}

TEST_F(Energy, from_half_a_bar_the_warning_and_the_red_come_after_about_two_thousand_frames) {
    wait(2.1);
    energy().setFillAmount(0.5f);
    drain().starttimer = true;
    frames(1990);
    EXPECT_EQ(colour(), Color::white());
    EXPECT_FALSE(active("HUD/PlayScreen/Hunger"));
    frames(20);
    EXPECT_EQ(colour(), Color::red());
    EXPECT_TRUE(active("HUD/PlayScreen/Hunger"));
}

TEST_F(Energy, an_empty_bar_stops_the_dog_and_fails_the_level_once) {
    wait(2.1);
    Joystick& stick = component<Joystick>("HUD/PlayScreen/Joystick");
    stick.holdAt({0.7f, 0.2f});
    energy().setFillAmount(1.5e-4f);
    drain().starttimer = true;
    frames(1);
    EXPECT_FALSE(active("HUD/Failed"));
    frames(1);
    EXPECT_FLOAT_EQ(energy().fillAmount(), 0);
    EXPECT_TRUE(active("HUD/Failed"));
    EXPECT_EQ(text("HUD/Failed/Score"), "0");
    EXPECT_FALSE(active("HUD/PlayScreen/Joystick"));
    EXPECT_EQ(stick.Direction(), Vec2(0, 0));
    EXPECT_FALSE(drain().starttimer);
    EXPECT_FLOAT_EQ(timeScale(), 0);
    frames(10);
    EXPECT_THAT(events(), ::testing::ElementsAre("Level_Started_1", "Level_Failed1"));
}

}  // namespace
}  // namespace hound::test
