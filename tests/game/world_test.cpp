// The world of each level of the gameplay scene, played headless through the
// runner: the keys steer the dog on a desktop, walls keep the dog on the level's
// ground, and a saved level that is no level of the game plays the first one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/SceneFile.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

using nlohmann::json;

const json& dumped(const RunResult& r, std::string_view path) {
    const json* o = r.object(path);
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
}

Vec3 position(const RunResult& r, std::string_view path) {
    const json& p = dumped(r, path)["position"];
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}

RunResult play(const std::string& scenario) {
    RunResult r = runHound(scenario + "\ndump\n", {"--scene", "DogLevelsALL"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    if (!r.dump) throw std::runtime_error("no dump: " + r.err);
    return r;
}

// Level 3 once the start animation is skipped and the instructions are closed.
const std::string kInLevel3 = "store currentLevel 3\nwait 2.5\npress HUD/Skip\nframes 1\npress HUD/Instructions/Close\n";

TEST(DesktopPlay, the_arrows_and_wasd_steer_the_touch_dog_of_the_gameplay_scene) {
    struct Case {
        const char* key;
        Vec3 movement;
    } cases[] = {{"W", {0, 0, 1}}, {"Down", {0, 0, -1}}, {"A", {-1, 0, 0}}, {"Right", {1, 0, 0}}};
    const RunResult before = play(kInLevel3);
    const Vec3 start = position(before, "Dogs/Dog 0");
    const float yaw = dumped(before, "Dogs/Dog 0")["rotation"][1].get<float>() * kDeg2Rad;
    const Vec3 ahead(std::sin(yaw), 0, std::cos(yaw));
    for (const Case& c : cases) {
        RunResult r = play(kInLevel3 + "key " + c.key + " down\nwait 2");
        const json& dog = dumped(r, "Dogs/Dog 0")["components"]["CrocodileController"];
        EXPECT_EQ(dog["inputBy"], "Touch") << c.key;
        EXPECT_EQ(dog["movement"], json::array({c.movement.x, 0, c.movement.z})) << c.key;
        Vec3 moved = position(r, "Dogs/Dog 0") - start;
        moved.y = 0;
        // The dog's camera rides on it, so a key other than forward turns it as it runs.
        EXPECT_GT(glm::length(moved), 1) << c.key << ": it ran";
        if (c.movement.z > 0) {
            EXPECT_GT(glm::dot(moved, ahead), 5) << c.key << ": straight ahead";
        }
    }
}

TEST(LevelBounds, the_dog_runs_up_to_each_wall_of_a_level_and_stays_on_its_ground) {
    struct Case {
        const char* wall;
        Vec3 start;
        float yaw;
        int across;  // the coordinate that the wall stops: 0 for x, 2 for z
    } cases[] = {
        {"North", {0, 0.5f, 48}, 0, 2},
        {"South", {0, 0.5f, -48}, 180, 2},
        {"East", {48, 0.5f, 0}, 90, 0},
        {"West", {-48, 0.5f, 0}, 270, 0},
    };
    for (const Case& c : cases) {
        char place[160];
        std::snprintf(place, sizeof place,
                      "set Dogs/Dog 0:Transform.localPosition [%g, %g, %g]\n"
                      "set Dogs/Dog 0:Transform.localEulerAngles [0, %g, 0]\nframes 1\n",
                      c.start.x, c.start.y, c.start.z, c.yaw);
        // Without the wall the dog would be some 30 m beyond the ground's edge by now.
        RunResult r = play(kInLevel3 + place + "stick 0 1\nwait 6");
        const Vec3 dog = position(r, "Dogs/Dog 0");
        const float reached = std::fabs(dog[c.across]);
        EXPECT_GT(reached, 55) << c.wall << ": it ran up to the wall";
        EXPECT_LT(reached, 59) << c.wall << ": and not through it";
        EXPECT_LT(std::fabs(dog[2 - c.across]), 59) << c.wall;
        // The ground climbs into hills toward the edge: the dog's feet are on it there.
        EXPECT_NEAR(dog.y, groundHeight(3, dog.x, dog.z), 0.3f) << c.wall << ": on the ground, not under it nor above";
        EXPECT_TRUE(dumped(r, "Dogs/Dog 0")["components"]["CrocodileController"]["grounded"].get<bool>()) << c.wall;
    }
}

TEST(LevelBounds, every_level_fences_its_ground_in_with_its_animals_food_and_start_inside) {
    ASSERT_EQ(levelsOfScene().size(), 15u);
    for (int n = 1; n <= 15; ++n) {
        const json& level = levelInScene(n);
        const std::string name = level["name"];
        std::vector<Placed> objects;
        collectPlaced(level, Vec3(0), objects);

        // The fence: the inner faces of the four walls.
        float north = INFINITY, south = -INFINITY, east = INFINITY, west = -INFINITY;
        float groundMin = INFINITY, groundMax = -INFINITY;
        for (const Placed& p : objects) {
            if (const json* box = componentOf(*p.node, "BoxCollider"); box && p.name.starts_with("Wall ")) {
                const Vec3 half = Vec3((*box)["size"][0], (*box)["size"][1], (*box)["size"][2]) * 0.5f;
                if (p.name == "Wall North") north = p.at.z - half.z;
                if (p.name == "Wall South") south = p.at.z + half.z;
                if (p.name == "Wall East") east = p.at.x - half.x;
                if (p.name == "Wall West") west = p.at.x + half.x;
                EXPECT_LT(p.at.y - half.y, 0) << name << " " << p.name << " reaches below the ground";
                // The ground climbs into hills toward the edge: all along the wall it
                // stands higher than the biggest animal above the ground there.
                float highest = -INFINITY;
                for (int k = 0; k <= 48; ++k) {
                    const float s = -1 + k / 24.0f;
                    highest = std::max(highest, groundHeight(n, p.at.x + s * half.x, p.at.z + s * half.z));
                }
                EXPECT_GT(p.at.y + half.y, highest + 5) << name << " " << p.name << " stands above the biggest animal";
            }
            if (const json* terrain = componentOf(*p.node, "TerrainCollider")) {
                groundMin = std::min(p.at.x, p.at.z);
                groundMax = std::max(p.at.x + (*terrain)["size"][0].get<float>(), p.at.z + (*terrain)["size"][2].get<float>());
            }
        }
        ASSERT_TRUE(std::isfinite(north) && std::isfinite(south) && std::isfinite(east) && std::isfinite(west))
            << name << " has four walls";
        EXPECT_GE(std::min(south, west), groundMin) << name << ": the fence stands on the ground";
        EXPECT_LE(std::max(north, east), groundMax) << name << ": the fence stands on the ground";

        int inside = 0;
        for (const Placed& p : objects) {
            const bool kept = p.node->contains("tag") && ((*p.node)["tag"] == "Foods" || componentOf(*p.node, "Animal_attack"));
            if (!kept && p.name != "StartPoint") continue;
            EXPECT_TRUE(p.at.x > west + 2 && p.at.x < east - 2 && p.at.z > south + 2 && p.at.z < north - 2)
                << name << ": " << p.name << " at (" << p.at.x << ", " << p.at.z << ") is outside the fence";
            ++inside;
        }
        EXPECT_GE(inside, 4) << name << ": its start, animals and food were looked at";
    }
}

TEST(LevelChoice, a_saved_level_that_is_no_level_of_the_game_plays_level_one_and_says_so_once) {
    struct Case {
        const char* before;
        int saved;
    } cases[] = {{"", 0}, {"store currentLevel 16\nstore levelIndex 3", 16}};
    for (const Case& c : cases) {
        RunResult r = play(std::string(c.before) + "\nwait 2.5\npress HUD/Skip\nwait 12");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.saved << ": " << r.err;
        EXPECT_THAT(r.err, ::testing::HasSubstr("\"currentLevel\" is " + std::to_string(c.saved))) << c.saved;
        EXPECT_TRUE(dumped(r, "Levels/Level 1")["activeInHierarchy"].get<bool>()) << c.saved;
        EXPECT_TRUE(dumped(r, "HUD/Instructions")["activeInHierarchy"].get<bool>()) << c.saved << ": the skip handed over";
        EXPECT_FALSE(dumped(r, "HUD/Cleared")["activeInHierarchy"].get<bool>()) << c.saved << ": not won at once";
        EXPECT_EQ((*r.dump)["store"]["currentLevel"], 1) << c.saved;
        EXPECT_EQ((*r.dump)["store"].value("Coins", 0), 0) << c.saved << ": no bones for nothing";
        EXPECT_EQ((*r.dump)["analytics"][0]["event"], "Level_Started_1") << c.saved;
    }
}

}  // namespace
}  // namespace hound::test
