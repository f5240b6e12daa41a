// Attack presses resolved against the physics: the dog's rays, damage, kills by
// kind, the attack state, and the special attack's slow motion and view camera.
#include "LevelTest.h"

namespace hound::test {
namespace {

class Attack : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        play(1);
    }
    // Clears the lane in front of Dog 0: Wolf A stands 5 m ahead of its middle ray.
    void clearLane() { place(kWolfA, {30, 0.5f, -30}); }
    // A special attack on `animal`, brought `metres` ahead of the dog's middle ray.
    void killWith(const std::string& animal, float metres = 3) {
        place(animal, {0, 0.5f, metres});
        attack("SPAttack");
    }
};

TEST_F(Attack, a_press_that_meets_no_animal_sets_the_trigger_counts_nothing_and_ends_the_attack_state_later) {
    clearLane();
    GraphicsControls::IsAttack = true;  // an earlier hit
    attack("Attackanim1");
    EXPECT_TRUE(dogAnimator().GetBool("Attackanim1"));
    EXPECT_FALSE(director().inRange);
    EXPECT_EQ(director().animcount, 0);

    // 1 s to Attackoff, 1.2 s more to Attacking, in game time; a second miss puts it off.
    wait(1.0);
    attack("Attack");
    wait(2.1);
    EXPECT_TRUE(GraphicsControls::IsAttack);
    wait(0.2);
    EXPECT_FALSE(GraphicsControls::IsAttack);
}

TEST_F(Attack, the_attack_state_ends_on_its_own_after_a_hit_as_after_a_miss) {
    struct Case {
        const char* what;
        Vec3 wolfA;   // Wolf A stands 5 m ahead of the middle ray, or out of every ray's way
        int presses;  // one frame apart
    } cases[] = {
        {"a miss", {30, 0.5f, -30}, 1},
        {"a bite that wounds", {0, 0.5f, 5}, 1},
        {"a killing bite", {0, 0.5f, 5}, 3},
    };
    for (const Case& c : cases) {
        restart();
        play(1);
        place(kWolfA, c.wolfA);
        GraphicsControls::IsAttack = true;  // an earlier hit
        for (int i = 0; i < c.presses; ++i) {
            if (i > 0) frames(1);
            attack("Attack");
        }
        // 2.2 s of game time after the last press the dog is free to move again.
        wait(2.1);
        EXPECT_TRUE(GraphicsControls::IsAttack) << c.what;
        wait(0.2);
        EXPECT_FALSE(GraphicsControls::IsAttack) << c.what;
    }
    EXPECT_EQ(director().Wolf, 1) << "the third bite killed";
}

TEST_F(Attack, a_lone_ray_bites_35_a_press_and_the_third_press_kills) {
    struct Step {
        int health;
        float bar;
        int wolves;
    };
    for (Step s : {Step{65, 0.65f, 0}, Step{30, 0.3f, 0}, Step{-5, 0, 1}}) {
        attack("Attack");
        EXPECT_TRUE(director().inRange);
        EXPECT_TRUE(GraphicsControls::IsAttack);
        EXPECT_EQ(bars(kWolfA).Health, s.health);
        EXPECT_FLOAT_EQ(bars(kWolfA).HealthImage->fillAmount(), s.bar);  // -5 shows an empty bar
        EXPECT_EQ(director().Wolf, s.wolves);
        frames(1);
    }
    EXPECT_EQ(director().animcount, 1);
    EXPECT_TRUE(death(kWolfA).isEnemyDied);
    EXPECT_EQ(director().hit.gameObject(), &object(kWolfA));
}

