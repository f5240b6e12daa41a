// Whole levels of the gameplay scene, played headless through the runner: what
// the player sees and what is saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "LevelRun.h"

namespace hound::test {
namespace {

const json& component(const RunResult& r, std::string_view path, const char* cls) {
    return componentIn(*r.dump, path, cls);
}

bool active(const RunResult& r, std::string_view path) { return activeIn(*r.dump, path); }

// The level set-up's choice, whether or not the play screen is up yet.
bool shown(const RunResult& r, std::string_view path) { return objectIn(*r.dump, path)["activeSelf"]; }

std::vector<std::string> events(const RunResult& r) { return eventsIn(*r.dump); }

float fill(const RunResult& r, std::string_view image) { return component(r, image, "Image")["fillAmount"].get<float>(); }

RunResult play(const std::string& before, const std::string& scenario) {
    RunResult r = runHound(before + "\n" + scenario + "\ndump\n", {"--scene", "DogLevelsALL"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    if (!r.dump) throw std::runtime_error("no dump: " + r.err);
    return r;
}

// One run of the scenario's stages, the state dumped after each; each dump reads
// as a RunResult of its own.
std::vector<RunResult> playStages(const std::string& before, const std::vector<std::string>& stages) {
    TempDir dir;
    std::string scenario = before + "\n";
    for (std::size_t i = 0; i < stages.size(); ++i)
        scenario += stages[i] + "\ndump " + (dir.path() / (std::to_string(i) + ".json")).string() + "\n";
    RunResult run = runHound(scenario, {"--scene", "DogLevelsALL"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<RunResult> out;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        RunResult r = run;
        std::ifstream in(dir.path() / (std::to_string(i) + ".json"));
        if (!in) throw std::runtime_error("stage " + std::to_string(i) + " was not reached: " + run.err);
        r.dump = json::parse(in);
        out.push_back(std::move(r));
    }
    return out;
}

std::string dogPath(int dog) { return "Dogs/Dog " + std::to_string(dog); }

float distanceBetween(const json& a, const json& b) {
    return std::hypot(a[0].get<float>() - b[0].get<float>(), a[1].get<float>() - b[1].get<float>(),
                      a[2].get<float>() - b[2].get<float>());
}

// From the level's start to play: the cut-scene and the instructions, closed.
constexpr const char* kIntro = "wait 5\npress Close\nframes 2";

TEST(LevelOpening, the_current_level_and_the_chosen_dog_come_up_with_the_levels_volume_and_event) {
    RunResult r = play("store currentLevel 7\nsetstatic Menu.DogsCounter 2", "frames 5");
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(active(r, "Levels/Level " + std::to_string(n)), n == 7) << n;
    for (int d = 0; d < 4; ++d) EXPECT_EQ(active(r, "Dogs/Dog " + std::to_string(d)), d == 2) << d;
    const json& start = (*r.object("Levels/Level 7/StartPoint"))["position"];
    const json& dog = (*r.object("Dogs/Dog 2"))["position"];
    EXPECT_NEAR(dog[0].get<float>(), start[0].get<float>(), 0.05);
    EXPECT_NEAR(dog[2].get<float>(), start[2].get<float>(), 0.05);
    EXPECT_THAT(events(r), ::testing::ElementsAre("Level_Started_7"));
    EXPECT_FLOAT_EQ((*r.dump)["masterVolume"].get<float>(), 0.21f);
    EXPECT_FLOAT_EQ((*r.dump)["timeScale"].get<float>(), 1.0f);
    // From level 3 on both attack buttons show, once the intro has brought the play screen up.
    EXPECT_FALSE(active(r, "HUD/PlayScreen"));
    EXPECT_TRUE(shown(r, "HUD/PlayScreen/AttackButton"));
    EXPECT_TRUE(shown(r, "HUD/PlayScreen/SpAttackButton"));
}

TEST(LevelOpening, levels_one_and_two_show_only_the_attack_they_teach) {
    struct Case {
        int level;
        bool attack, special;
    };
    for (Case c : {Case{1, true, false}, Case{2, false, true}}) {
        RunResult r = play("store currentLevel " + std::to_string(c.level), "frames 3");
        EXPECT_EQ(shown(r, "HUD/PlayScreen/AttackButton"), c.attack) << c.level;
        EXPECT_EQ(shown(r, "HUD/PlayScreen/SpAttackButton"), c.special) << c.level;
    }
}

TEST(LevelOpening, a_restart_sends_its_own_event_and_the_sound_switch_mutes_the_level) {
    RunResult r = play("store currentLevel 3\nsetstatic GraphicsControls.isNotRestarted true\nsetstatic Menu.issound true",
                       "frames 3");
    EXPECT_THAT(events(r), ::testing::ElementsAre("Level_Restarted_3"));
    EXPECT_FLOAT_EQ((*r.dump)["masterVolume"].get<float>(), 0.0f);
}

TEST(LevelEnd, holding_space_clears_the_level_pays_its_bones_and_unlocks_the_next) {
    RunResult r = play("store currentLevel 4\nstore levelIndex 4\nstore Coins 10",
                       "wait 2.5\nkey Space down\nframes 1\nkey Space up\nwait 1");
    EXPECT_TRUE(active(r, "HUD/Cleared"));
    EXPECT_FALSE(active(r, "HUD/PlayScreen"));
    EXPECT_THAT(events(r), ::testing::Contains("Level_Cleared4"));
    // The energy bar is full (nothing drains before the instructions close): 350 bones.
    EXPECT_EQ((*r.dump)["store"]["levelIndex"], 5);
    EXPECT_EQ((*r.dump)["store"]["Coins"], 360);
    EXPECT_EQ(component(r, "HUD/Cleared/Score", "Text")["text"], "350");
}

TEST(LevelPlay, the_energy_drains_once_the_instructions_close_and_eating_refills_it) {
    RunResult r = play("store currentLevel 1", "wait 2.5\ncall HUD:GraphicsControls.cutcamesc\nframes 100");
    EXPECT_NEAR(fill(r, "HUD/PlayScreen/Energy/Fill"), 1.0f - 100 * 1e-4f, 1e-4f);

    RunResult fed = play("store currentLevel 1",
                         "wait 2.5\ncall HUD:GraphicsControls.cutcamesc\nframes 1000\n"
                         "set Dogs/Dog 0:Transform.localPosition [-8, 0.5, 8]\nframes 3");
    EXPECT_GT(fill(fed, "HUD/PlayScreen/Energy/Fill"), 0.95f);  // 0.9 drained, refilled by 0.1 a fill step
}

TEST(LevelPlay, a_special_attack_through_the_physics_kills_slows_time_and_hands_the_view_back) {
    // The dog stands 2 m in front of the first wolf, facing it.
    const std::string setup = "store currentLevel 1\nframes 70\n"
                              "set Dogs/Dog 0:Transform.localPosition [18, 0.5, 19.5]\n"
                              "set Dogs/Dog 0:Transform.localEulerAngles [0, 0, 0]\nframes 1\n"
                              "call GameManager:SimulationControls.AttackButtonOnClick [\"SPAttack\"]\n";
    RunResult r = play(setup, "frames 1");
    EXPECT_EQ(component(r, "GameManager", "SimulationControls")["Wolf"], 1);
    EXPECT_EQ(component(r, "GameManager", "SimulationControls")["animcount"], 1);
    EXPECT_FLOAT_EQ((*r.dump)["timeScale"].get<float>(), 0.8f);
    EXPECT_TRUE(active(r, "Dogs/Dog 0/View Camera"));
    EXPECT_LE(component(r, "Levels/Level 1/Animals/Wolf 1", "FloatingHealthBars")["Health"].get<int>(), 0);

    // 1.2 s of real time later the wolf has been swapped for its remains, where it fell.
    RunResult swapped = play(setup, "wait 1.25");
    EXPECT_FALSE(active(swapped, "Levels/Level 1/Animals/Wolf 1"));
    ASSERT_NE(swapped.object("Wolf Remains"), nullptr);
    const json& wolf = (*r.object("Levels/Level 1/Animals/Wolf 1"))["position"];
    const json& body = (*swapped.object("Wolf Remains"))["position"];
    EXPECT_NEAR(body[0].get<float>(), wolf[0].get<float>(), 0.3f);
    EXPECT_NEAR(body[2].get<float>(), wolf[2].get<float>(), 0.3f);

    // 7 s of real time after the strike time runs at its own pace again and the view
    // is handed back; the remains go 5 s of game time after they came (slowed to 0.8
    // until then), so a second later both the wolf and its remains are gone.
    RunResult later = play(setup, "wait 8");
    EXPECT_FLOAT_EQ((*later.dump)["timeScale"].get<float>(), 1.0f);
    EXPECT_FALSE(active(later, "Dogs/Dog 0/View Camera"));
    EXPECT_EQ(later.object("Levels/Level 1/Animals/Wolf 1"), nullptr);
    EXPECT_EQ(later.object("Wolf Remains"), nullptr);
}

TEST(LevelPlay, animals_in_range_chase_the_dog_and_bite_it) {
    RunResult start = play("store currentLevel 1", "frames 70\nset Dogs/Dog 0:Transform.localPosition [18, 0.5, 2]\nframes 1");
    RunResult later = play("store currentLevel 1",
                           "frames 70\nset Dogs/Dog 0:Transform.localPosition [18, 0.5, 2]\nframes 1\nwait 4");
    auto distance = [](const RunResult& r) {
        const json& a = (*r.object("Levels/Level 1/Animals/Wolf 1"))["position"];
        const json& d = (*r.object("Dogs/Dog 0"))["position"];
        return std::hypot(a[0].get<float>() - d[0].get<float>(), a[2].get<float>() - d[2].get<float>());
    };
    EXPECT_LT(distance(later), distance(start) - 5);
    EXPECT_LT(fill(later, "HUD/PlayScreen/Health/Fill"), 1.0f);  // it reached the dog and bit
}

// --- the player never locked out ------------------------------------------------------------

TEST(LevelPlay, no_animal_starts_within_its_activation_distance_of_its_levels_start) {
    RunResult r = play("store currentLevel 1", "frames 1");
    int animals = 0;
    for (int n = 1; n <= 15; ++n) {
        const std::string level = "Levels/Level " + std::to_string(n);
        const json& start = (*r.object(level + "/StartPoint"))["position"];
        for (const json& o : (*r.dump)["objects"]) {
            const std::string path = o["path"];
            if (path.rfind(level + "/Animals/", 0) != 0 || !o["components"].contains("Animal_attack")) continue;
            ++animals;
            const float reach = o["components"]["Animal_attack"]["ActivationDistance"].get<float>();
            EXPECT_GT(distanceBetween(o["position"], start), reach) << path;
        }
    }
    EXPECT_GT(animals, 15 * 3);
}

TEST(LevelPlay, an_end_panel_is_drawn_over_the_instructions_and_takes_the_touches) {
    // The level fails while the instructions are still up; the player then touches
    // where their PLAY button is. Offline, so that no ad overlay comes between.
    RunResult r = play("store currentLevel 1\nonline false",
                       "wait 5\ncall HUD:GraphicsControls.FailedOnClick\nframes 1\n"
                       "touch 1 down 640 250\nframes 1\ntouch 1 up 640 250\nframes 2");
    EXPECT_TRUE(active(r, "HUD/Failed"));
    EXPECT_TRUE(active(r, "HUD/Instructions")) << "the touch went to the failed panel";
    EXPECT_FALSE(active(r, "HUD/PlayScreen"));
    EXPECT_FALSE(component(r, "GameManager", "timer")["starttimer"].get<bool>());
    EXPECT_FLOAT_EQ((*r.dump)["timeScale"].get<float>(), 0.0f);
}

TEST(LevelPlay, level_ones_attack_hint_bites_with_the_dog_in_play_and_hands_the_play_screen_back_after_the_kill) {
    for (int dog : {0, 1}) {
        const std::string d = dogPath(dog);
        // 10 m from the first wolf: the hint holds the dog facing it.
        std::vector<RunResult> r = playStages(
            "setstatic Menu.DogsCounter " + std::to_string(dog) + "\nstore currentLevel 1",
            {std::string(kIntro) + "\nset " + d + ":Transform.localPosition [18, 0.5, 12]\nframes 30",
             "press Go\nframes 30\npress Go\nframes 30\npress Go\nframes 30\npress Go\nwait 3",
             "stick 0 1\nwait 1"});
        EXPECT_TRUE(active(r[0], "HUD/AttackHint")) << dog;
        EXPECT_FALSE(active(r[0], "HUD/PlayScreen")) << dog;

        EXPECT_EQ(component(r[1], "GameManager", "SimulationControls")["Wolf"], 1) << dog;
        EXPECT_FALSE(active(r[1], "HUD/AttackHint")) << dog;
        EXPECT_TRUE(active(r[1], "HUD/PlayScreen")) << dog;
        EXPECT_TRUE(active(r[1], "HUD/PlayScreen/Joystick")) << dog;
        EXPECT_FALSE((*r[1].dump)["statics"]["GraphicsControls"]["IsAttack"].get<bool>()) << dog;

        // The stick moves the dog again.
        EXPECT_GT(distanceBetween((*r[2].object(d))["position"], (*r[1].object(d))["position"]), 2.0f) << dog;
    }
}

TEST(LevelPlay, a_hints_button_takes_the_touch_over_the_how_to_play_panel_of_the_first_level_one) {
    // The first level 1 of a run opens the how-to-play panel as the instructions
    // close; the hint that holds the dog by the wolf must still take a touch on its GO.
    RunResult r = play("store currentLevel 1", std::string(kIntro) +
                                                   "\nset Dogs/Dog 0:Transform.localPosition [18, 0.5, 12]\nframes 30\n"
                                                   "touch 1 down 640 360\nframes 1\ntouch 1 up 640 360\nframes 2");
    EXPECT_TRUE(active(r, "HUD/HowToPlay"));
    EXPECT_TRUE(active(r, "HUD/AttackHint"));
    EXPECT_LT(component(r, "Levels/Level 1/Animals/Wolf 1", "FloatingHealthBars")["Health"].get<int>(), 100)
        << "the touch did not reach GO";
}

TEST(LevelPlay, level_twos_special_attack_hint_sends_the_dog_in_play_gliding_and_gives_the_level_its_buttons_back) {
    for (int dog : {0, 3}) {
        const std::string d = dogPath(dog);
        // 25 m from the first wolf, within the hint's 35.
        std::vector<RunResult> r = playStages(
            "setstatic Menu.DogsCounter " + std::to_string(dog) + "\nstore currentLevel 2",
            {std::string(kIntro) + "\nset " + d + ":Transform.localPosition [16, 0.5, 3]\nframes 30",
             "press Go\nframes 10", "wait 12"});
        EXPECT_TRUE(active(r[0], "HUD/SpAttackHint")) << dog;

        EXPECT_EQ(r[1].exitCode, 0) << dog;
        EXPECT_FALSE(active(r[1], "HUD/SpAttackHint")) << dog;
        EXPECT_TRUE(component(r[1], d, "CrocodileController")["specialAttacking"].get<bool>()) << dog;

        // The glide goes to the animal nearest to the start, whichever the hint faced.
        EXPECT_EQ(component(r[2], "GameManager", "SimulationControls")["animcount"], 1) << dog;
        EXPECT_TRUE(active(r[2], "HUD/PlayScreen")) << dog;
        EXPECT_TRUE(active(r[2], "HUD/PlayScreen/Joystick")) << dog;
        EXPECT_TRUE(active(r[2], "HUD/PlayScreen/SpAttackButton")) << dog;
        EXPECT_FALSE(active(r[2], "HUD/PlayScreen/AttackButton")) << dog << ": level 2 has no bite button";
    }
}

TEST(LevelPlay, level_threes_special_attacks_each_find_the_nearest_living_animal_and_give_the_controls_back) {
    std::vector<RunResult> r = playStages(
        "store currentLevel 3", {std::string(kIntro) + "\npress SpAttackButton\nwait 12", "press SpAttackButton\nwait 12"});
    for (int kills : {1, 2}) {
        const RunResult& after = r[static_cast<std::size_t>(kills - 1)];
        EXPECT_EQ(component(after, "GameManager", "SimulationControls")["animcount"], kills);
        for (const char* control : {"Joystick", "AttackButton", "SpAttackButton"})
            EXPECT_TRUE(active(after, std::string("HUD/PlayScreen/") + control)) << control << " after kill " << kills;
        EXPECT_FALSE(component(after, "Dogs/Dog 0", "CrocodileController")["specialAttacking"].get<bool>());
    }
}

TEST(LevelPlay, the_play_screens_dog_buttons_act_on_the_dog_in_play) {
    for (int dog = 0; dog < 4; ++dog) {
        const std::string d = dogPath(dog);
        std::vector<RunResult> r = playStages(
            "setstatic Menu.DogsCounter " + std::to_string(dog) + "\nstore currentLevel 3",
            // The third and fourth dog have their special attack 6 s after the intro,
            // waited out at the start, away from the animals.
            {std::string(kIntro) + "\nwait 6\nset " + d + ":CrocodileController.inputTimer 30\npress AttackButton\nframes 1",
             // By a meat, where the eat button stays once a pause and a resume have shown it.
             "set " + d + ":Transform.localPosition [14, 0.5, -2]\nframes 2\npress PauseButton\nframes 1\n"
             "press Resume\nframes 1\npress EatButton\nframes 1",
             "press SpAttackButton\nframes 30"});
        EXPECT_LT(component(r[0], d, "CrocodileController")["inputTimer"].get<float>(), 1.0f) << dog;
        for (int other = 0; other < 4; ++other)
            EXPECT_EQ(component(r[1], dogPath(other), "EatFood")["eatfood"].get<bool>(), other == dog)
                << "dog " << other << " with dog " << dog << " in play";
        EXPECT_TRUE(component(r[2], d, "CrocodileController")["specialAttacking"].get<bool>()) << dog;
        EXPECT_GT(distanceBetween((*r[2].object(d))["position"], (*r[1].object(d))["position"]), 1.0f)
            << dog << ": it glides";
    }
}

}  // namespace
}  // namespace hound::test
