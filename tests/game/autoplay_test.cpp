// The bot (`--autoplay`) playing whole levels of the gameplay scene through the
// player's inputs: it clears them, eats when hungry and leaves an end panel alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace hound::test {
namespace {

using nlohmann::json;

const json& object(const RunResult& r, const std::string& path) {
    const json* o = r.object(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
}

bool shown(const RunResult& r, const std::string& path) { return object(r, path)["activeInHierarchy"].get<bool>(); }

float fill(const RunResult& r, const std::string& image) {
    return object(r, image)["components"]["Image"]["fillAmount"].get<float>();
}

std::vector<std::string> events(const RunResult& r) {
    std::vector<std::string> out;
    for (const json& e : (*r.dump)["analytics"]) out.push_back(e["event"]);
    return out;
}

std::string level(int n) { return "store levelIndex " + std::to_string(n) + "\nstore currentLevel " + std::to_string(n); }

// The bot plays from the level's first frame; the scenario only waits and looks.
RunResult autoplay(const std::string& scenario) {
    RunResult r = runHound(scenario + "\ndump\n", {"--scene", "DogLevelsALL", "--autoplay"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    if (!r.dump) throw std::runtime_error("no dump: " + r.err);
    return r;
}

// The scenario's stages, the state dumped after each, in one run.
std::vector<RunResult> autoplayStages(const std::string& before, const std::vector<std::string>& stages) {
    TempDir dir;
    std::string scenario = before + "\n";
    for (std::size_t i = 0; i < stages.size(); ++i)
        scenario += stages[i] + "\ndump " + (dir.path() / (std::to_string(i) + ".json")).string() + "\n";
    RunResult run = runHound(scenario, {"--scene", "DogLevelsALL", "--autoplay"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<RunResult> out;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        std::ifstream in(dir.path() / (std::to_string(i) + ".json"));
        if (!in) throw std::runtime_error("stage " + std::to_string(i) + " was not reached: " + run.err);
        RunResult r = run;
        r.dump = json::parse(in);
        out.push_back(std::move(r));
    }
    return out;
}

// The level was won by hunting: every counted kind's kills equal its census.
void expectHunted(const RunResult& r) {
    const json& director = object(r, "GameManager")["components"]["SimulationControls"];
    std::size_t census = 0;
    for (const char* kind : {"Wolf", "Boar", "Bear", "Sheep", "Pig", "Zebra", "Lion", "Elephant"}) {
        const std::size_t counted = director[std::string(kind) + "Counter"].size();
        EXPECT_EQ(director[kind].get<std::size_t>(), counted) << kind;
        census += counted;
    }
    EXPECT_GT(census, 0u);
}

struct Play {
    int level;
    int dog;
};
void PrintTo(const Play& p, std::ostream* os) { *os << "level " << p.level << ", dog " << p.dog; }

class EveryLevel : public ::testing::TestWithParam<Play> {};

TEST_P(EveryLevel, the_bot_clears_the_level_and_is_paid_for_it) {
    const Play p = GetParam();
    RunResult r = autoplay(level(p.level) + "\nsetstatic Menu.DogsCounter " + std::to_string(p.dog) + "\nwait 900");
    EXPECT_TRUE(shown(r, "HUD/Cleared"));
    EXPECT_FALSE(shown(r, "HUD/Failed"));
    EXPECT_THAT(events(r), ::testing::Contains("Level_Cleared" + std::to_string(p.level)));
    expectHunted(r);
    if (p.level < 15) {
        EXPECT_EQ((*r.dump)["store"]["levelIndex"], p.level + 1);
        EXPECT_GT((*r.dump)["store"]["Coins"].get<int>(), 0);
    }
}

std::vector<Play> plays() {
    std::vector<Play> out;
    for (int n = 1; n <= 15; ++n) out.push_back({n, 0});
    for (int dog = 1; dog < 4; ++dog) out.push_back({1, dog});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Autoplay, EveryLevel, ::testing::ValuesIn(plays()), [](const auto& info) {
    return "level_" + std::to_string(info.param.level) + "_dog_" + std::to_string(info.param.dog);
});

class BiteAlone : public ::testing::TestWithParam<int> {};

TEST_P(BiteAlone, with_the_special_attacks_button_out_of_use_the_bot_clears_the_level_by_walking_up_and_biting) {
    const int n = GetParam();
    RunResult r = autoplay(level(n) + "\nframes 2\nset HUD/PlayScreen/SpAttackButton:Button.enabled false\nwait 900");
    EXPECT_TRUE(shown(r, "HUD/Cleared"));
    expectHunted(r);
}

INSTANTIATE_TEST_SUITE_P(Autoplay, BiteAlone, ::testing::Values(3, 8, 15),
                         [](const auto& info) { return "level_" + std::to_string(info.param); });

TEST(Autoplay, the_bot_goes_for_food_when_its_energy_runs_low) {
    // Level 4's first meat lies behind the dog's start, off its way to the animals:
    // the dog only gets there by going for it.
    const std::string meat = "Levels/Level 4/Environment/Meat 1";
    // With the special attack out of use, so that no glide takes the controls away.
    std::vector<std::string> stages = {"frames 2\nset HUD/PlayScreen/SpAttackButton:Button.enabled false\nwait 4.5\n"
                                       "set HUD/PlayScreen/Energy/Fill:Image.fillAmount 0.2\nframes 1"};
    for (int i = 0; i < 16; ++i) stages.push_back("wait 0.25");
    std::vector<RunResult> r = autoplayStages(level(4), stages);
    ASSERT_FALSE(shown(r[0], "HUD/Instructions")) << "the bot closed the instructions";
    float closest = 1e9f;
    for (const RunResult& at : r) {
        const json& a = object(at, "Dogs/Dog 0")["position"];
        const json& b = object(at, meat)["position"];
        closest = std::min(closest, std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>()));
    }
    EXPECT_LT(closest, 5.0f);
    EXPECT_GT(fill(r.back(), "HUD/PlayScreen/Energy/Fill"), 0.9f);
}

TEST(Autoplay, food_that_does_not_feed_the_dog_sends_the_bot_on_to_other_food) {
    // A taste of level 4's second meat, and the dog is back at its start with little
    // energy left: the meal it began holds the dog from starting on the nearer first
    // meat, so the bot has to go back to the second.
    RunResult r = autoplay(level(4) +
                           "\nframes 2\nset HUD/PlayScreen/SpAttackButton:Button.enabled false\nwait 4.5\n"
                           "set Dogs/Dog 0:Transform.localPosition [-11.5, 0.5, 3.4]\nframes 2\n"
                           "set Dogs/Dog 0:Transform.localPosition [-4, 0.5, -6]\n"
                           "set HUD/PlayScreen/Energy/Fill:Image.fillAmount 0.2\nwait 6");
    EXPECT_GT(fill(r, "HUD/PlayScreen/Energy/Fill"), 0.9f);
}

TEST(Autoplay, the_bot_leaves_the_failed_panel_to_the_player) {
    // Play is under way when the energy runs out. With the continue greyed out the
    // panel's buttons restart the level or leave it: the bot presses neither.
    RunResult r = autoplay(level(3) + "\nonline false\nframes 2\nset HUD/Failed/Continue:Button.enabled false\nwait 6\n"
                                      "set HUD/PlayScreen/Energy/Fill:Image.fillAmount 0\nwait 8");
    EXPECT_TRUE(shown(r, "HUD/Failed"));
    EXPECT_THAT(events(r), ::testing::ElementsAre("Level_Started_3", "Level_Failed3"));
    EXPECT_EQ((*r.dump)["scene"], "DogLevelsALL");
}

}  // namespace
}  // namespace hound::test
