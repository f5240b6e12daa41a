// A level's intro: its texts and title, the cut-scene's hand-over to the dog's
// camera and the instruction panel, and the how-to-play panel's own close button.
#include "LevelTest.h"
#include "dog/TouchTranslator.h"
#include "engine/render/FreeLookCamera.h"
#include "level/cutsceneanim.h"

namespace hound::test {
namespace {

class Intro : public LevelTest {
protected:
    FreeLookCamera& look() { return component<FreeLookCamera>("DogCameras/Look"); }
};

TEST_F(Intro, the_level_in_play_writes_its_number_and_instruction_and_keeps_its_title_up_for_its_start_clip) {
    play(2);
    frames(1);  // level 2 came on in the set-up's first frame: its intro starts a frame later
    EXPECT_EQ(text("HUD/Instructions/Text"), "Hunt the wolf.");
    EXPECT_EQ(text("HUD/LevelStart/Number"), "LEVEL 2");
    EXPECT_EQ(text("HUD/Instructions/Title"), "LEVEL 2");
    EXPECT_EQ(text("HUD/Paused/Level"), "LEVEL 2");
    EXPECT_TRUE(active("HUD/LevelStart"));

    // The start clip lasts 0.6 s of game time: 1.2 real seconds at half speed.
    engine().time.setTimeScale(0.5f);
    wait(1.15);
    EXPECT_TRUE(active("HUD/LevelStart"));
    wait(0.05);
    EXPECT_FALSE(active("HUD/LevelStart"));
}

TEST_F(Intro, the_end_of_the_cut_scene_brings_the_chosen_dogs_camera_behind_the_dog_and_the_instructions) {
    Menu::DogsCounter = 1;
    play(1);
    object("Dogs/Dog 1").transform().setEulerAngles({0, 130, 0});
    look().yAxis.value = 0.1f;
    component<cutsceneanim>("Levels/Level 1/StartAnim").cameraanim();
    EXPECT_FALSE(active("Levels/Level 1/StartAnim"));
    EXPECT_TRUE(active("DogCameras/Cam 1"));
    EXPECT_FALSE(active("DogCameras/Cam 0"));
    EXPECT_TRUE(active("HUD/Instructions"));
    EXPECT_FALSE(active("HUD/Skip"));
    EXPECT_EQ(soundsFrom("HUD"), 1);
    // The look camera stands behind dog 1, at 0.6 of its height blend.
    EXPECT_NEAR(look().xAxis.value, 130, 1e-3f);
    EXPECT_FLOAT_EQ(look().yAxis.value, 0.6f);
    // The energy waits for the instructions to close.
    EXPECT_FALSE(drain().starttimer);
}

TEST_F(Intro, a_rectangle_banner_left_up_is_hidden_when_the_next_cut_scene_starts) {
    play(1);
    GoogleAdMobControllerM::Instance->ShowRectBanner();
    frames(2);
    loadOrFail("Level");  // the ad controller stays; the new level's cut-scene starts
    const std::size_t before = adCalls().size();
    publishDog();
    frames(1);
    ASSERT_GT(adCalls().size(), before);
    EXPECT_EQ(adCalls().back().call, "banner.hide");
    EXPECT_NE(adCalls().back().detail.find("300x250"), std::string::npos);
}

TEST_F(Intro, the_how_to_play_panel_closes_with_its_own_button) {
    play(1);
    hud().cutcamesc();
    ASSERT_TRUE(active("HUD/HowToPlay"));
    hud().HowToPlayCloseOnClick();
    EXPECT_FALSE(active("HUD/HowToPlay"));
    EXPECT_EQ(soundsFrom("HUD"), 2);  // the instructions' close and its own
    EXPECT_TRUE(active("HUD/PlayScreen"));
}

}  // namespace
}  // namespace hound::test
