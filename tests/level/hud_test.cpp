// The HUD: opening the level, the pause panel, restart, menu and next level, the
// failed and cleared panels with their scores, unlock and bones, and the continue.
#include "LevelTest.h"

namespace hound::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Drives the HUD through its button handlers in a loaded level and checks what follows in the
// panels, time scale, volume, events, ad calls and saved values. A test first sets the saved
// values and static flags that the load will read, then calls play(), which loads the level and
// runs its first frame, and only then presses buttons and lets time pass. restart() begins a new
// run of the game between cases, while values already saved stay in the store. Delays are checked
// with one wait ending just short of them and one ending just past, often with the time scale
// changed to show which clock they follow.
class Hud : public LevelTest {
protected:
    Rigidbody& body(int dog) { return component<Rigidbody>("Dogs/Dog " + std::to_string(dog)); }
    bool controlsShown() { return active("HUD/PlayScreen/Joystick"); }
    // The call name must match exactly but the detail only in part, so "300x250" counts the
    // rectangle banner wherever it is placed and leaves out the 320x50 one.
    int callsOf(const std::string& call, const std::string& detailPart = "") {
        int n = 0;
        for (const CallRecord& c : levelAdCalls())
            if (c.call == call && c.detail.find(detailPart) != std::string::npos) ++n;
        return n;
    }
};

// --- opening ---------------------------------------------------------------------------

TEST_F(Hud, the_chosen_dog_comes_in_held_still_for_a_real_second) {
    for (int chosen : {0, 1}) {
        restart();
        // The choice has to be made before the load, because the checks right after it already
        // expect the chosen dog to be on and the other one off.
        Menu::DogsCounter = chosen;
        engine().store().set(prefs::kCurrentLevel, 1);
        // Loaded by hand rather than through play(), which would run a frame before the dog's
        // first state could be checked.
        loadOrFail("Level");
        EXPECT_TRUE(active("Dogs/Dog " + std::to_string(chosen)));
        EXPECT_FALSE(active("Dogs/Dog " + std::to_string(1 - chosen)));
        EXPECT_EQ(hud().d, chosen);
        EXPECT_EQ(hud().currentDog.get(), &object("Dogs/Dog " + std::to_string(chosen)));
        EXPECT_TRUE(body(chosen).isKinematic());
        publishDog();
        // At half speed the waits below add up to 1.05 real seconds but only about 0.53 of game
        // time, so a hold on the game clock would still be on at the last check.
        engine().time.setTimeScale(0.5f);  // the second is real time
        wait(0.95);
        EXPECT_TRUE(body(chosen).isKinematic());
        wait(0.1);
        EXPECT_FALSE(body(chosen).isKinematic());
    }
}

TEST_F(Hud, the_level_opens_at_full_speed_quietly_with_its_event_and_the_banner_half_a_second_later) {
    engine().time.setTimeScale(0);  // as the failed panel of the level before left it
    // Both flags are static and survive a scene load, so they are raised here to prove that the
    // opening lowers them.
    GraphicsControls::IsAttack = true;
    GraphicsControls::LevelClear = true;
    play(2);
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_FLOAT_EQ(masterVolume(), 0.21f);
    EXPECT_THAT(events(), ElementsAre("Level_Started_2"));
    EXPECT_FALSE(GraphicsControls::IsAttack);
    EXPECT_FALSE(GraphicsControls::LevelClear);
    EXPECT_EQ(GraphicsControls::instance.get(), &hud());
    EXPECT_EQ(GraphicsControls::fadeIn.get(), &object("HUD/fade in"));
    EXPECT_FALSE(active("HUD/fade in"));
    EXPECT_FALSE(active("HUD/NoVideo"));
    EXPECT_FALSE(active("DogCameras/Cam 0"));

    // play() has already run one frame of 1/60 s, so this wait ends at the half-second mark, just
    // before the small banner is due.
    wait(0.5 - 1.0 / 60);
    // Only the cut-scene's first frame has asked anything: the rectangle banner that
    // an end panel may have left goes.
    EXPECT_THAT(adCallNames(), ElementsAre("banner.hide"));
    EXPECT_EQ(levelAdCalls()[0].detail, "banner 300x250 top");
    wait(0.05);
    // The banner that the menu's start-up loaded hidden comes up.
    EXPECT_THAT(adCallNames(), ElementsAre("banner.hide", "banner.show"));
    EXPECT_EQ(levelAdCalls()[1].detail, "banner 320x50 top");
}

