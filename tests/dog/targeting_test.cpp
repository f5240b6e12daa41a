// The dog's target: the nearest animal on the first frame and the fallback to the
// next ones found, the attack hints of levels 1 and 2, the bite's two animations,
// and the special attack's glide and strike.
#include <cmath>
#include <string>
#include <vector>

#include "DogTest.h"
#include "animals/DamageManager.h"
#include "engine/core/Random.h"

namespace hound::test {
namespace {

class Targeting : public DogTest {
protected:
    // The dog pinned at the origin, the three animals where the case puts them.
    void arrange(Vec3 wolf, Vec3 boar, Vec3 bear) {
        pinDog();
        place("Wolf", wolf);
        place("Boar", boar);
        place("Bear", bear);
    }
    std::string target() {
        Animal_attack* a = dog().closestOpponent.get();
        return a ? a->gameObject().name() : "none";
    }
    std::string enemy() {
        Animal_attack* a = dog().enemy.get();
        return a ? a->gameObject().name() : "none";
    }
    float gapTo(std::string_view animal) { return glm::distance(position("Dog"), position(animal)); }
    bool controlsShown() { return active("HUD/Canvas/Stick") && active("HUD/Canvas/AttackButton"); }
    bool controlsHidden() { return !active("HUD/Canvas/Stick") && !active("HUD/Canvas/AttackButton"); }
    // The dog animator's trigger `name` is set (nothing in the field's controller consumes it).
    bool triggered(std::string_view name) { return dogAnimator().GetBool(name); }
};

TEST_F(Targeting, the_first_frame_targets_the_nearest_animal_and_the_first_found_among_equals) {
    struct Case {
        Vec3 wolf, boar, bear;
        std::string closest;
        float distance;
    } cases[] = {
        {{0, 0, 30}, {0, 0, 20}, {0, 0, 25}, "Boar", 20},
        {{0, 0, 20}, {20, 0, 0}, {0, 0, 40}, "Wolf", 20},  // Wolf and Boar tie: Wolf was found first
        {{0, 0, 50}, {30, 0, 0}, {-30, 0, 0}, "Boar", 30},
        {{3, 0, 4}, {0, 0, 6}, {0, 0, 5}, "Wolf", 5},  // Wolf and Bear tie at 5
    };
    for (const Case& c : cases) {
        restart();
        loadField();
        arrange(c.wolf, c.boar, c.bear);
        frames(1);
        EXPECT_EQ(target(), c.closest);
        EXPECT_FLOAT_EQ(dog().minDistance, c.distance) << c.closest;
        EXPECT_EQ(enemy(), "Wolf") << "the enemy starts as the first animal found";
        EXPECT_EQ(dog().player.get(), &object("Dog"));
        ASSERT_EQ(dog().opponents.size(), 3u);
        ASSERT_EQ(dog().allOpponents.size(), 3u);
        const char* order[] = {"Wolf", "Boar", "Bear"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(dog().opponents[i].get(), &animal(order[i]));
            EXPECT_EQ(dog().allOpponents[i].get(), &animal(order[i]));
        }
    }
}

TEST_F(Targeting, the_hint_range_is_13_in_level_1_and_35_in_level_2) {
    struct Case {
        int level;
        float range;
    } cases[] = {{1, 13}, {2, 35}, {3, 7}, {15, 7}};  // other levels keep the scene's 7
    for (const Case& c : cases) {
        restart();
        loadField();
        setLevel(c.level);
        dog().attackRange = 7;
        frames(1);
        EXPECT_EQ(dog().attackRange, c.range) << "level " << c.level;
    }
}

TEST_F(Targeting, once_the_first_animals_found_are_gone_the_target_moves_to_the_next) {
    struct Case {
        std::vector<std::string> killed;
        std::string target;  // "none": the reference tests false
    } cases[] = {
        {{}, "Wolf"},
        {{"Wolf"}, "Boar"},
        {{"Wolf", "Boar"}, "Bear"},
        {{"Boar"}, "Bear"},
        {{"Bear"}, "Wolf"},                   // a later death changes nothing
        {{"Wolf", "Boar", "Bear"}, "none"},  // the last one is gone too: nothing follows it
    };
    for (const Case& c : cases) {
        std::string what = std::to_string(c.killed.size()) + " killed, expecting " + c.target;
        restart();
        loadField();
        arrange({0, 0, 10}, {0, 0, 20}, {0, 0, 30});
        frames(1);
        for (const std::string& name : c.killed) remove(name);
        frames(3);
        EXPECT_EQ(target(), c.target) << what;
        EXPECT_EQ(enemy(), c.target) << what;
    }
}

TEST_F(Targeting, with_one_or_two_animals_the_fallback_goes_no_further_than_there_are) {
    // Two animals: the second's death leaves the first as the target.
    leaveOut("Bear");
    arrange({0, 0, 10}, {0, 0, 20}, {0, 0, 30});
    frames(1);
    remove("Boar");
    frames(3);
    EXPECT_EQ(target(), "Wolf");

    // One animal: the fallback never runs; its death leaves no target, and the dog plays on.
    restart();
    loadField();
    leaveOut("Boar");
    leaveOut("Bear");
    arrange({0, 0, 10}, {0, 0, 20}, {0, 0, 30});
    frames(1);
    ASSERT_EQ(dog().opponents.size(), 1u);
    remove("Wolf");
    frames(3);
    EXPECT_EQ(target(), "none");
    EXPECT_EQ(enemy(), "none");
}

TEST_F(Targeting, the_attack_hints_of_levels_1_and_2_freeze_the_dog_facing_its_enemy) {
    struct Case {
        int level;
        float distance;  // from the dog to the Wolf, along +X
        float health;    // the dog's health bar
        bool meterRunning, hintUsed;
        bool attackHint, spAttackHint;
    } cases[] = {
        {1, 13, 1, false, false, true, false},  // exactly the range: shown
        {1, 13.01f, 1, false, false, false, false},
        {1, 5, 0.001f, false, false, false, false},  // the dog is dead
        {1, 5, 1, true, true, true, false},          // level 1 does not care for the meter
        {2, 35, 1, false, false, false, true},
        {2, 35.5f, 1, false, false, false, false},
        {2, 20, 1, true, false, false, false},  // the meter is recharging
        {2, 20, 1, false, true, false, false},  // the special attack was used once
        {3, 5, 1, false, false, false, false},
    };
    for (const Case& c : cases) {
        std::string what = "level " + std::to_string(c.level) + " at " + std::to_string(c.distance);
        restart();
        loadField();
        setLevel(c.level);
        arrange({c.distance, 0, 0}, {0, 0, 60}, {0, 0, 70});
        image("HUD/Canvas/Health").setFillAmount(c.health);
        GraphicsControls::instance->SpAttackbtnPressed = c.meterRunning;
        dog().indicatorBtnPressed = c.hintUsed;
        stick(Vec2(0, 1));
        frames(3);

        const bool hint = c.attackHint || c.spAttackHint;
        EXPECT_EQ(active("HUD/Canvas/AttackHint"), c.attackHint) << what;
        EXPECT_EQ(active("HUD/Canvas/SpAttackHint"), c.spAttackHint) << what;
        EXPECT_EQ(active("HUD/Canvas/PlayScreen"), !hint) << what;
        if (c.level <= 2) {
            EXPECT_FLOAT_EQ(dog().rangeDistanc, c.distance) << what;
        }
        if (hint) {
            EXPECT_NEAR(yaw(), 90, 1e-3f) << what << ": facing the Wolf";
            EXPECT_EQ(joystick().Direction(), Vec2(0)) << what << ": the stick is put back to rest";
            EXPECT_EQ(dog().currentSpeed, 0) << what;
        } else {
            EXPECT_EQ(joystick().Direction(), Vec2(0, 1)) << what;
            EXPECT_GT(dog().currentSpeed, 0) << what;
        }
    }
}

TEST_F(Targeting, the_hint_goes_when_the_enemy_is_out_of_range_or_gone) {
    setLevel(1);
    arrange({10, 0, 0}, {0, 0, 60}, {0, 0, 70});
    frames(1);
    ASSERT_TRUE(active("HUD/Canvas/AttackHint"));

    place("Wolf", Vec3(14, 0, 0));
    frames(1);
    EXPECT_FALSE(active("HUD/Canvas/AttackHint"));
    EXPECT_TRUE(active("HUD/Canvas/PlayScreen")) << "play goes on where the hint held it";

    // Back in range, then killed: the last distance stays, but there is no one to bite.
    place("Wolf", Vec3(10, 0, 0));
    frames(1);
    ASSERT_TRUE(active("HUD/Canvas/AttackHint"));
    dog().enemy = nullptr;
    frames(1);
    EXPECT_FLOAT_EQ(dog().rangeDistanc, 10);
    EXPECT_FALSE(active("HUD/Canvas/AttackHint"));
}

TEST_F(Targeting, when_a_hint_goes_the_play_screen_comes_back_unless_play_is_paused_or_over) {
    enum Ending { OutOfRange, EnemyGone, SpecialAttackUsed };
    enum Moment { Playing, Paused, EndPanel, EndCamera };
    const char* endings[] = {"out of range", "enemy gone", "special attack used"};
    const char* moments[] = {"playing", "paused", "end panel up", "end camera on"};
    struct Case {
        int level;
        Ending ending;
        Moment moment;
        bool playScreen;
    } cases[] = {
        {1, OutOfRange, Playing, true},
        {1, EnemyGone, Playing, true},  // the bite through the hint killed it
        {2, OutOfRange, Playing, true},
        {2, SpecialAttackUsed, Playing, true},  // the hint's Go: the dog glides on with the play screen up
        {1, EnemyGone, Paused, false},          // the resume brings it back
        {1, OutOfRange, EndPanel, false},       // only the continue does
        {2, EnemyGone, EndCamera, false},
    };
    for (const Case& c : cases) {
        const std::string what =
            "level " + std::to_string(c.level) + ", " + endings[c.ending] + " while " + moments[c.moment];
        restart();
        loadField();
        setLevel(c.level);
        arrange({10, 0, 0}, {0, 0, 60}, {0, 0, 70});
        frames(1);
        ASSERT_TRUE(active(c.level == 1 ? "HUD/Canvas/AttackHint" : "HUD/Canvas/SpAttackHint")) << what;
        ASSERT_FALSE(active("HUD/Canvas/PlayScreen")) << what;

        GraphicsControls& hud = *GraphicsControls::instance;
        if (c.moment == Paused) hud.ishealthdecrease = true;
        if (c.moment == EndPanel) hud.eventsent = true;
        if (c.moment == EndCamera) object("Level 1/EndCam").SetActive(true);
        if (c.ending == OutOfRange) place("Wolf", Vec3(40, 0, 0));
        if (c.ending == EnemyGone) remove("Wolf");
        if (c.ending == SpecialAttackUsed) dog().spatk();
        frames(3);

        EXPECT_FALSE(active("HUD/Canvas/AttackHint")) << what;
        EXPECT_FALSE(active("HUD/Canvas/SpAttackHint")) << what;
        EXPECT_EQ(active("HUD/Canvas/PlayScreen"), c.playScreen) << what;
    }
}

TEST_F(Targeting, three_rolls_in_ten_bite_with_the_first_animation_the_rest_with_the_second) {
    const char* expected[] = {"Attack",      "Attackanim1", "Attackanim1", "Attackanim1", "Attack",
                              "Attackanim1", "Attackanim1", "Attackanim1", "Attack",      "Attackanim1"};
    for (int roll = 0; roll < 10; ++roll)
        EXPECT_STREQ(CrocodileController::attackForRoll(roll), expected[roll]) << "roll " << roll;
}

TEST_F(Targeting, an_attack_press_draws_its_animation_from_the_engines_random_source) {
    frames(1);
    for (int press = 0; press < 30; ++press) {
        Random ahead = engine().random;
        const std::string name = CrocodileController::attackForRoll(ahead.range(0, 10));
        dog().inputTimer = 5;
        dog().RandomAttack();

        EXPECT_TRUE(triggered(name)) << "press " << press;
        EXPECT_FALSE(triggered(name == "Attack" ? "Attackanim1" : "Attack")) << "press " << press;
        EXPECT_TRUE(component<Animator>("CamShake").GetBool("camShake"));
        EXPECT_EQ(dog().inputTimer, 0);
        // Exactly one draw: the engine's source is where the copy is now.
        Random now = engine().random;
        EXPECT_EQ(now.next(), ahead.next()) << "press " << press;
        dogAnimator().ResetTrigger(name);
        component<Animator>("CamShake").ResetTrigger("camShake");
    }
}

TEST_F(Targeting, an_attack_press_after_the_level_is_over_keeps_the_controls_hidden) {
    frames(1);
    dog().Invoke("ShowControls", 2);
    object("Level 1/EndCam").SetActive(true);
    dog().RandomAttack();
    EXPECT_FALSE(dog().IsInvoking("ShowControls"));
    EXPECT_TRUE(controlsHidden());
}

TEST_F(Targeting, a_glide_that_starts_closer_than_10_strikes_on_its_first_step) {
    arrange({0, 0, 8}, {0, 0, 60}, {0, 0, 70});
    frames(1);
    component<TargetLocker>("TargetLocker").LockTarget();

    EXPECT_EQ(component<TargetLocker>("TargetLocker").target.get(), &animal("Wolf"));
    EXPECT_TRUE(dog().indicatorBtnPressed);
    EXPECT_TRUE(dog().specialAttacking);
    EXPECT_TRUE(dog().moveTowardsEnemy);
    EXPECT_TRUE(triggered("SPAttack"));
    EXPECT_EQ(dog().magnitude, 0);
    EXPECT_FLOAT_EQ(dog().animationSmooth, 0.1f);
    EXPECT_TRUE(controlsHidden());
    EXPECT_FALSE(active("HUD/Canvas/SpAttackHint"));
    EXPECT_NEAR(position("Dog").z, 8 * 0.02f * 0.25f, 1e-5f) << "one step of the glide";
    EXPECT_TRUE(dog().IsInvoking("ShowControls"));

    // The routine has ended: the dog glides no further.
    const Vec3 struck = position("Dog");
    frames(199);  // 3.98 s
    EXPECT_EQ(position("Dog"), struck);
    EXPECT_TRUE(dog().specialAttacking);
    EXPECT_TRUE(controlsHidden());
    GraphicsControls::IsAttack = true;
    frames(1);  // 4 s after the strike
    EXPECT_TRUE(controlsShown());
    EXPECT_FALSE(dog().specialAttacking);
    EXPECT_FALSE(GraphicsControls::IsAttack);
}

TEST_F(Targeting, from_35_units_the_glide_closes_a_quarter_of_the_gap_per_second_and_strikes_inside_10) {
    arrange({0, 0, 35}, {0, 0, 60}, {0, 0, 70});
    frames(1);
    stick(std::nullopt);
    dog().ButtonSpecialAttack();
    ASSERT_TRUE(dog().specialAttacking);
    float gap = gapTo("Wolf");
    EXPECT_NEAR(gap, 35 * (1 - 0.02f * 0.25f), 1e-4f);

    int frame = 0;
    while (dog().magnitude == 1 && frame < 400) {
        const float before = gap;
        // A second press while gliding starts nothing more: the gap keeps its rate.
        if (frame == 100) dog().ButtonSpecialAttack();
        frames(1);
        ++frame;
        gap = gapTo("Wolf");
        EXPECT_NEAR(gap / before, 1 - 0.02f * 0.25f, 1e-4f) << "frame " << frame;
        if (dog().magnitude == 1) {
            EXPECT_GE(gap, 10) << "frame " << frame;
        }
    }
    EXPECT_LT(gap, 10);
    EXPECT_TRUE(triggered("SPAttack"));
    // About 5 seconds: 250 steps of 0.02 s, the first of them at the press.
    EXPECT_EQ(frame + 1, 250);
    // Its footsteps came every half second of the glide.
    EXPECT_GE(played("sounds/step.wav"), 9);
    EXPECT_LE(played("sounds/step.wav"), 11);
}

TEST_F(Targeting, a_dog_running_across_when_it_leaps_glides_straight_at_its_target) {
    // Not pinned: the dog runs on the field, as in play, the stick held across the
    // way to the wolf while the other thumb presses the special attack.
    place("Wolf", {0, 0, 35});
    place("Boar", {0, 0, 60});
    place("Bear", {0, 0, 70});
    stick(Vec2(1, 0));
    frames(60);
    const float startX = position("Dog").x;
    dog().ButtonSpecialAttack();
    ASSERT_TRUE(dog().specialAttacking);
    EXPECT_EQ(component<FixedJoystick>("HUD/Canvas/Stick").Direction(), Vec2(0)) << "the hidden stick is let go";

    int frame = 0;
    while (dog().magnitude == 1 && frame < 400) {
        frames(1);
        ++frame;
        ASSERT_LT(gapTo("Wolf"), 40) << "frame " << frame << ": the run it was on does not carry it off";
    }
    EXPECT_TRUE(triggered("SPAttack"));
    EXPECT_LT(gapTo("Wolf"), 10);
    EXPECT_LT(frame, 300) << "it strikes within some 6 seconds";
    EXPECT_GT(startX, 2) << "it was running across";
}

TEST_F(Targeting, a_special_attack_without_a_target_starts_nothing_and_keeps_the_controls) {
    leaveOut("Boar");
    leaveOut("Bear");
    arrange({0, 0, 20}, {0, 0, 60}, {0, 0, 70});
    frames(1);
    remove("Wolf");
    frames(2);

    dog().ButtonSpecialAttack();
    EXPECT_FALSE(dog().specialAttacking);
    EXPECT_FALSE(dog().moveTowardsEnemy);
    EXPECT_TRUE(controlsShown());

    object("HUD/Canvas/SpAttackHint").SetActive(true);
    dog().spatk();
    EXPECT_TRUE(dog().indicatorBtnPressed);
    EXPECT_FALSE(dog().specialAttacking);
    EXPECT_FALSE(active("HUD/Canvas/SpAttackHint"));
    EXPECT_FALSE(dog().moveTowardsEnemy);
    EXPECT_TRUE(controlsShown());
}

TEST_F(Targeting, a_special_attack_press_with_its_target_gone_aims_at_the_nearest_living_animal) {
    struct Case {
        const char* what;
        Vec3 wolf, boar, bear;  // found in this order
        std::vector<std::string> destroyed, dying;
        bool secondEntry;     // the hint's entry, else the special-attack button's
        std::string target;   // "none": nothing is left to hunt
    } cases[] = {
        // The Bear, found last, is the nearest: no fallback follows it.
        {"nearest destroyed", {0, 0, 30}, {20, 0, 0}, {-10, 0, 0}, {"Bear"}, {}, false, "Boar"},
        {"nearest destroyed, hint", {0, 0, 30}, {20, 0, 0}, {-10, 0, 0}, {"Bear"}, {}, true, "Boar"},
        {"nearest dying", {0, 0, 30}, {20, 0, 0}, {-10, 0, 0}, {}, {"Bear"}, false, "Boar"},
        {"the two nearest gone", {0, 0, 30}, {20, 0, 0}, {-10, 0, 0}, {"Bear"}, {"Boar"}, true, "Wolf"},
        // The first found is gone: the fallback's choice lives, and the press keeps it.
        {"fallback kept", {0, 0, 10}, {30, 0, 0}, {-20, 0, 0}, {"Wolf"}, {}, false, "Boar"},
        {"all gone", {0, 0, 30}, {20, 0, 0}, {-10, 0, 0}, {"Wolf", "Boar"}, {"Bear"}, false, "none"},
    };
    for (const Case& c : cases) {
        restart();
        loadField();
        arrange(c.wolf, c.boar, c.bear);
        frames(1);
        for (const std::string& name : c.destroyed) remove(name);
        for (const std::string& name : c.dying) component<DamageManager>(name).Dead(0);
        frames(2);

        if (c.secondEntry) {
            dog().spatk();
        } else {
            dog().ButtonSpecialAttack();
        }
        EXPECT_EQ(target(), c.target) << c.what;
        const bool started = c.target != "none";
        EXPECT_EQ(dog().specialAttacking, started) << c.what;
        EXPECT_EQ(controlsHidden(), started) << c.what;
        EXPECT_EQ(controlsShown(), !started) << c.what;
        if (!started) continue;
        EXPECT_TRUE(dog().enemy) << c.what << ": a special attack has an enemy";
        const float gap = gapTo(c.target);
        frames(5);
        EXPECT_LT(gapTo(c.target), gap) << c.what << ": gliding to it";
    }
}

TEST_F(Targeting, a_target_that_goes_during_the_glide_holds_the_dog_until_the_fallback_finds_another) {
    arrange({0, 0, 30}, {0, 0, 40}, {0, 0, 70});
    frames(1);
    dog().spnew();
    frames(10);
    ASSERT_TRUE(dog().specialAttacking);

    remove("Wolf");  // gone at the end of the next frame; the frame after retargets
    frames(1);
    const Vec3 held = position("Dog");
    ASSERT_FALSE(dog().closestOpponent) << "gone, and not yet replaced";
    EXPECT_EQ(position("Dog"), held);
    frames(1);
    EXPECT_EQ(target(), "Boar");
    // The glide goes on toward the new target.
    const float gap = gapTo("Boar");
    frames(1);
    EXPECT_NEAR(gapTo("Boar") / gap, 1 - 0.02f * 0.25f, 1e-4f);
}

TEST_F(Targeting, with_no_living_animal_left_the_glide_ends_and_the_controls_come_back) {
    leaveOut("Boar");
    leaveOut("Bear");
    arrange({0, 0, 30}, {0, 0, 60}, {0, 0, 70});
    frames(1);
    dog().spnew();
    frames(5);
    ASSERT_TRUE(controlsHidden());
    remove("Wolf");
    frames(2);
    const Vec3 held = position("Dog");
    frames(50);
    EXPECT_EQ(position("Dog"), held);
    EXPECT_FALSE(dog().specialAttacking);
    EXPECT_TRUE(controlsShown());
}

TEST_F(Targeting, the_first_entry_aims_at_the_closest_opponent_when_an_animal_is_nearer_than_the_enemy) {
    // The enemy is the Wolf (found first); the Boar is nearer and is the closest.
    arrange({0, 0, 30}, {0, 0, 8}, {0, 0, 70});
    frames(1);
    ASSERT_EQ(enemy(), "Wolf");
    ASSERT_EQ(target(), "Boar");
    dog().allEnemy = {&animal("Wolf"), &animal("Boar"), &animal("Bear")};
    dog().ButtonSpecialAttack();
    EXPECT_EQ(enemy(), "Boar");
    EXPECT_TRUE(triggered("SPAttack")) << "the Boar is within 10: the strike is at once";
    EXPECT_FALSE(dog().indicatorBtnPressed) << "only the second entry ends the level-2 hint";
}

TEST_F(Targeting, while_a_special_attack_lasts_the_entries_only_wake_the_dog) {
    arrange({0, 0, 8}, {0, 0, 60}, {0, 0, 70});
    frames(1);
    dog().ButtonSpecialAttack();
    ASSERT_TRUE(dog().specialAttacking);
    dogAnimator().ResetTrigger("SPAttack");
    dog().CancelInvoke("ShowControls");
    dogAnimator().SetBool("isSleeping", true);
    dog().inputTimer = 70;

    dog().ButtonSpecialAttack();
    EXPECT_FALSE(dogAnimator().GetBool("isSleeping"));
    EXPECT_EQ(dog().inputTimer, 0);
    EXPECT_FALSE(triggered("SPAttack"));
    EXPECT_FALSE(dog().IsInvoking("ShowControls"));

    dog().inputTimer = 70;
    dog().spnew();
    EXPECT_EQ(dog().inputTimer, 0);
    EXPECT_FALSE(triggered("SPAttack"));

    // The view camera's sequence ends the special attack: a new one may start.
    dog().enemy = nullptr;
    dog().setnewenemy();
    EXPECT_FALSE(dog().specialAttacking);
    EXPECT_EQ(enemy(), "Wolf");
    dog().ButtonSpecialAttack();
    EXPECT_TRUE(triggered("SPAttack"));
}

TEST_F(Targeting, the_level_2_hint_is_offered_until_the_special_attack_is_used_once) {
    setLevel(2);
    arrange({20, 0, 0}, {0, 0, 60}, {0, 0, 70});
    frames(1);
    ASSERT_TRUE(active("HUD/Canvas/SpAttackHint"));

    dog().spatk();
    EXPECT_TRUE(dog().indicatorBtnPressed);
    EXPECT_FALSE(active("HUD/Canvas/SpAttackHint"));
    // Through the glide, the strike and the controls' return: never again.
    for (int i = 0; i < 600; ++i) {
        frames(1);
        ASSERT_FALSE(active("HUD/Canvas/SpAttackHint")) << "frame " << i;
    }
    EXPECT_TRUE(controlsShown());
}

TEST_F(Targeting, the_target_locker_follows_the_dogs_closest_opponent) {
    TargetLocker& locker = component<TargetLocker>("TargetLocker");
    EXPECT_EQ(TargetLocker::Instance.get(), &locker) << "published when its object is created";
    arrange({0, 0, 30}, {0, 0, 40}, {0, 0, 70});
    frames(1);
    EXPECT_EQ(locker.crocodileController.get(), &dog());
    EXPECT_EQ(locker.target.get(), &animal("Wolf"));

    remove("Wolf");
    frames(2);
    locker.LockTarget();
    EXPECT_EQ(locker.target.get(), &animal("Boar"));
    EXPECT_TRUE(dog().specialAttacking);
}

TEST_F(Targeting, a_target_locker_that_finds_no_dog_sends_nobody) {
    leaveOut("Dog");
    frames(1);
    TargetLocker& locker = component<TargetLocker>("TargetLocker");
    ASSERT_FALSE(locker.crocodileController) << "no live dog controller to find";
    locker.LockTarget();
    frames(1);
    EXPECT_FALSE(locker.target);
    EXPECT_FALSE(dog().specialAttacking);
}

}  // namespace
}  // namespace hound::test
