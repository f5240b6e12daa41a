// Levels of the gameplay scene opened headless through the runner, as a new player
// meets them: the intro's order and clocks, the how-to-play panel once a run, the
// special attack's start and its meter, the follow camera and the touch look.
#include <gmock/gmock.h>

#include "LevelRun.h"

namespace hound::test {
namespace {

using ::testing::HasSubstr;

// The rig is what the tests look at to see whether the dog's camera is on. The lens, three levels
// below it, carries the Camera component and is the path the dump gives as mainCamera, so
// positions and the field of view are read there.
constexpr const char* kRig = "DogCameras/FollowCam";
constexpr const char* kLens = "DogCameras/FollowCam/Camera/Shake";

// Past the cut-scene (4 s) and the instruction panel, into play; level 1's
// how-to-play panel is closed too.
constexpr const char* kIntoPlay = "wait 4.2\npress HUD/Instructions/Close\nframes 1\n";
// Only for the first level 1 of a run, after kIntoPlay. Both scripts end in a newline so that they
// can be joined with further commands.
constexpr const char* kHowToPlayClosed = "press HUD/HowToPlay/Close\nframes 1\n";

// Reads the Button's own flag, which says nothing of whether the button is visible or its
// component enabled; those are checked apart, through activeIn and "enabled".
bool interactable(const json& dump, std::string_view button) { return componentIn(dump, button, "Button")["interactable"]; }

// The angle about the vertical axis, in degrees. Callers compare two of them through turn, so a
// step across 0 or 360 does no harm.
float yawOf(const json& dump, std::string_view path) { return objectIn(dump, path)["rotation"][1]; }

// Degrees from a to b, the short way, in -180..180.
float turn(float a, float b) { return std::remainder(b - a, 360.0f); }

// Where the follow camera stands seen from the dog: how far behind it on the
// ground, and how many degrees off its back.
struct Behind {
    float distance, offBack;
};
// Height is left out, so only the place on the ground counts. With the dog at the origin at yaw 0
// and the lens 6.5 m behind it, back is (0, -6.5), its yaw 180, and the result is 6.5 m and 0
// degrees.
Behind behind(const json& dump) {
    const Vec3 dog = vec3(objectIn(dump, "Dogs/Dog 0")["position"]);
    const Vec3 lens = vec3(objectIn(dump, kLens)["position"]);
    const Vec2 back(lens.x - dog.x, lens.z - dog.z);
    // x comes before z because yaw is counted from +z towards +x, the same sense as the dog's own
    // yaw.
    const float backYaw = std::atan2(back.x, back.y) * kRad2Deg;
    // The dog's yaw plus 180 may pass 360; turn brings the difference back into range, and its
    // sign tells the side.
    return {glm::length(back), turn(yawOf(dump, "Dogs/Dog 0") + 180, backYaw)};
}

TEST(Intro, each_level_opens_with_its_title_and_cut_scene_then_the_dogs_camera_and_its_instructions) {
    // Levels 1 and 2 each have a word of their own in the instructions, checked below; level 5
    // stands for a level without one.
    for (int level : {1, 2, 5}) {
        const std::string n = std::to_string(level);
        // The snaps straddle the cut-scene's end at 4 s: two frames and 3.85 s fall just short of
        // it, and 0.3 s more goes past. A change to the cut-scene's length has to move these waits
        // and the one in kIntoPlay.
        auto run = playLevel("store currentLevel " + n,
                             "frames 2\nsnap opening\nwait 3.85\nsnap cutScene\nwait 0.3\nsnap handOver\n"
                             "press HUD/Instructions/Close\nframes 1\nsnap play\nframes 120\nsnap later");
        for (const char* during : {"opening", "cutScene"}) {
            const json& d = run[during];
            const std::string at = n + " " + during;
            EXPECT_TRUE(activeIn(d, "Levels/Level " + n + "/StartAnim")) << at;
            EXPECT_TRUE(activeIn(d, "HUD/LevelStart")) << at;
            EXPECT_EQ(componentIn(d, "HUD/LevelStart/Number", "Text")["text"], "LEVEL " + n) << at;
            EXPECT_TRUE(activeIn(d, "HUD/Skip")) << at;
            // Nothing of play shows over the cut-scene, and the dog's camera is off.
            EXPECT_FALSE(activeIn(d, "HUD/PlayScreen")) << at;
            EXPECT_FALSE(activeIn(d, "HUD/Instructions")) << at;
            EXPECT_FALSE(activeIn(d, kRig)) << at;
            // With the rig off there is no main camera at all in the dump, rather than some other
            // one.
            EXPECT_TRUE(d["mainCamera"].is_null()) << at;
        }
        // The cut-scene's end, at 4 s: the dog's camera and the instructions of this level.
        const json& handOver = run["handOver"];
        EXPECT_FALSE(activeIn(handOver, "Levels/Level " + n + "/StartAnim")) << n;
        EXPECT_FALSE(activeIn(handOver, "HUD/LevelStart")) << n;
        EXPECT_FALSE(activeIn(handOver, "HUD/Skip")) << n;
        EXPECT_EQ(handOver["mainCamera"], kLens) << n;
        EXPECT_TRUE(activeIn(handOver, "HUD/Instructions")) << n;
        EXPECT_EQ(componentIn(handOver, "HUD/Instructions/Title", "Text")["text"], "LEVEL " + n);
        const std::string instruction = componentIn(handOver, "HUD/Instructions/Text", "Text")["text"];
        EXPECT_THAT(instruction, HasSubstr("Hunt "));
        if (level == 1) {
            EXPECT_THAT(instruction, HasSubstr("BITE"));
        }
        if (level == 2) {
            EXPECT_THAT(instruction, HasSubstr("SPECIAL"));
        }
        EXPECT_FALSE(activeIn(handOver, "HUD/PlayScreen")) << n;
        // The instructions hold the energy clock: until they are closed the timer is off and the
        // bar stays exactly full, however long the player reads.
        EXPECT_FALSE(componentIn(handOver, "GameManager", "timer")["starttimer"]) << n;
        EXPECT_EQ(componentIn(handOver, "HUD/PlayScreen/Energy/Fill", "Image")["fillAmount"], 1) << n;

        // Play: the play screen with the level's number, the drain on, the special
        // attack usable (the first dog); the how-to-play panel on level 1 alone.
        const json& play = run["play"];
        EXPECT_FALSE(activeIn(play, "HUD/Instructions")) << n;
        EXPECT_TRUE(activeIn(play, "HUD/PlayScreen")) << n;
        EXPECT_EQ(componentIn(play, "HUD/PlayScreen/Level", "Text")["text"], "LEVEL " + n);
        EXPECT_TRUE(componentIn(play, "GameManager", "timer")["starttimer"]) << n;
        // This is the flag alone. On level 1 the special attack button is hidden, yet it must
        // already be interactable.
        EXPECT_TRUE(interactable(play, "HUD/PlayScreen/SpAttackButton")) << n;
        EXPECT_EQ(activeIn(play, "HUD/HowToPlay"), level == 1) << n;
        // One frame ran before the play snap and 120 after it, each taking 0.0001: 1 - 0.0121 =
        // 0.9879. The tolerance is half a frame's drain, so starting a single frame early or late
        // fails.
        EXPECT_NEAR(componentIn(run["later"], "HUD/PlayScreen/Energy/Fill", "Image")["fillAmount"].get<float>(),
                    1 - 121e-4f, 5e-5f)
            << n;
        // The end panels get their level number by the time play starts, so it can be read here
        // without opening them.
        for (const char* panel : {"Paused", "Failed", "Cleared"})
            EXPECT_EQ(componentIn(play, std::string("HUD/") + panel + "/Level", "Text")["text"], "LEVEL " + n);
    }
}

TEST(Intro, the_how_to_play_panel_shows_once_a_run_and_closes_with_its_button) {
    // The restart has to happen inside the same run, since another playLevel call would begin a
    // new one and show the panel again. The restarted level plays its whole intro, hence kIntoPlay
    // a second time, but without kHowToPlayClosed.
    auto run = playLevel("store currentLevel 1", std::string(kIntoPlay) +
                                                     "snap first\n" + kHowToPlayClosed + "snap closed\n"
                                                     "call HUD:GraphicsControls.RestartBtnOnClick\nframes 3\n" +
                                                     kIntoPlay + "snap again");
    EXPECT_TRUE(activeIn(run["first"], "HUD/HowToPlay"));
    for (const char* row : {"Row 1", "Row 2", "Row 3", "Row 4"})
        EXPECT_FALSE(componentIn(run["first"], std::string("HUD/HowToPlay/") + row + "/Text", "Text")["text"]
                         .get<std::string>()
                         .empty());
    EXPECT_FALSE(activeIn(run["closed"], "HUD/HowToPlay"));
    EXPECT_TRUE(activeIn(run["closed"], "HUD/PlayScreen"));
    // The exact list, in order: the restart reports itself and does not send a second start event.
    EXPECT_THAT(eventsIn(run["again"]), ::testing::ElementsAre("Level_Started_1", "Level_Restarted_1"));
    // Shows that the second intro did reach play; without it the panel's absence below could just
    // mean that the instructions were still up.
    EXPECT_TRUE(activeIn(run["again"], "HUD/PlayScreen"));
    EXPECT_FALSE(activeIn(run["again"], "HUD/HowToPlay"));
}

TEST(Intro, the_skip_button_ends_the_cut_scene_shows_the_controls_and_starts_the_special_attack_late_for_dogs_three_and_four) {
    for (int dog = 0; dog < 4; ++dog) {
        // The third and fourth dogs get the special attack 6 s after the intro. The snaps come 5.8
        // s and 6.1 s after the pause, one on each side of that moment.
        const bool late = dog >= 2;
        // Paused all the while: the wait is in real seconds.
        auto run = playLevel("store currentLevel 3\nsetstatic Menu.DogsCounter " + std::to_string(dog),
                             "wait 1\npress HUD/Skip\nframes 1\nsnap skipped\ncall HUD:GraphicsControls.PauseOnClick\n"
                             "wait 5.8\nsnap before\nwait 0.3\nsnap after");
        const json& skipped = run["skipped"];
        // Only about a second has passed, far short of the cut-scene's 4 s, so its end here is the
        // button's doing.
        EXPECT_FALSE(activeIn(skipped, "Levels/Level 3/StartAnim")) << dog;
        EXPECT_TRUE(activeIn(skipped, kRig)) << dog;
        EXPECT_TRUE(activeIn(skipped, "HUD/Instructions")) << dog;
        EXPECT_FALSE(activeIn(skipped, "HUD/Skip")) << dog;
        // activeSelf and not activeIn: the play screen above the joystick is still hidden behind
        // the instructions, so the joystick is switched on but not yet visible.
        EXPECT_TRUE(objectIn(skipped, "HUD/PlayScreen/Joystick")["activeSelf"]) << dog;
        EXPECT_EQ(interactable(skipped, "HUD/PlayScreen/SpAttackButton"), !late) << dog;
        // Game time stands still from here on. A wait counted in game time would never end, and
        // the check on the late dogs after it would fail.
        EXPECT_EQ(run["before"]["timeScale"], 0) << dog;
        EXPECT_EQ(interactable(run["before"], "HUD/PlayScreen/SpAttackButton"), !late) << dog;
        EXPECT_TRUE(interactable(run["after"], "HUD/PlayScreen/SpAttackButton")) << dog;
    }
}

TEST(Intro, a_special_attack_press_runs_the_meter_on_both_attack_buttons) {
    // Level 3 is the first to show both attack buttons. A single press on the special one must
    // drive the two meters together: seven steps of 0.05 leave 1 - 0.35 = 0.65 on each.
    auto run = playLevel("store currentLevel 3", std::string(kIntoPlay) +
                                                     "frames 1\npress HUD/PlayScreen/SpAttackButton\nframes 7\n"
                                                     "snap draining\nwait 0.6\nsnap done");
    const json& draining = run["draining"];
    // 0.05 at the press and at each of the six frames after it.
    for (const char* button : {"HUD/PlayScreen/SpAttackButton", "HUD/PlayScreen/AttackButton"}) {
        EXPECT_NEAR(componentIn(draining, std::string(button) + "/Filler", "Image")["fillAmount"].get<float>(), 0.65f,
                    1e-4f)
            << button;
        // The component itself is switched off while the meter runs, which is a different lock
        // from the interactable flag that the late dogs wait for. Both buttons must be freed again
        // at the end.
        EXPECT_FALSE(componentIn(draining, button, "Button")["enabled"]) << button;
        EXPECT_FLOAT_EQ(componentIn(run["done"], std::string(button) + "/Filler", "Image")["fillAmount"].get<float>(), 1)
            << button;
        EXPECT_TRUE(componentIn(run["done"], button, "Button")["enabled"]) << button;
    }
    EXPECT_TRUE(activeIn(draining, "HUD/PlayScreen/SpIndicator"));
    EXPECT_TRUE(componentIn(draining, "HUD", "GraphicsControls")["SpAttackbtnPressed"]);
    EXPECT_FALSE(activeIn(run["done"], "HUD/PlayScreen/SpIndicator"));
    EXPECT_FALSE(componentIn(run["done"], "HUD", "GraphicsControls")["SpAttackbtnPressed"]);
}

TEST(Intro, the_follow_camera_swings_back_behind_the_dog_after_a_turn_instead_of_turning_with_it) {
    // The first wait lets the camera come to rest behind the dog, so that the swing is measured
    // from a settled view.
    auto run = playLevel("store currentLevel 1", std::string(kIntoPlay) + kHowToPlayClosed +
                                                     "wait 1\nsnap standing\n"
                                                     "set Dogs/Dog 0:Transform.localEulerAngles [0, 120, 0]\nframes 1\n"
                                                     "snap turned\nwait 3\nsnap settled");
    for (const char* at : {"standing", "settled"}) {
        const Behind b = behind(run[at]);
        // 6.5 m is the camera's resting distance on the ground with nothing in the way; the rock
        // test uses the same figure.
        EXPECT_NEAR(b.distance, 6.5f, 0.3f) << at;
        EXPECT_NEAR(b.offBack, 0, 3) << at;
    }
    // The script sets a yaw of 120 rather than adding 120, so the real turn depends on how the dog
    // stood. It is measured, and the test stops if it is too small to tell a lagging camera from
    // one that turns along.
    const float turned = turn(yawOf(run["standing"], "Dogs/Dog 0"), yawOf(run["turned"], "Dogs/Dog 0"));
    ASSERT_GT(std::abs(turned), 60);
    // A frame after the turn the camera has hardly moved: the dog's back is now well away from it.
    EXPECT_GT(std::abs(behind(run["turned"]).offBack), std::abs(turned) - 10);
}

TEST(Intro, a_rock_between_the_dog_and_its_camera_brings_the_camera_in_front_of_it) {
    // Both runs begin with the same script, so the pose measured in the first is the one the dog
    // has when the rock is placed in the second.
    const std::string settle = std::string(kIntoPlay) + kHowToPlayClosed + "wait 1\n";
    const json standing = playLevel("store currentLevel 1", settle)["end"];
    const Vec3 dog = vec3(objectIn(standing, "Dogs/Dog 0")["position"]);
    // In radians for sin and cos. The dog faces (sin yaw, cos yaw) on the ground, so taking 3.6
    // times that from its position gives a point behind it: at yaw 0, the same x and z less 3.6.
    const float yaw = yawOf(standing, "Dogs/Dog 0") * kDeg2Rad;
    // A 2 m rock on the ground, its centre 3.6 m behind the dog: it fills the line of sight.
    const Vec3 rock(dog.x - 3.6f * std::sin(yaw), 1, dog.z - 3.6f * std::cos(yaw));
    // World coordinates go into a local position, which holds only while the rock's parents are
    // neither moved, turned nor scaled.
    const std::string place = "set Levels/Level 1/Environment/Rock 1:Transform.localPosition [" +
                              std::to_string(rock.x) + ", 1, " + std::to_string(rock.z) + "]\n";
    auto run = playLevel("store currentLevel 1", settle + place +
                                                     "wait 1.5\nsnap blocked\n"
                                                     "set Levels/Level 1/Environment/Rock 1:Transform.localPosition [-40, 1, -40]\n"
                                                     "wait 2\nsnap clear");
    const json& blocked = run["blocked"];
    EXPECT_TRUE(componentIn(blocked, "DogCameras/FollowCam/Camera", "cameraControl")["collided1"]);
    // With the dog square to the axes the rock's near face is 3.6 - 1 = 2.6 m behind it, so under
    // 2.3 m the camera is in front of the face with some room.
    EXPECT_LT(behind(blocked).distance, 2.3f);
    const Vec3 lens = vec3(objectIn(blocked, kLens)["position"]);
    const Vec3 fromRock = glm::abs(lens - rock);
    // A point is inside the box only if it is within 1 m of the centre on all three axes, so one
    // larger offset is enough. A lens 2.2 m behind a dog at yaw 0 is 1.4 m from the centre along
    // z.
    EXPECT_TRUE(fromRock.x > 1 || fromRock.y > 1 || fromRock.z > 1) << "not inside the rock";
    // With the rock moved away the camera must go back to its full distance and not stay drawn in.
    EXPECT_NEAR(behind(run["clear"]).distance, 6.5f, 0.3f);
}

TEST(Intro, sprinting_widens_the_view_by_left_shift_on_a_desktop_and_the_sprint_button_on_a_phone) {
    struct Case {
        const char* device;
        const char* hold;
        const char* release;
    };
    // The phone's touch has to land on the sprint button, so these coordinates follow the HUD's
    // layout and must change with it. The finger is lifted where it went down.
    for (Case c : {Case{"desktop", "key LeftShift down", "key LeftShift up"},
                   Case{"handheld", "touch 1 down 950 265", "touch 1 up 950 265"}}) {
        auto run = playLevel("store currentLevel 3\ndevice " + std::string(c.device),
                             std::string(kIntoPlay) + c.hold + "\nwait 1\nsnap sprinting\n" + c.release +
                                 "\nwait 1.5\nsnap walking");
        const json& lens = componentIn(run["sprinting"], kLens, "Camera");
        // Bounds rather than exact angles: above 69 while held and below 60.5 after the release
        // show the view widening and coming back. isSprinting is checked beside them, so that the
        // view cannot change without the dog's state.
        EXPECT_GT(lens["fieldOfView"].get<float>(), 69) << c.device;
        EXPECT_TRUE(componentIn(run["sprinting"], "Dogs/Dog 0", "CrocodileController")["isSprinting"]) << c.device;
        EXPECT_LT(componentIn(run["walking"], kLens, "Camera")["fieldOfView"].get<float>(), 60.5f) << c.device;
        EXPECT_FALSE(componentIn(run["walking"], "Dogs/Dog 0", "CrocodileController")["isSprinting"]) << c.device;
    }
}

TEST(Intro, a_drag_on_the_free_screen_turns_the_view_round_the_dog_and_a_drag_from_the_stick_does_not) {
    // Each finger gets a frame to be taken up where it lands before it moves, because the place of
    // the first touch decides whether the drag belongs to the look area or to the stick.
    std::string free = "touch 1 down 640 420\nframes 1\n", stick = "touch 2 down 180 180\nframes 1\n";
    for (int k = 1; k <= 10; ++k) {
        // One frame after each move, so that every frame sees a step of 20 pixels; the finger ends
        // at 840, where the script lifts it.
        free += "touch 1 move " + std::to_string(640 + 20 * k) + " 420\nframes 1\n";
        stick += "touch 2 move " + std::to_string(180 + 5 * k) + " 180\nframes 1\n";
    }
    // The dragged and steered snaps are both taken with the finger still down. The 2 s between the
    // drags let the view settle, so that back can serve as the starting point for the stick.
    auto run = playLevel("store currentLevel 3\ndevice handheld", std::string(kIntoPlay) + "wait 1\nsnap before\n" +
                                                                     free + "snap dragged\ntouch 1 up 840 420\n"
                                                                     "wait 2\nsnap back\n" + stick + "snap steered");
    const auto lookAxis = [](const json& d) {
        return componentIn(d, "DogCameras/LookCam", "FreeLookCamera")["xAxis"]["value"].get<float>();
    };
    const char* pivot = "DogCameras/FollowCam/Pivot";
    // Ten frames of 20 pixels: 10 × 20 × 1/60 × 4 degrees on the rig, 10 × 20 / 60 on the look camera.
    EXPECT_TRUE(componentIn(run["dragged"], "HUD/LookArea", "FixedTouchField")["Pressed"]);
    EXPECT_NEAR(turn(yawOf(run["before"], pivot), yawOf(run["dragged"], pivot)), 13.333f, 0.05f);
    EXPECT_NEAR(lookAxis(run["dragged"]) - lookAxis(run["before"]), 3.333f, 0.01f);
    EXPECT_NEAR(behind(run["back"]).offBack, 0, 3) << "let go, the view swings back behind the dog";

    // From the stick the drag steers the dog: the look stays, and the rig only follows the dog.
    const json& steered = run["steered"];
    EXPECT_FALSE(componentIn(steered, "HUD/LookArea", "FixedTouchField")["Pressed"]);
    // Exact equality on purpose: even a trace of the stick's drag reaching the look camera would
    // show.
    EXPECT_EQ(lookAxis(steered), lookAxis(run["back"]));
    EXPECT_GT(componentIn(steered, "HUD/PlayScreen/Joystick", "FixedJoystick")["input"][0].get<float>(), 0.1f);
    const float dogTurned = turn(yawOf(run["back"], "Dogs/Dog 0"), yawOf(steered, "Dogs/Dog 0"));
    const float rigTurned = turn(yawOf(run["back"], pivot), yawOf(steered, pivot));
    // The rig may turn because it follows the dog, but no further than the dog did, with half a
    // degree of slack: if the dog turned 8 degrees, the rig may turn up to 8.5.
    EXPECT_LE(std::abs(rigTurned), std::abs(dogTurned) + 0.5f);
}

}  // namespace
}  // namespace hound::test