TEST_F(Hud, a_restart_says_so_and_the_sound_switch_keeps_the_level_silent) {
    // Despite its name, true makes the opening report a restart: the event is Level_Restarted_1
    // and not Level_Started_1.
    GraphicsControls::isNotRestarted = true;
    // This one also reads the other way round: true means silence, so the opening's volume is 0
    // here instead of 0.21.
    Menu::issound = true;
    play(1);
    EXPECT_THAT(events(), ElementsAre("Level_Restarted_1"));
    EXPECT_FLOAT_EQ(masterVolume(), 0);
    hud().PauseOnClick();
    hud().ResumeBtnOnClick();
    EXPECT_FLOAT_EQ(masterVolume(), 0);
    // Resuming and continuing both bring the volume back to 1 when the switch is off, so each is a
    // place where the silence could be lost.
    hud().FailedOnClick();
    hud().watchvideo();
    EXPECT_FLOAT_EQ(masterVolume(), 0);
}

// --- pause, restart, menu, next ----------------------------------------------------------------

TEST_F(Hud, pausing_stops_play_and_shows_an_interstitial_then_the_rectangle_banner_on_real_time) {
    play(1);
    // The drain is started by hand, so that the pause has something to stop and the check on
    // starttimer below can fail.
    drain().starttimer = true;
    hud().PauseOnClick();
    EXPECT_FLOAT_EQ(timeScale(), 0);
    EXPECT_FLOAT_EQ(masterVolume(), 0);
    EXPECT_FALSE(drain().starttimer);
    // The flag is true while the game is paused and false again after the resume, the reverse of
    // starttimer.
    EXPECT_TRUE(hud().ishealthdecrease);
    EXPECT_TRUE(active("HUD/Paused"));
    EXPECT_FALSE(active("HUD/PlayScreen"));
    EXPECT_TRUE(active("HUD/AdLoading"));
    EXPECT_EQ(soundsFrom("HUD"), 1);

    // The time scale is 0 from here on, so only real time can bring the ads: nothing at 0.95 s,
    // the interstitial by 1.05 s, the rectangle banner by 1.25 s.
    wait(0.95);
    EXPECT_EQ(callsOf("interstitial.show"), 0);
    wait(0.1);
    // The interstitial loaded at the start-up shows.
    EXPECT_EQ(callsOf("interstitial.show"), 1);
    EXPECT_TRUE(active("HUD/AdLoading"));
    wait(0.2);
    EXPECT_FALSE(active("HUD/AdLoading"));
    EXPECT_EQ(callsOf("banner.show", "300x250"), 1);

    hud().ResumeBtnOnClick();
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_FLOAT_EQ(masterVolume(), 1);  // full volume, not the opening's 0.21
    EXPECT_TRUE(drain().starttimer);
    EXPECT_FALSE(hud().ishealthdecrease);
    EXPECT_FALSE(active("HUD/Paused"));
    EXPECT_TRUE(active("HUD/PlayScreen"));
    EXPECT_TRUE(controlsShown());
    EXPECT_EQ(adCalls().back().call, "banner.hide");  // the rectangle banner goes again
    EXPECT_NE(adCalls().back().detail.find("300x250"), std::string::npos);
}

