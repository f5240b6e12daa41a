// The bot (`--autoplay`) playing whole levels of the gameplay scene through the
// player's inputs: it clears them, eats when hungry and leaves an end panel alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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

// Where a level's dog starts and its food lies, as the scene has them.
struct Layout {
    Vec3 start{0};
    std::vector<Vec3> food;  // nearest to the start first
};

Vec3 position(const json& o) {
    const json& p = o["position"];
    return Vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
}

float across(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

Layout layoutOf(int n) {
    RunResult r = runHound("store currentLevel " + std::to_string(n) + "\nframes 2\ndump\n", {"--scene", "DogLevelsALL"});
    if (!r.dump) throw std::runtime_error("no dump: " + r.err);
    const std::string level = "Levels/Level " + std::to_string(n) + "/";
    Layout l{position(object(r, level + "StartPoint")), {}};
    for (const json& o : (*r.dump)["objects"])
        if (o["tag"] == "Foods" && o["path"].get<std::string>().rfind(level, 0) == 0) l.food.push_back(position(o));
    std::sort(l.food.begin(), l.food.end(), [&](Vec3 a, Vec3 b) { return across(a, l.start) < across(b, l.start); });
    return l;
}

// A place for the dog, standing at `p`.
std::string at(Vec3 p) { return json::array({p.x, p.y + 0.5f, p.z}).dump(); }

// The level whose food the tests send the dog to. With the special attack out of
// use, so that no glide takes the controls away.
constexpr int kFoodLevel = 4;
const std::string kNoSpecial = "\nframes 2\nset HUD/PlayScreen/SpAttackButton:Button.enabled false";

TEST(Autoplay, the_bot_goes_for_food_when_its_energy_runs_low) {
    const Layout layout = layoutOf(kFoodLevel);
    // From the moment play starts, the dog's closest approach to any food over 4 s.
    auto closest = [&](const std::string& energy) {
        std::vector<std::string> stages = {kNoSpecial + "\nwait 4.5\n" + energy + "\nframes 1"};
        for (int i = 0; i < 16; ++i) stages.push_back("wait 0.25");
        std::vector<RunResult> r = autoplayStages(level(kFoodLevel), stages);
        EXPECT_FALSE(shown(r[0], "HUD/Instructions")) << "the bot closed the instructions";
        float d = 1e9f;
        for (const RunResult& stage : r)
            for (Vec3 food : layout.food) d = std::min(d, across(position(object(stage, "Dogs/Dog 0")), food));
        return std::make_pair(d, fill(r.back(), "HUD/PlayScreen/Energy/Fill"));
    };
    ASSERT_GT(closest("").first, 5.0f) << "the test needs a level whose food lies off the dog's way to the animals";
    auto [d, energy] = closest("set HUD/PlayScreen/Energy/Fill:Image.fillAmount 0.2");
    EXPECT_LT(d, 5.0f);
    EXPECT_GT(energy, 0.9f);
}

TEST(Autoplay, food_that_does_not_feed_the_dog_sends_the_bot_on_to_other_food) {
    // A taste of the farther food, and the dog is back at its start with little
    // energy left: the meal it began holds the dog from starting on the nearer food,
    // so the bot has to go back to the farther.
    const Layout layout = layoutOf(kFoodLevel);
    ASSERT_EQ(layout.food.size(), 2u);
    ASSERT_GT(across(layout.food[0], layout.start), 5.0f) << "the dog would start at the nearer food";
    RunResult r = autoplay(level(kFoodLevel) + kNoSpecial + "\nwait 4.5\nset Dogs/Dog 0:Transform.localPosition " +
                           at(layout.food[1]) + "\nframes 2\nset Dogs/Dog 0:Transform.localPosition " + at(layout.start) +
                           "\nset HUD/PlayScreen/Energy/Fill:Image.fillAmount 0.2\nwait 6");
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