TEST_F(Attack, a_hit_of_any_size_leaves_the_health_at_the_end_it_went_toward) {
    // Hits come from presses and, by name, from bound operations and the runner.
    struct Step {
        int hit, health;
        float bar;
    };
    constexpr int kLeast = std::numeric_limits<int>::min(), kMost = std::numeric_limits<int>::max();
    for (Step s : {Step{kLeast, kMost, 1}, Step{kMost, 0, 0}, Step{kMost, -kMost, 0}, Step{1000, kLeast, 0}}) {
        bars(kWolfA).HitDamage(s.hit);
        EXPECT_EQ(bars(kWolfA).Health, s.health) << s.hit;
        EXPECT_FLOAT_EQ(bars(kWolfA).HealthImage->fillAmount(), s.bar) << s.hit;
    }
}

TEST_F(Attack, two_rays_on_one_living_animal_take_70_in_one_press) {
    // Wolf B, 1 m wide, 2.5 m ahead: the middle and the right ray meet it, the left one passes.
    place(kWolfB, {0.45f, 0.5f, 3});
    attack("Attack");
    EXPECT_EQ(bars(kWolfB).Health, 30);
    EXPECT_EQ(bars(kWolfA).Health, 100);  // behind Wolf B on the middle ray
}

TEST_F(Attack, a_ray_stops_at_the_first_collider_whatever_it_is) {
    place("Levels/Level 1/Rock", {0, 0.5f, 2});
    attack("Attack");
    EXPECT_EQ(bars(kWolfA).Health, 100);
    EXPECT_FALSE(director().inRange);
}

TEST_F(Attack, the_rays_of_the_dogs_not_in_play_bite_nothing) {
    // Dog 1 is switched off but still stands 5 m before Wolf B, its ray points with it.
    clearLane();
    attack("SPAttack");
    EXPECT_EQ(bars(kWolfB).Health, 100);
    EXPECT_FALSE(director().inRange);
    EXPECT_FLOAT_EQ(timeScale(), 1);
}

TEST_F(Attack, the_special_attack_kills_with_its_first_ray_slows_time_and_turns_the_view_camera_on) {
    dogAnimator().SetTrigger("hit");
    place(kWolfB, {0.45f, 0.5f, 3});  // the middle and the right ray would meet it
    attack("SPAttack");
    EXPECT_EQ(bars(kWolfB).Health, 0);  // 100 once: no further ray after the kill
    EXPECT_EQ(director().Wolf, 1);
    EXPECT_EQ(director().animcount, 1);
    EXPECT_TRUE(death(kWolfB).isEnemyDied);
    EXPECT_FLOAT_EQ(timeScale(), 0.8f);
    EXPECT_TRUE(active("Dogs/Dog 0/View Camera"));
    EXPECT_TRUE(dogAnimator().GetBool("SPAttack"));
    EXPECT_FALSE(dogAnimator().GetBool("hit"));
    // The hit effect: a playing copy of the particles at SPVFX, and the hit sound.
    EXPECT_EQ(soundsFrom("GameManager/HitSound"), 1);
    int copies = 0;
    for (GameObject* root : engine().world.activeScene()->roots())
        if (root->name() == "HitEffect") {
            ++copies;
            EXPECT_TRUE(root->GetComponent<ParticleSystem>()->isPlaying());
            EXPECT_NEAR(root->transform().position().z, object("Dogs/Dog 0/SPVFX").transform().position().z, 1e-5);
        }
    EXPECT_EQ(copies, 1);
}

TEST_F(Attack, the_death_sound_comes_a_real_second_after_the_kill_from_the_last_animal_to_wake_or_else_the_one_struck) {
    // The fixture's combat behaviours are switched off, so no animal has woken: the
    // struck animal's own voice is used.
    engine().time.setTimeScale(0.5f);
    killWith(kWolfA);
    wait(0.95);
    EXPECT_EQ(soundsFrom(kWolfA), 0);
    wait(0.1);
    EXPECT_EQ(soundsFrom(kWolfA), 1);

    Animal_attack::instance = &component<Animal_attack>(kStag);
    killWith(kWolfB, 2);
    wait(1.05);
    EXPECT_EQ(soundsFrom(kStag), 1);
    EXPECT_EQ(soundsFrom(kWolfB), 0);
}