TEST_F(Hud, offline_a_pause_asks_for_no_ad) {
    play(1);
    setOnline(false);
    // Counted after the first frame, because the cut-scene has by then asked for its own
    // banner.hide; only calls added by the pause would change the number.
    const std::size_t before = levelAdCalls().size();
    hud().PauseOnClick();
    wait(2);
    EXPECT_FALSE(active("HUD/AdLoading"));
    EXPECT_EQ(levelAdCalls().size(), before);
}

TEST_F(Hud, restart_and_next_load_the_level_again_and_the_menu_button_goes_to_the_menu_after_a_real_moment) {
    play(1);
    hud().RestartBtnOnClick();
    // The button only starts the load, so frames have to pass before the new scene's dog can be
    // published and the flag and events checked.
    frames(2);
    publishDog();
    frames(1);
    EXPECT_TRUE(GraphicsControls::isNotRestarted);
    EXPECT_THAT(events(), ElementsAre("Level_Started_1", "Level_Restarted_1"));

    hud().NextBtnOnClick();
    frames(2);
    publishDog();
    // The button moves the saved level on from 1 to 2 before loading, and clears the restart flag,
    // so the opening reports a start.
    EXPECT_EQ(saved(prefs::kCurrentLevel), 2);
    EXPECT_FALSE(GraphicsControls::isNotRestarted);
    EXPECT_THAT(events().back(), "Level_Started_2");
    EXPECT_TRUE(active("Levels/Level 2"));

    hud().PauseOnClick();  // time stands still; the menu button still works
    hud().MenuBtnOnClick();
    // The menu comes between 0.2 and 0.25 s after the press. With the time scale at 0, a delay on
    // the game clock would never end.
    wait(0.2);
    EXPECT_EQ(engine().system<SceneManager>().activeScene()->name(), "Level");
    wait(0.05);
    EXPECT_EQ(engine().system<SceneManager>().activeScene()->name(), "Menu");
}

TEST_F(Hud, the_next_level_button_shows_on_every_level_but_the_last) {
    // 14 and 15 stand on either side of the limit: 14 still has a next level, 15 is the last.
    for (int level : {1, 14, 15}) {
        restart();
        play(level);
        // activeSelf() reads the button's own switch, since the cleared panel around it is still
        // hidden at this point.
        EXPECT_EQ(object("HUD/Cleared/Next").activeSelf(), level != 15) << level;
    }
}

TEST_F(Hud, closing_the_instructions_starts_play_and_shows_how_to_play_once_a_run_on_level_one) {
    play(1);
    hud().cutcamesc();
    EXPECT_FALSE(active("HUD/Instructions"));
    EXPECT_TRUE(drain().starttimer);
    EXPECT_TRUE(active("HUD/PlayScreen"));
    EXPECT_TRUE(active("HUD/HowToPlay"));

    // The restart button reloads the scene within the same run, so the how-to-play panel has
    // already had its one showing. The fixture's restart() further down begins a new run, where
    // level 2 still does not show it.
    hud().RestartBtnOnClick();
    frames(2);
    hud().cutcamesc();
    EXPECT_FALSE(active("HUD/HowToPlay"));

    restart();  // a new run of the game
    play(2);
    hud().cutcamesc();
    EXPECT_FALSE(active("HUD/HowToPlay"));
}

// --- the end panels ------------------------------------------------------------------------------

