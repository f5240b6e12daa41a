// The level set-up of the gameplay scene: the current level and no other, the
// dog at its start, the attack buttons the level allows, the end camera's hold on
// the controls, and the hand-over at the end of the start animation.
#include "LevelTest.h"

namespace hound::test {
namespace {

using ::testing::Contains;

class Setup : public LevelTest {};

TEST_F(Setup, the_current_level_alone_comes_up_with_the_dog_at_its_start) {
    play(2);
    EXPECT_FALSE(active("Levels/Level 1"));
    EXPECT_TRUE(active("Levels/Level 2"));
    EXPECT_FALSE(active("Levels/Level 3"));
    const Transform& dog = object("Dogs/Dog 0").transform();
    const Transform& start = object("Levels/Level 2/StartPoint").transform();
    EXPECT_NEAR(glm::distance(dog.position(), start.position()), 0, 1e-4);
    EXPECT_NEAR(dog.eulerAngles().y, 90, 1e-3);
    levelslection& setup = component<levelslection>("GameManager");
    EXPECT_EQ(levelslection::instance.get(), &setup);
    EXPECT_EQ(setup.player.get(), &dog);
    EXPECT_EQ(setup.endAnimCam.get(), &object("Levels/Level 2/EndCam").transform());
    EXPECT_EQ(setup.startAnim.get(), &object("Levels/Level 2/StartAnim").transform());
    EXPECT_THAT(engine().log.lines(), Contains("current level is 2"));
    EXPECT_EQ(std::count(engine().log.lines().begin(), engine().log.lines().end(),
                         std::string("current level is beofre conditoin2")),
              3);
}

TEST_F(Setup, level_one_shows_only_the_bite_level_two_only_the_special_attack_later_levels_both) {
    struct Case {
        int level;
        bool attack, special;
    };
    for (Case c : {Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
        restart();
        play(c.level);
        EXPECT_EQ(active("HUD/PlayScreen/AttackButton"), c.attack) << c.level;
        EXPECT_EQ(active("HUD/PlayScreen/SpAttackButton"), c.special) << c.level;
    }
}

TEST_F(Setup, while_the_end_camera_runs_the_controls_stay_hidden) {
    play(1);
    object("Levels/Level 1/EndCam").SetActive(true);
    CrocodileController::instance->ShowControls();
    frames(1);
    EXPECT_FALSE(active("HUD/PlayScreen/Joystick"));
    object("Levels/Level 1/EndCam").SetActive(false);
    CrocodileController::instance->ShowControls();
    frames(1);
    EXPECT_TRUE(active("HUD/PlayScreen/Joystick"));
}

TEST_F(Setup, the_end_of_the_start_animation_brings_the_dogs_camera_and_the_instructions) {
    Menu::DogsCounter = 1;
    play(1);
    component<levelslection>("GameManager").cameraanim();
    EXPECT_FALSE(active("Levels/Level 1/StartAnim"));
    EXPECT_TRUE(active("DogCameras/Cam 1"));
    EXPECT_FALSE(active("DogCameras/Cam 0"));
    EXPECT_TRUE(active("HUD/Instructions"));
    EXPECT_FALSE(active("HUD/Skip"));
    EXPECT_EQ(soundsFrom("HUD"), 1);
}

TEST_F(Setup, a_current_level_outside_the_scene_sets_nothing_up_and_the_level_still_runs) {
    play(0);  // a fresh store, with no level chosen
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(active("Levels/Level " + std::to_string(n)));
    wait(6);  // past the cleared sequence, which has no end camera to show
    EXPECT_FALSE(component<levelslection>("GameManager").endAnimCam);
    EXPECT_TRUE(GraphicsControls::fadeIn->activeSelf());
}

}  // namespace
}  // namespace hound::test
