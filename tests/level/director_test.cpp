// The level director: the census of the counted kinds, the completion test, the
// cleared sequence and the hunger warning.
#include <cmath>

#include "LevelTest.h"

namespace hound::test {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> names(const std::vector<Ref<GameObject>>& objects) {
    std::vector<std::string> out;
    for (const Ref<GameObject>& o : objects) out.push_back(o->name());
    return out;
}

class Director : public LevelTest {};

TEST_F(Director, the_census_holds_the_active_animals_of_the_level_in_play_only) {
    play(1);
    EXPECT_THAT(names(director().WolfCounter), ElementsAre("Wolf A", "Wolf B"));  // not level 2's Wolf C
    // The stag is not a counted kind: it has no census.
    EXPECT_TRUE(director().StagCounter.empty());
    EXPECT_TRUE(director().BearCounter.empty());
    EXPECT_EQ(SimulationControls::instance.get(), &director());
    EXPECT_EQ(director().viewcamera.get(), &object("Dogs/Dog 0/View Camera"));
    EXPECT_EQ(director().SPVFX.get(), &object("Dogs/Dog 0/SPVFX"));

    restart();
    play(2);
    EXPECT_THAT(names(director().WolfCounter), ElementsAre("Wolf C"));
}

TEST_F(Director, a_level_is_cleared_when_each_counted_kind_has_lost_exactly_its_census) {
    struct Case {
        int wolves, stags;
        bool cleared;
    };
    // Level 1 holds two wolves (counted) and a stag (not counted).
    for (Case c : {Case{0, 0, false}, Case{1, 1, false}, Case{2, 0, true}, Case{2, 1, true},
                   // A wolf that was not at the census and was killed later keeps the level open.
                   Case{3, 0, false}}) {
        restart();
        play(1);
        director().Wolf = c.wolves;
        director().Stag = c.stags;
        frames(2);
        EXPECT_EQ(soundsFrom("GameManager/Win"), c.cleared ? 1 : 0) << c.wolves << " wolves, " << c.stags << " stags";
    }
}

TEST_F(Director, a_level_without_counted_animals_clears_at_once_and_shows_its_panel_after_eleven_and_a_half_seconds) {
    play(3);  // only a goat
    EXPECT_EQ(soundsFrom("GameManager/Win"), 1);
    const double cleared = realTime();  // the first frame found every count complete

    // Five seconds of real time on, the level is handed over to the end camera.
    wait(5 - 0.05);
    EXPECT_FALSE(active("HUD/fade in"));
    wait(0.1);
    EXPECT_TRUE(active("HUD/fade in"));
    EXPECT_TRUE(active("Levels/Level 3/EndCam"));
    EXPECT_FALSE(active("HUD/PlayScreen"));
    EXPECT_FALSE(active("HUD/AnimalBars"));
    EXPECT_FALSE(active("DogCameras/Cam 0"));
    EXPECT_FALSE(active("HUD/Cleared"));

    // 6.5 s of game time later the HUD shows the cleared panel.
    frames(static_cast<int>(std::lround((cleared + 11.5 - realTime()) * 60)) - 3);
    EXPECT_FALSE(active("HUD/Cleared"));
    frames(6);
    EXPECT_TRUE(active("HUD/Cleared"));
    EXPECT_THAT(events(), ElementsAre("Level_Started_3", "Level_Cleared3"));
    // Later frames do not start the cleared sequence again.
    wait(6);
    EXPECT_EQ(soundsFrom("GameManager/Win"), 1);
}

TEST_F(Director, the_cleared_sequence_keeps_to_real_time_under_slow_motion) {
    play(3);
    engine().time.setTimeScale(0.8f);
    wait(5 + 0.05);
    EXPECT_TRUE(active("HUD/fade in"));
}

TEST_F(Director, the_hunger_warning_shows_at_or_below_a_third_of_a_bar_compared_in_single_precision) {
    play(1);
    struct Case {
        float energy;
        bool hungry;
    };
    for (Case c : {Case{0.3f, true}, Case{std::nextafter(0.3f, 1.0f), false}, Case{0.05f, true}, Case{1, false}}) {
        energy().setFillAmount(c.energy);
        frames(1);
        EXPECT_EQ(active("HUD/PlayScreen/Hunger"), c.hungry) << c.energy;
    }
}

}  // namespace
}  // namespace hound::test