TEST_F(Hud, the_failed_panel_scores_100_a_bar_and_stops_time) {
    play(1);
    drain().starttimer = true;
    director().animcount = 2;
    // The score is the fill times 100: 0.456 gives 45.6, which the panel shows rounded as "46".
    energy().setFillAmount(0.456f);
    hud().FailedOnClick();
    EXPECT_TRUE(active("HUD/Failed"));
    EXPECT_FALSE(active("HUD/PlayScreen"));
    EXPECT_EQ(text("HUD/Failed/Score"), "46");
    EXPECT_EQ(text("HUD/Failed/Hunted"), "2");
    EXPECT_FLOAT_EQ(hud().b, 45.6f);
    EXPECT_FLOAT_EQ(timeScale(), 0);
    EXPECT_FLOAT_EQ(masterVolume(), 0);
    EXPECT_FALSE(drain().starttimer);
    EXPECT_THAT(events(), Contains("Level_Failed1"));

    // The level-end ad sequence, on real time while the game stands still.
    EXPECT_TRUE(active("HUD/AdLoading"));
    // Online, isAd is false once the panel is up; offline it stays true, as the next test shows.
    EXPECT_FALSE(hud().isAd);
    wait(1.05);
    EXPECT_EQ(callsOf("interstitial.show"), 1);
    wait(0.3);
    EXPECT_FALSE(active("HUD/AdLoading"));
    EXPECT_EQ(callsOf("banner.show", "300x250"), 1);
}

TEST_F(Hud, offline_the_end_panel_asks_for_no_ad_and_starts_no_second_sequence_in_this_load) {
    play(1);
    setOnline(false);
    hud().FailedOnClick();
    EXPECT_TRUE(hud().isAd);
    // The continue has to come in between, because a second end panel is ignored while the first
    // still stands.
    hud().watchvideo();
    // Back online, the connection no longer explains the missing ads: the sequence was used up by
    // the first failure and does not start again until the level is loaded anew.
    setOnline(true);
    hud().FailedOnClick();
    wait(2);
    EXPECT_EQ(callsOf("interstitial.show") + callsOf("interstitial.load") + callsOf("banner.show"), 0);
}

TEST_F(Hud, the_cleared_panel_scores_350_a_bar_and_unlocks_and_pays_only_for_the_furthest_level) {
    // The score is the energy fill times 350. A clear unlocks and pays when the saved index is at
    // most the level played: 4 on level 4 becomes 5, while 5 on level 2 stays. Level 15 neither
    // unlocks nor pays.
    struct Case {
        int level, unlocked;
        float energy;
        const char* score;
        // Coins drop the fraction that the score text rounds up. With 0.25 of a bar the score is
        // 87.5: the panel shows "88", but the balance goes from 100 to 187.
        int unlockedAfter, coinsAfter;
    };
    // Coins start at 100.
    for (Case c : {Case{4, 4, 0.5f, "175", 5, 275},   // the furthest level: unlocked and paid
                   Case{2, 5, 0.5f, "175", 5, 100},   // a replay: nothing
                   Case{15, 15, 1, "350", 15, 100},  // the last level unlocks nothing
                   Case{14, 14, 0.3f, "105", 15, 205},
                   // The unlock test is "at most", so a level index that lags behind still moves one step.
                   Case{6, 3, 0.25f, "88", 4, 187}}) {
        restart();
        // Stored afresh in each case, since restart() keeps the saved values and the case before
        // may have raised both the index and the coins.
        engine().store().set(prefs::kLevelIndex, c.unlocked);
        engine().store().set(prefs::kCoins, 100);
        play(c.level);
        director().animcount = 3;
        energy().setFillAmount(c.energy);
        hud().ClearedOnClick();
        EXPECT_TRUE(active("HUD/Cleared")) << c.level;
        EXPECT_FALSE(active("HUD/PlayScreen")) << c.level;
        EXPECT_EQ(text("HUD/Cleared/Score"), c.score) << c.level;
        EXPECT_EQ(text("HUD/Cleared/Hunted"), "3") << c.level;
        EXPECT_EQ(saved(prefs::kLevelIndex), c.unlockedAfter) << c.level;
        EXPECT_EQ(saved(prefs::kCoins), c.coinsAfter) << c.level;
        EXPECT_FLOAT_EQ(timeScale(), 1) << c.level;  // the cleared panel leaves time running
        EXPECT_FLOAT_EQ(masterVolume(), 0) << c.level;
        EXPECT_THAT(events(), Contains("Level_Cleared" + std::to_string(c.level)));
    }
}

