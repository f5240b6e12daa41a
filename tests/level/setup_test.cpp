// The level set-up of the gameplay scene: the current level and no other, the
// dog at its start, the attack buttons the level allows, the end camera's hold on
// the controls, and the hand-over at the end of the start animation.
#include "LevelTest.h"

namespace hound::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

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

TEST_F(Setup, a_saved_level_that_is_no_level_of_the_game_plays_level_one_with_one_warning_on_stderr) {
    struct Case {
        int saved;
        bool logOn;
    } cases[] = {
        {0, true},    // a first start with no level chosen
        {16, true},   // one beyond the last level
        {99, false},  // with the log switched off
        {-2, true},
    };
    for (const Case& c : cases) {
        const std::string what = "currentLevel " + std::to_string(c.saved);
        restart();
        engine().log.setEnabled(c.logOn);
        ::testing::internal::CaptureStderr();
        play(c.saved);
        const std::string err = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << what << ": " << err;
        EXPECT_THAT(err, ::testing::StartsWith("warning: \"currentLevel\" is " + std::to_string(c.saved))) << what;
        EXPECT_TRUE(active("Levels/Level 1")) << what;
        EXPECT_FALSE(active("Levels/Level 2")) << what;
        EXPECT_FALSE(active("Levels/Level 3")) << what;
        EXPECT_EQ(saved(prefs::kCurrentLevel), 1) << what;
        EXPECT_EQ(glm::distance(object("Dogs/Dog 0").transform().position(),
                                object("Levels/Level 1/StartPoint").transform().position()),
                  0)
            << what;
        // The Part's own lines follow the switch and name the level played.
        EXPECT_EQ(std::count(engine().log.lines().begin(), engine().log.lines().end(),
                             std::string("current level is 1")),
                  c.logOn ? 1 : 0)
            << what;
        EXPECT_THAT(events(), ElementsAre("Level_Started_1")) << what;
        EXPECT_EQ(director().WolfCounter.size(), 2u) << what << ": level 1's census";

        // The skip hands over as in any level, and the hunt is not over at once.
        component<levelslection>("GameManager").cameraanim();
        EXPECT_TRUE(active("HUD/Instructions")) << what;
        wait(12);
        EXPECT_FALSE(active("HUD/Cleared")) << what;
        EXPECT_EQ(saved(prefs::kCoins), 0) << what;
    }
}

}  // namespace
}  // namespace hound::test
