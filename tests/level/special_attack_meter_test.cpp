// The special-attack button and its meter: usable from the skip button on, and a
// press drains both fillers, snaps them back full and holds both buttons off for
// that time, on the game clock.
#include "LevelTest.h"
#include "engine/ui/Button.h"

namespace hound::test {
namespace {

class Meter : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        play(3);  // both attack buttons
    }
    Image& special() { return component<Image>("HUD/PlayScreen/SpAttackButton/Filler"); }
    Image& bite() { return component<Image>("HUD/PlayScreen/AttackButton/Filler"); }
    Button& specialButton() { return component<Button>("HUD/PlayScreen/SpAttackButton"); }
    Button& biteButton() { return component<Button>("HUD/PlayScreen/AttackButton"); }
    GameObject& indicator() { return object("HUD/PlayScreen/SpIndicator"); }
    void press() { hud().ToggleCanvas(&indicator()); }
    // The meter is running: both buttons off, the indicator up, the flag raised.
    bool running() {
        const bool off = !specialButton().enabled() && !biteButton().enabled();
        const bool on = specialButton().enabled() && biteButton().enabled();
        EXPECT_TRUE(off || on) << "the two buttons go off and on together";
        EXPECT_EQ(indicator().activeSelf(), off);
        EXPECT_EQ(hud().SpAttackbtnPressed, off);
        return off;
    }
};

TEST_F(Meter, the_special_attack_waits_for_the_skip_button_which_also_shows_the_dogs_controls) {
    for (int dog : {0, 1}) {  // the first two dogs: at once
        restart();
        Menu::DogsCounter = dog;
        play(3);
        CrocodileController::instance->hideControlsPlayer();
        wait(3);
        EXPECT_FALSE(specialButton().interactable()) << dog;
        hud().skipbtn();
        EXPECT_TRUE(specialButton().interactable()) << dog;
        EXPECT_TRUE(object("HUD/PlayScreen/Joystick").activeSelf()) << dog;
    }
}

TEST_F(Meter, a_press_drains_both_fillers_at_three_a_second_then_they_snap_back_and_the_buttons_return) {
    CrocodileController::instance->inputTimer = 12;
    press();
    EXPECT_TRUE(running());
    EXPECT_EQ(CrocodileController::instance->inputTimer, 0);
    // The first step is taken at the press, with the last frame's 1/60 s: 0.05 a step.
    EXPECT_FLOAT_EQ(special().fillAmount(), 0.95f);
    EXPECT_FLOAT_EQ(bite().fillAmount(), 0.95f);
    frames(9);
    EXPECT_NEAR(special().fillAmount(), 0.5f, 1e-5f);
    EXPECT_NEAR(bite().fillAmount(), 0.5f, 1e-5f);
    EXPECT_TRUE(running());

    // Drained at frame 20 (1/3 s), full again at frame 25 (the first frame 0.08 s
    // later), the buttons back at frame 32 (a frame and 0.1 s after that): 0.53 s.
    frames(12);
    EXPECT_LE(special().fillAmount(), 1e-6f);
    EXPECT_LE(bite().fillAmount(), 1e-6f);
    EXPECT_TRUE(running());
    frames(4);
    EXPECT_FLOAT_EQ(special().fillAmount(), 1);
    EXPECT_FLOAT_EQ(bite().fillAmount(), 1);
    frames(6);
    EXPECT_TRUE(running());
    frames(1);
    EXPECT_FALSE(running());
}

TEST_F(Meter, while_the_meter_runs_both_buttons_ignore_presses) {
    int presses = 0;
    specialButton().AddListener([&] { ++presses; });
    biteButton().AddListener([&] { ++presses; });
    hud().skipbtn();
    press();
    specialButton().press();
    biteButton().press();
    EXPECT_EQ(presses, 0);
    wait(0.6);
    specialButton().press();
    biteButton().press();
    EXPECT_EQ(presses, 2);
}

TEST_F(Meter, empty_fillers_skip_the_drain_and_are_full_again_after_the_short_rest) {
    special().setFillAmount(0);
    bite().setFillAmount(0);
    press();
    frames(4);  // 0.067 s of the 0.08
    EXPECT_EQ(special().fillAmount(), 0);
    frames(1);
    EXPECT_FLOAT_EQ(special().fillAmount(), 1);
    EXPECT_FLOAT_EQ(bite().fillAmount(), 1);
    EXPECT_TRUE(running());
}

TEST_F(Meter, the_time_scale_stretches_a_run_and_a_pause_holds_it) {
    struct Case {
        float timeScale;
        float fillAfterTenFrames;  // 0.95 at the press, then 3 × scale / 60 a frame
    };
    for (Case c : {Case{0.8f, 0.95f - 10 * 0.04f}, Case{0, 0.95f}}) {
        restart();
        play(3);
        press();
        engine().time.setTimeScale(c.timeScale);
        frames(10);
        EXPECT_NEAR(special().fillAmount(), c.fillAfterTenFrames, 1e-5f) << c.timeScale;
        EXPECT_TRUE(running()) << c.timeScale;
    }
}

}  // namespace
}  // namespace hound::test