TEST_F(Hud, the_bones_of_a_clear_stop_at_the_largest_balance) {
    engine().store().set(prefs::kLevelIndex, 4);
    // A full bar pays 350, which would make 2147483950, or 303 more than an int can hold. The
    // balance must stop at the maximum and not wrap to a negative number.
    engine().store().set(prefs::kCoins, 2147483600);
    play(4);
    energy().setFillAmount(1);
    hud().ClearedOnClick();
    EXPECT_EQ(saved(prefs::kCoins), std::numeric_limits<int>::max());
    restart();
    EXPECT_EQ(saved(prefs::kCoins), std::numeric_limits<int>::max()) << "saved so";
}

TEST_F(Hud, the_unlock_writes_its_two_log_lines_and_saves_the_bones) {
    engine().store().set(prefs::kLevelIndex, 4);
    play(4);
    // The energy is left as the level opened it, at a full bar, which is why 350 coins are saved
    // below.
    hud().ClearedOnClick();
    const std::vector<std::string>& log = engine().log.lines();
    // The two lines are indexed back from the end, so a shorter log has to stop the test here
    // before size() - 2 wraps round.
    ASSERT_GE(log.size(), 2u);
    // The wording is compared exactly, missing space included. The index comes first and already
    // has its new value, 5; the level just played, 4, follows.
    EXPECT_EQ(log[log.size() - 2], "5is the value of level index");
    EXPECT_EQ(log[log.size() - 1], "4is the value of current level ");
    restart();  // a new run reads what was saved
    EXPECT_EQ(saved(prefs::kCoins), 350);
    EXPECT_EQ(saved(prefs::kLevelIndex), 5);
}

TEST_F(Hud, the_first_end_panel_wins) {
    play(1);
    hud().FailedOnClick();
    // The second call must do nothing at all: no panel, and no event either.
    hud().ClearedOnClick();
    EXPECT_TRUE(active("HUD/Failed"));
    EXPECT_FALSE(active("HUD/Cleared"));
    EXPECT_THAT(events(), Not(Contains("Level_Cleared1")));

    restart();
    play(1);
    hud().ClearedOnClick();
    hud().FailedOnClick();
    EXPECT_FALSE(active("HUD/Failed"));
    // A failed panel would have set the time scale to 0, so 1 shows that the late failure changed
    // nothing.
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_THAT(events(), Not(Contains("Level_Failed1")));
}

TEST_F(Hud, holding_space_shows_the_cleared_panel_half_a_second_later_and_pays_as_a_clearing) {
    engine().store().set(prefs::kLevelIndex, 1);
    play(1);
    engine().system<Input>().keyEvent(Key::Space, true);
    // One frame with the key down is enough. It is released before the wait, and the panel still
    // comes half a second after the press.
    frames(1);
    engine().system<Input>().keyEvent(Key::Space, false);
    wait(0.45);
    EXPECT_FALSE(active("HUD/Cleared"));
    wait(0.1);
    EXPECT_TRUE(active("HUD/Cleared"));
    EXPECT_EQ(saved(prefs::kLevelIndex), 2);
    EXPECT_EQ(saved(prefs::kCoins), 350);
}

TEST_F(Hud, the_cleared_flag_waits_for_the_game_clock) {
    play(1);
    hud().PauseOnClick();
    GraphicsControls::LevelClear = true;
    // Longer than the 6.5 s delay, but the pause holds the game clock, so none of it counts. The
    // full delay still has to pass after the resume.
    wait(8);
    EXPECT_FALSE(active("HUD/Cleared"));  // the panel comes 6.5 s of game time later
    hud().ResumeBtnOnClick();
    wait(6.55);
    EXPECT_TRUE(active("HUD/Cleared"));
}

// --- the continue ---------------------------------------------------------------------------------