TEST_F(Attack, hitting_a_dead_animal_plays_the_hit_effect_again_and_counts_nothing) {
    killWith(kWolfA);
    frames(1);
    attack("Attack");
    EXPECT_EQ(bars(kWolfA).Health, -35);
    EXPECT_EQ(director().Wolf, 1);
    EXPECT_EQ(director().animcount, 1);
    EXPECT_EQ(soundsFrom("GameManager/HitSound"), 2);
}

TEST_F(Attack, a_stag_counts_as_hunted_but_never_decides_the_level) {
    killWith(kStag);
    frames(2);
    EXPECT_EQ(director().Stag, 1);
    EXPECT_EQ(director().animcount, 1);
    EXPECT_EQ(soundsFrom("GameManager/Win"), 0);
}

TEST_F(Attack, killing_the_last_counted_animal_clears_the_level_at_the_next_frame) {
    killWith(kWolfA);
    frames(1);
    EXPECT_EQ(soundsFrom("GameManager/Win"), 0);
    killWith(kWolfB, 2);
    EXPECT_EQ(soundsFrom("GameManager/Win"), 0);
    frames(1);
    EXPECT_EQ(soundsFrom("GameManager/Win"), 1);
    EXPECT_EQ(director().Wolf, 2);
}

TEST_F(Attack, the_cleared_panel_comes_eleven_and_a_half_seconds_after_the_last_bite) {
    killWith(kWolfA);
    wait(8);  // past the special attack's slow motion
    // Wolf B, 1 m wide and 2 m ahead: all three rays meet it, 105 in one bite.
    place(kWolfB, {0, 0.5f, 2});
    attack("Attack");
    EXPECT_EQ(director().Wolf, 2);
    wait(11.5 - 0.05);
    EXPECT_FALSE(active("HUD/Cleared"));
    wait(0.1);
    EXPECT_TRUE(active("HUD/Cleared"));
}

// The view camera goes off 5 s of real time after it came on, the time scale is back
// at 1 after 7 s, and the dog gets its next enemy after 2 s.
TEST_F(Attack, the_special_attack_view_ends_on_real_time) {
    CrocodileController& dog = *CrocodileController::instance;
    dog.specialAttacking = true;
    killWith(kWolfA);
    wait(1.95);
    EXPECT_TRUE(dog.specialAttacking);
    wait(0.1);
    EXPECT_FALSE(dog.specialAttacking);  // setnewenemy ended the special attack
    wait(2.85);
    EXPECT_TRUE(active("Dogs/Dog 0/View Camera"));
    wait(0.1);
    EXPECT_FALSE(active("Dogs/Dog 0/View Camera"));
    EXPECT_FLOAT_EQ(timeScale(), 0.8f);
    wait(1.9);
    EXPECT_FLOAT_EQ(timeScale(), 0.8f);
    wait(0.1);
    EXPECT_FLOAT_EQ(timeScale(), 1);
}

TEST_F(Attack, a_second_special_attack_keeps_the_view_for_five_seconds_from_its_own_hit) {
    killWith(kWolfA);
    wait(3);
    killWith(kWolfB, 2);
    wait(4.9);  // 7.9 s after the first hit, 4.9 s after the second
    EXPECT_TRUE(active("Dogs/Dog 0/View Camera"));
    EXPECT_FLOAT_EQ(timeScale(), 0.8f);
    wait(0.2);
    EXPECT_FALSE(active("Dogs/Dog 0/View Camera"));
    wait(2);
    EXPECT_FLOAT_EQ(timeScale(), 1);
}

TEST_F(Attack, the_end_of_the_slow_motion_does_not_lift_a_pause) {
    killWith(kWolfA);
    wait(3);
    hud().PauseOnClick();
    wait(4.5);
    EXPECT_FLOAT_EQ(timeScale(), 0);
    EXPECT_FALSE(active("Dogs/Dog 0/View Camera"));
    hud().ResumeBtnOnClick();
    EXPECT_FLOAT_EQ(timeScale(), 1);
}

}  // namespace
}  // namespace hound::test
