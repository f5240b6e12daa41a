// Whole levels of the gameplay scene, played headless through the runner: what
// the player sees and what is saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
}  // namespace hound::test