TEST_F(Hud, the_continue_resumes_the_failed_level_with_full_energy_and_health_once) {
    play(1);
    director().animcount = 1;
    energy().setFillAmount(0);
    // Health is set below full as well, so that the check after the continue proves a refill of
    // both bars and not only of the energy.
    component<Image>("HUD/Health/Fill").setFillAmount(0.4f);
    hud().FailedOnClick();
    hud().watchvideo();
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_FALSE(active("HUD/Failed"));
    EXPECT_TRUE(active("HUD/PlayScreen"));
    // The failed panel is hidden again by now, so the button's own switch is read; active() would
    // be false for the panel's sake alone.
    EXPECT_FALSE(object("HUD/Failed/Continue").activeSelf());
    EXPECT_FLOAT_EQ(energy().fillAmount(), 1);
    EXPECT_FLOAT_EQ(component<Image>("HUD/Health/Fill").fillAmount(), 1);
    EXPECT_TRUE(drain().starttimer);
    EXPECT_FLOAT_EQ(masterVolume(), 1);
    EXPECT_EQ(engine().log.lines().back(), "aya ghori");
    // The hunted count is carried over, because the continue goes on with the same level and does
    // not reload it.
    EXPECT_EQ(director().animcount, 1);

    // A second failure shows the panel again, without the continue.
    hud().FailedOnClick();
    EXPECT_TRUE(active("HUD/Failed"));
    EXPECT_FALSE(active("HUD/Failed/Continue"));
    // The exact list shows that the continue sends no event of its own and no second start, while
    // each failure is reported.
    EXPECT_THAT(events(), ElementsAre("Level_Started_1", "Level_Failed1", "Level_Failed1"));
}

// --- the controls a level gives --------------------------------------------------------------

TEST_F(Hud, every_way_back_to_play_gives_back_the_controls_of_the_level_and_no_others) {
    // The values index the ways array below, so the two must keep the same order.
    enum Way { Resume, Continue, SpecialAttackEnd };
    const char* ways[] = {"the resume", "the continue", "the special attack's end"};
    struct Case {
        int level;
        Way way;
        bool bite, special;  // the attack buttons the level gives
    } cases[] = {
        {1, Resume, true, false},  {1, Continue, true, false},  {1, SpecialAttackEnd, true, false},
        {2, Resume, false, true},  {2, Continue, false, true},  {2, SpecialAttackEnd, false, true},
        {3, Resume, true, true},   {3, Continue, true, true},   {3, SpecialAttackEnd, true, true},
    };
    for (const Case& c : cases) {
        const std::string what = "level " + std::to_string(c.level) + " after " + ways[c.way];
        restart();
        play(c.level);
        // Fetched after play(), because each load brings a new dog and a reference from the case
        // before would be left dangling.
        CrocodileController& dog = *CrocodileController::instance;
        switch (c.way) {
            case Resume:
                hud().PauseOnClick();
                hud().ResumeBtnOnClick();
                break;
            case Continue:  // the energy ran out: the drain hid the controls and failed the level
                // Hidden first, so that the continue has controls to bring back; otherwise the
                // checks could pass on buttons that never went away.
                dog.hideControlsPlayer();
                hud().FailedOnClick();
                hud().watchvideo();
                break;
            case SpecialAttackEnd:
                dog.hideControlsPlayer();
                dog.ShowControls();
                break;
        }
        EXPECT_TRUE(controlsShown()) << what;
        // Level 1 gives only the bite, level 2 only the special attack and level 3 both, so giving
        // back both buttons regardless would fail on levels 1 and 2.
        EXPECT_EQ(active("HUD/PlayScreen/AttackButton"), c.bite) << what;
        EXPECT_EQ(active("HUD/PlayScreen/SpAttackButton"), c.special) << what;
    }
}

// --- after the end ----------------------------------------------------------------------------

