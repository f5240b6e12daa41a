// The dog that the player steers: the stick or the keys, the speed easing toward
// the run speed, the heading relative to the camera, the ground under it, the
// velocity it is given, sleeping after a minute idle, footsteps, and its controls.
#include <cmath>
#include <vector>

#include "DogTest.h"
#include "engine/platform/Platform.h"

namespace hound::test {
namespace {

// The field's dog runs at 8 m/s. From standing, each 0.02 s frame of a deflection
// of strength m closes 0.02 m of the gap to that speed, so after n frames it runs at
// 8 (1 - (1 - 0.02 m)^n), worked out here by hand:
constexpr float kFullAfter19 = 2.55014f, kFullAfter20 = 2.65914f;  // m = 1: 8 (1 - 0.98^n)
constexpr float kFullAfter29 = 3.54707f, kFullAfter30 = 3.63613f;
constexpr float kHalfAfter29 = 2.02262f, kHalfAfter30 = 2.08240f;  // m = 0.5: 8 (1 - 0.99^n)
constexpr float kDiagonalAfter19 = 3.36195f, kDiagonalAfter20 = 3.49313f;  // m = 1.41421: 8 (1 - 0.971716^n)

void expectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The signed turn from a to b, both in degrees, in (-180, 180].
float turn(float a, float b) { return deltaAngle(a, b); }

using Locomotion = DogTest;

TEST_F(Locomotion, the_stick_runs_the_dog_relative_to_the_camera_easing_toward_the_run_speed) {
    struct Case {
        Vec3 camera;      // Euler angles of the main camera
        Vec2 stick;
        Vec3 direction;   // the way the dog runs, per unit of speed
        float heading;    // the wanted yaw
        float after29, after30;  // m/s, the speed after 29 and 30 frames
    } cases[] = {
        {{0, 0, 0}, {0, 1}, {0, 0, 1}, 0, kFullAfter29, kFullAfter30},
        {{0, 90, 0}, {0, 1}, {1, 0, 0}, 90, kFullAfter29, kFullAfter30},
        {{0, 0, 0}, {1, 0}, {1, 0, 0}, 90, kFullAfter29, kFullAfter30},
        {{0, 180, 0}, {0.6f, 0.8f}, {-0.6f, 0, -0.8f}, 180 + 36.8699f, kFullAfter29, kFullAfter30},
        // Half a deflection: half the speed for it, and half the easing.
        {{0, 0, 0}, {0, 0.5f}, {0, 0, 0.5f}, 0, kHalfAfter29, kHalfAfter30},
        // The camera's pitch tilts the stick's forward too: less of it is horizontal.
        {{30, 0, 0}, {0, 1}, {0, 0, 0.866025f}, 0, kFullAfter29, kFullAfter30},
    };
    for (const Case& c : cases) {
        std::string what = "camera yaw " + std::to_string(c.camera.y) + " pitch " + std::to_string(c.camera.x) +
                           ", stick (" + std::to_string(c.stick.x) + ", " + std::to_string(c.stick.y) + ")";
        restart();
        loadField();
        turnCamera(c.camera);
        stick(c.stick);
        const Vec3 start = position("Dog");
        frames(30);

        EXPECT_NEAR(dog().currentSpeed, c.after30, 1e-4f) << what;
        EXPECT_NEAR(repeat(dog().turningAngle, 360), repeat(c.heading, 360), 1e-3f) << what;
        // The velocity of the last physics step came from the speed of the frame before.
        expectNear(flatVelocity(), c.direction * c.after29, 1e-3f, what);
        Vec3 moved = position("Dog") - start;
        moved.y = 0;
        EXPECT_GT(glm::dot(moved, c.direction), 0.5f * glm::length(moved) * glm::length(c.direction)) << what;
    }
}

TEST_F(Locomotion, each_frame_the_speed_closes_a_share_of_the_gap_to_the_run_speed_as_large_as_the_deflection) {
    struct Case {
        Vec2 stick;
        float first[3];  // m/s after each of the first three frames
    } cases[] = {
        {{0, 1}, {0.16f, 0.3168f, 0.470464f}},     // 8 × 0.02, then 0.16 + 7.84 × 0.02, ...
        {{0, 0.5f}, {0.08f, 0.1592f, 0.237608f}},  // 8 × 0.01, then 0.08 + 7.92 × 0.01, ...
    };
    for (const Case& c : cases) {
        restart();
        loadField();
        stick(c.stick);
        for (float expected : c.first) {
            frames(1);
            EXPECT_NEAR(dog().currentSpeed, expected, 1e-5f) << "stick " << c.stick.y;
        }
    }
    // Held on in full, it comes as near the run speed as makes no difference (within
    // 8 × 0.98^600 = 0.00004 m/s after 12 s), never past it.
    stick(Vec2(0, 1));
    for (int i = 0; i < 600; ++i) {
        frames(1);
        ASSERT_LE(dog().currentSpeed, 8);
    }
    EXPECT_NEAR(dog().currentSpeed, 8, 1e-3f);
}

TEST_F(Locomotion, without_a_main_camera_there_is_nothing_to_steer_by_and_the_dog_stays) {
    // A cut-scene camera is on that is not the main one.
    object("Main Camera").setTag("Untagged");
    stick(Vec2(0, 1));
    frames(30);
    EXPECT_GT(dog().currentSpeed, 0) << "the input is still read";
    EXPECT_NEAR(glm::length(flatVelocity()), 0, 1e-2f);
    EXPECT_NEAR(glm::length(position("Dog") - Vec3(0, position("Dog").y, 0)), 0, 1e-2f);

    // The follow camera comes up: the dog runs off along it.
    object("Main Camera").setTag("MainCamera");
    frames(10);
    EXPECT_GT(flatVelocity().z, 1.0f);
}

TEST_F(Locomotion, keyboard_axes_move_the_dog_and_a_diagonal_has_length_root_2) {
    struct Case {
        std::vector<Key> keys;
        Vec3 movement;
        float after19, after20;  // m/s: a diagonal eases faster too
    } cases[] = {
        {{Key::W}, {0, 0, 1}, kFullAfter19, kFullAfter20},
        {{Key::W, Key::D}, {1, 0, 1}, kDiagonalAfter19, kDiagonalAfter20},
        {{Key::S, Key::A}, {-1, 0, -1}, kDiagonalAfter19, kDiagonalAfter20},
        {{Key::Left}, {-1, 0, 0}, kFullAfter19, kFullAfter20},
    };
    for (const Case& c : cases) {
        std::string what = "movement (" + std::to_string(c.movement.x) + ", " + std::to_string(c.movement.z) + ")";
        restart();
        loadField();
        dog().inputBy = InputDevice::MouseKeyboard;
        for (Key k : c.keys) key(k, true);
        const float strength = glm::length(c.movement);
        frames(20);

        expectNear(dog().movement, c.movement, 0, what);
        EXPECT_FLOAT_EQ(dog().GetJoysticMagnitude(), strength) << what;
        EXPECT_FLOAT_EQ(dog().magnitude, strength) << what;
        EXPECT_NEAR(dog().currentSpeed, c.after20, 1e-4f) << what;
        // The longer vector goes to the velocity as it is: a diagonal runs √2 times as fast.
        expectNear(flatVelocity(), c.movement * c.after19, 1e-3f, what);
    }
}

TEST_F(Locomotion, on_a_desktop_a_held_movement_key_steers_the_touch_dog_and_the_stick_does_otherwise) {
    struct Case {
        const char* what;
        DeviceType device;
        InputDevice inputBy;
        std::vector<Key> keys;
        std::optional<Vec2> stick;
        Vec3 movement;
    } cases[] = {
        {"W on a desktop", DeviceType::Desktop, InputDevice::Touch, {Key::W}, std::nullopt, {0, 0, 1}},
        {"the stick on a desktop", DeviceType::Desktop, InputDevice::Touch, {}, Vec2(1, 0), {1, 0, 0}},
        {"a key and the stick at once", DeviceType::Desktop, InputDevice::Touch, {Key::Left}, Vec2(0, 1), {-1, 0, 0}},
        {"opposite keys", DeviceType::Desktop, InputDevice::Touch, {Key::A, Key::D}, Vec2(0, 1), {0, 0, 0}},
        {"a handheld's keys", DeviceType::Handheld, InputDevice::Touch, {Key::W}, Vec2(1, 0), {1, 0, 0}},
        {"the stick of a keyboard dog", DeviceType::Desktop, InputDevice::MouseKeyboard, {}, Vec2(1, 0), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        restart();
        loadField();
        engine().system<Platform>().deviceType = c.device;
        dog().inputBy = c.inputBy;
        for (Key k : c.keys) key(k, true);
        if (c.stick) stick(c.stick);
        frames(20);
        expectNear(dog().movement, c.movement, 0, c.what);
        expectNear(flatVelocity(), c.movement * kFullAfter19, 1e-3f, c.what);
        EXPECT_EQ(dog().inputBy, c.inputBy) << c.what;
    }

    // Keys steer only while the stick is on the screen: before the level's PLAY the
    // dog stands, whatever is held.
    restart();
    loadField();
    joystick().gameObject().SetActive(false);
    key(Key::W, true);
    frames(20);
    expectNear(dog().movement, Vec3(0), 0, "W with the stick hidden");
    expectNear(flatVelocity(), Vec3(0), 1e-3f, "W with the stick hidden");
    joystick().gameObject().SetActive(true);
    frames(1);
    expectNear(dog().movement, Vec3(0, 0, 1), 0, "W with the stick back");

    // Letting go of the key hands the dog back to the stick that is still held.
    restart();
    loadField();
    key(Key::Up, true);
    stick(Vec2(1, 0));
    frames(2);
    expectNear(dog().movement, Vec3(0, 0, 1), 0, "the key");
    key(Key::Up, false);
    frames(1);
    expectNear(dog().movement, Vec3(1, 0, 0), 0, "the stick again");
}

TEST_F(Locomotion, letting_go_of_the_stick_stops_the_dog_in_the_same_frame) {
    stick(Vec2(0, 1));
    frames(40);
    ASSERT_GT(dog().currentSpeed, 3.0f);
    ASSERT_GT(glm::length(flatVelocity()), 3.0f);

    stick(std::nullopt);
    frames(1);
    EXPECT_EQ(dog().currentSpeed, 0);
    EXPECT_EQ(dog().magnitude, 0);
    // The next physics step leaves it standing, and it stays where it stopped.
    frames(1);
    EXPECT_NEAR(glm::length(flatVelocity()), 0, 1e-4f);
    const Vec3 stopped = position("Dog");
    frames(25);
    EXPECT_NEAR(position("Dog").x, stopped.x, 1e-3f);
    EXPECT_NEAR(position("Dog").z, stopped.z, 1e-3f);
}

TEST_F(Locomotion, a_deflection_below_a_tenth_keeps_the_speed_and_the_idle_time_but_still_steps) {
    // From standing: the speed never rises and the idle time runs on; the footstep
    // plays all the same once half a second has passed.
    stick(Vec2(0, 0.05f));
    frames(30);
    EXPECT_EQ(dog().currentSpeed, 0);
    EXPECT_NEAR(dog().inputTimer, 0.6f, 1e-4f);
    EXPECT_EQ(played("sounds/step.wav"), 1);

    // While running: the speed stays exactly where the full deflection left it.
    stick(Vec2(0, 1));
    frames(10);
    EXPECT_EQ(dog().inputTimer, 0);
    const float running = dog().currentSpeed;
    ASSERT_GT(running, 0);
    stick(Vec2(0, 0.05f));
    frames(10);
    EXPECT_EQ(dog().currentSpeed, running);
    EXPECT_NEAR(dog().inputTimer, 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(dog().magnitude, 0.05f);
}

TEST_F(Locomotion, the_dog_turns_the_short_way_round_with_the_heading_smoother) {
    struct Case {
        float dogYaw, cameraYaw;  // the stick points straight up: the wanted yaw is the camera's
    } cases[] = {
        {0, 350},    // 350 degrees away: -10, not +350
        {350, 0},    // and back: +10
        {10, 200},   // -170
        {200, 10},   // +170
        {90, 90},    // already there: no turn
    };
    for (const Case& c : cases) {
        std::string what = "from " + std::to_string(c.dogYaw) + " to " + std::to_string(c.cameraYaw);
        restart();
        loadField();
        object("Dog").transform().setEulerAngles(Vec3(0, c.dogYaw, 0));
        turnCamera(Vec3(0, c.cameraYaw, 0));
        stick(Vec2(0, 1));
        // The first frame's physics step comes before any input has been read; the
        // second is the first turn. Smoothed over 0.4 s in steps of 0.02 s (omega = 5/s,
        // x = 0.1, k = 1 / (1 + x + 0.48 x^2 + 0.235 x^3) = 0.904949), that first step
        // turns (1 - 1.1 k) = 0.0045564 of the way and leaves the turn going at 0.5 k =
        // 0.452474 of the way per second.
        frames(2);
        const float wanted = turn(c.dogYaw, c.cameraYaw);
        EXPECT_NEAR(dog().smoothTurningAngle, c.dogYaw + 0.0045564f * wanted, 1e-3f) << what;
        EXPECT_NEAR(dog().turnVelocity, 0.452474f * wanted, 1e-3f) << what;
        const float first = turn(c.dogYaw, yaw());
        if (wanted == 0) {
            EXPECT_NEAR(first, 0, 1e-3f) << what;
        } else {
            EXPECT_GT(first * wanted, 0) << what << ": the first step turns the short way";
            EXPECT_LT(std::fabs(first), std::fabs(wanted)) << what;
        }
        // Every later step stays on the short side and settles on the camera's yaw.
        for (int i = 0; i < 150; ++i) {
            frames(1);
            const float done = turn(c.dogYaw, yaw());
            EXPECT_LE(std::fabs(done), std::fabs(wanted) + 1e-3f) << what << " at step " << i;
        }
        EXPECT_NEAR(turn(yaw(), c.cameraYaw), 0, 0.05f) << what;
    }
}

TEST_F(Locomotion, the_ground_ray_measures_the_height_and_with_nothing_below_the_dog_is_off_the_ground) {
    frames(5);
    EXPECT_TRUE(dog().grounded);
    EXPECT_NEAR(dog().distanceToGround, 0.5f, 0.02f);
    expectNear(dog().normal, kUp, 1e-4f, "flat ground");
    const float standing = dog().distanceToGround;

    // Beyond the field's edge nothing is below: not on the ground, though the last
    // reading and its normal stay as they were.
    pinDog();
    place("Dog", Vec3(1000, 0.5f, 0));
    frames(1);
    EXPECT_FALSE(dog().grounded);
    EXPECT_EQ(dog().distanceToGround, standing);
    expectNear(dog().normal, kUp, 0, "the last normal");

    // Lifted 3 units over the field: the ray meets the ground below, and the dog is off it.
    place("Dog", Vec3(0, 3, 0));
    frames(1);
    EXPECT_FALSE(dog().grounded);
    EXPECT_NEAR(dog().distanceToGround, 3.5f, 1e-3f);
}

TEST_F(Locomotion, a_dog_that_runs_off_the_edge_of_the_world_falls_without_being_pushed_on) {
    // Running along +X, the dog leaves the field at its edge (x = 200).
    place("Dog", Vec3(196, 0, 0));
    turnCamera(Vec3(0, 90, 0));
    object("Dog").transform().setEulerAngles(Vec3(0, 90, 0));
    stick(Vec2(0, 1));
    int frame = 0;
    while (position("Dog").x < 201 && frame < 200) {
        frames(1);
        ++frame;
    }
    ASSERT_LT(frame, 200) << "it reaches the edge";
    frames(25);
    EXPECT_FALSE(dog().grounded);
    EXPECT_LT(body().velocity().y, -2.0f) << "it falls";
    // No longer pushed: the speed it left with stays, only the physics acts on it.
    const Vec3 leaving = flatVelocity();
    turnCamera(Vec3(0, 0, 0));
    frames(10);
    expectNear(flatVelocity(), leaving, 1e-2f, "no new velocity off the ground");
}

TEST_F(Locomotion, before_the_first_ground_hit_only_the_heading_turns_the_dog) {
    // Off the field from the start, tilted on its side: nothing to lean onto.
    pinDog();
    place("Dog", Vec3(1000, 3, 0));
    object("Dog").transform().setEulerAngles(Vec3(0, 0, 20));
    turnCamera(Vec3(0, 60, 0));
    stick(Vec2(0, 1));
    frames(60);
    expectNear(dog().normal, Vec3(0), 0, "no ground hit yet");
    const Vec3 euler = object("Dog").transform().eulerAngles();
    EXPECT_NEAR(euler.z, 20, 1e-2f) << "the roll is left as it was";
    EXPECT_GT(euler.y, 30) << "the heading turns toward the camera's yaw";

    // Over the field the same dog rights itself onto the ground.
    place("Dog", Vec3(0, 3, 0));
    frames(120);
    expectNear(object("Dog").transform().up(), kUp, 1e-2f, "upright on flat ground");
}

TEST_F(Locomotion, on_a_slope_the_dog_stands_up_along_the_ground_normal_keeping_its_heading) {
    object("Ramp").SetActive(true);
    pinDog();
    place("Dog", Vec3(150, 3, 0));
    stick(Vec2(0, 1));  // uphill: the camera looks along +Z
    frames(200);
    const Vec3 slopeNormal = eulerToQuat(Vec3(-20, 0, 0)) * kUp;
    expectNear(dog().normal, slopeNormal, 1e-4f, "the ramp's normal");
    const Transform& t = object("Dog").transform();
    expectNear(t.up(), slopeNormal, 2e-2f, "leaning onto the slope");
    // Still facing uphill, not turned round: forward climbs along +Z.
    EXPECT_GT(t.forward().z, 0.9f);
    EXPECT_GT(t.forward().y, 0.2f);
}

TEST_F(Locomotion, during_an_attack_no_new_velocity_is_set_and_the_run_animation_winds_down) {
    stick(Vec2(0, 1));
    frames(40);
    const Vec3 running = flatVelocity();
    ASSERT_GT(running.z, 3.0f);
    const float heading = yaw();
    const float animated = dogAnimator().GetFloat("magnitude");
    ASSERT_GT(animated, 0.9f);

    // The bite lands; the camera swings round: a new velocity would go along +X.
    GraphicsControls::IsAttack = true;
    turnCamera(Vec3(0, 90, 0));
    frames(20);
    expectNear(flatVelocity(), running, 1e-2f, "only the physics keeps it going");
    EXPECT_NEAR(yaw(), heading, 1e-3f) << "nor does it turn";
    EXPECT_FLOAT_EQ(dog().magnitude, 1) << "the input is still read";
    EXPECT_LT(dogAnimator().GetFloat("magnitude"), 0.25f * animated);
}

TEST_F(Locomotion, a_minute_without_input_puts_the_dog_to_sleep_and_an_attack_press_wakes_it) {
    frames(2990);  // 59.8 s
    EXPECT_FALSE(dogAnimator().GetBool("isSleeping"));
    frames(20);  // 60.2 s
    EXPECT_TRUE(dogAnimator().GetBool("isSleeping"));

    const Vec3 lying = position("Dog");
    dog().RandomAttack();
    EXPECT_FALSE(dogAnimator().GetBool("isSleeping"));
    EXPECT_EQ(dog().inputTimer, 0);
    frames(10);
    EXPECT_FALSE(dogAnimator().GetBool("isSleeping"));
    EXPECT_NEAR(glm::distance(position("Dog"), lying), 0, 1e-3f) << "the press does not move it";

    // Asleep again a minute later; a push of the stick wakes it too.
    frames(3000);
    EXPECT_TRUE(dogAnimator().GetBool("isSleeping"));
    stick(Vec2(0, 1));
    frames(1);
    EXPECT_FALSE(dogAnimator().GetBool("isSleeping"));
}

TEST_F(Locomotion, footsteps_come_at_most_every_half_second_of_game_time_with_dust) {
    const Audio& audio = engine().system<Audio>();
    stick(Vec2(0, 1));
    frames(24);  // 0.48 s
    EXPECT_EQ(played("sounds/step.wav"), 0);
    frames(1);  // 0.5 s
    EXPECT_EQ(played("sounds/step.wav"), 1);
    EXPECT_TRUE(component<ParticleSystem>("Dog/Dust").isEmitting() ||
                component<ParticleSystem>("Dog/Dust").particleCount() > 0);
    EXPECT_EQ(audio.played().back().source, "Dog/Feet");
    frames(24);
    EXPECT_EQ(played("sounds/step.wav"), 1);
    frames(1);
    EXPECT_EQ(played("sounds/step.wav"), 2);

    // Standing still: no steps, however long.
    stick(std::nullopt);
    frames(100);
    EXPECT_EQ(played("sounds/step.wav"), 2);
}

TEST_F(Locomotion, the_controls_hide_and_show_together_and_showing_ends_the_attack_states) {
    frames(1);
    dog().hideControlsPlayer();
    EXPECT_FALSE(active("HUD/Canvas/Stick"));
    EXPECT_FALSE(active("HUD/Canvas/AttackButton"));

    dog().specialAttacking = true;
    GraphicsControls::IsAttack = true;
    dog().ShowControls();
    EXPECT_TRUE(active("HUD/Canvas/Stick"));
    EXPECT_TRUE(active("HUD/Canvas/AttackButton"));
    EXPECT_FALSE(dog().specialAttacking);
    EXPECT_FALSE(GraphicsControls::IsAttack);
}

TEST_F(Locomotion, while_the_end_of_level_camera_runs_the_controls_cannot_come_back) {
    frames(1);
    dog().Invoke("ShowControls", 1);
    object("Level 1/EndCam").SetActive(true);
    frames(1);
    EXPECT_FALSE(dog().IsInvoking("ShowControls"));
    EXPECT_FALSE(active("HUD/Canvas/Stick"));

    dog().ShowControls();
    EXPECT_TRUE(active("HUD/Canvas/Stick"));
    frames(1);
    EXPECT_FALSE(active("HUD/Canvas/Stick"));
    EXPECT_FALSE(active("HUD/Canvas/AttackButton"));
}

TEST_F(Locomotion, the_first_frame_publishes_the_dog_once_per_load_and_turns_the_sound_up) {
    engine().system<Audio>().masterVolume = 0.21f;
    frames(1);
    EXPECT_EQ(CrocodileController::instance.get(), &dog());
    EXPECT_FLOAT_EQ(engine().system<Audio>().masterVolume, 1);
    EXPECT_EQ(dog().animatorParameters.magnitude, Animator::StringToHash("magnitude"));
    EXPECT_EQ(dog().animatorParameters.dead, Animator::StringToHash("dead"));
    EXPECT_EQ(dog().animatorParameters.attackH, 0);

    // The level again: the old dog is gone with its scene, the new one takes its place.
    loadField();
    EXPECT_FALSE(CrocodileController::instance);
    frames(1);
    EXPECT_EQ(CrocodileController::instance.get(), &dog());
}

TEST_F(Locomotion, a_self_hiding_message_goes_two_game_seconds_after_each_showing) {
    frames(1);
    object("Flash").SetActive(true);
    frames(99);  // 1.98 s
    EXPECT_TRUE(active("Flash"));
    frames(1);
    EXPECT_FALSE(active("Flash"));

    // Hidden early by someone else and shown again: its full 2 seconds from then,
    // not what was left of the first showing's.
    object("Flash").SetActive(true);
    frames(50);
    object("Flash").SetActive(false);
    frames(25);
    object("Flash").SetActive(true);
    frames(75);  // 1.5 s after the second showing, 3 s after the first
    EXPECT_TRUE(active("Flash"));
    frames(25);
    EXPECT_FALSE(active("Flash"));
}

}  // namespace
}  // namespace hound::test