TEST_F(Hud, once_the_level_has_ended_only_the_continue_brings_the_drain_and_the_play_screen_back) {
    enum End { FailedPanel, ClearedPanel };
    enum Late { CloseInstructions, ResumeUnderThePanel };
    const char* ends[] = {"failed", "cleared"};
    const char* lates[] = {"closing the instructions", "resuming"};
    struct Case {
        End end;
        // Both actions start the drain and show the play screen in a level still being played.
        // After the end they may only close their own panel.
        Late late;  // what the player does after the end
        // The scale expected after the late action: a failed level stays stopped at 0, a cleared
        // one keeps running at 1.
        float timeScale;
    } cases[] = {
        {FailedPanel, CloseInstructions, 0},
        {ClearedPanel, CloseInstructions, 1},
        {FailedPanel, ResumeUnderThePanel, 0},  // the dog died of its bites while the game was paused
    };
    for (const Case& c : cases) {
        const std::string what = std::string(ends[c.end]) + ", then " + lates[c.late];
        restart();
        play(1);
        // Opened by hand, since play() stops before the cut-scene has handed over to the
        // instructions.
        object("HUD/Instructions").SetActive(true);
        // The pause has to come before the end, so that the resume below is pressed with the end
        // panel already up.
        if (c.late == ResumeUnderThePanel) hud().PauseOnClick();
        if (c.end == FailedPanel) {
            hud().FailedOnClick();
        } else {
            hud().ClearedOnClick();
        }
        if (c.late == CloseInstructions) {
            hud().cutcamesc();
            EXPECT_FALSE(active("HUD/Instructions")) << what;
        } else {
            hud().ResumeBtnOnClick();
            EXPECT_FALSE(active("HUD/Paused")) << what;
        }
        EXPECT_TRUE(active(c.end == FailedPanel ? "HUD/Failed" : "HUD/Cleared")) << what;
        EXPECT_FALSE(active("HUD/PlayScreen")) << what;
        EXPECT_FALSE(drain().starttimer) << what;
        EXPECT_FLOAT_EQ(timeScale(), c.timeScale) << what;
        EXPECT_FLOAT_EQ(masterVolume(), 0) << what;

        // Only the failed panel has a continue, and it must still work after the late action left
        // play stopped.
        if (c.end == FailedPanel) {
            hud().watchvideo();
            EXPECT_TRUE(active("HUD/PlayScreen")) << what;
            EXPECT_TRUE(drain().starttimer) << what;
            EXPECT_FLOAT_EQ(timeScale(), 1) << what;
        }
    }
}

TEST_F(Hud, a_clearing_after_a_continue_pays_the_failed_score_as_well) {
    // With the index at 1, level 1 is the furthest level, so clearing it pays.
    engine().store().set(prefs::kLevelIndex, 1);
    play(1);
    energy().setFillAmount(0.3f);  // the dog died with energy left: that panel scored 30
    hud().FailedOnClick();
    hud().watchvideo();
    // Set again because the continue refilled the bar to 1. The clear then scores 0.5 × 350 = 175,
    // and the 30 of the failed panel is added.
    energy().setFillAmount(0.5f);
    hud().ClearedOnClick();
    EXPECT_EQ(saved(prefs::kCoins), 205);  // 175 + 30
}

TEST_F(Hud, leaving_the_level_drops_a_reward_that_was_never_granted) {
    play(1);
    // Both flags are static, so without a reset on leaving, a pending reward would carry over into
    // the next level.
    GraphicsControls::isget2x = true;
    GraphicsControls::iscontinueGame = true;
    hud().MenuBtnOnClick();
    // Past the quarter second or so that the menu button takes, so the level has been left when
    // the flags are read.
    wait(0.3);
    EXPECT_FALSE(GraphicsControls::isget2x);
    EXPECT_FALSE(GraphicsControls::iscontinueGame);
}

}  // namespace
}  // namespace hound::test
