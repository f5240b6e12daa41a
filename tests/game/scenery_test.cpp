// What lives and stands about the levels of the gameplay scene, played headless
// through the runner: crates that the dog smashes, birds, butterflies and a fish on
// their loops, the turning food, the end camera's circle, and the dogs' feet.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>

#include "game/SceneFile.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

using nlohmann::json;

// The dumps after each of `steps` (scenario lines) of a run of the gameplay scene
// that starts with `before`.
std::vector<json> run(const std::string& before, const std::vector<std::string>& steps) {
    TempDir dir;
    std::string scenario = before + "\n";
    for (std::size_t i = 0; i < steps.size(); ++i)
        scenario += steps[i] + "\ndump " + (dir.path() / (std::to_string(i) + ".json")).string() + "\n";
    RunResult r = runHound(scenario, {"--scene", "DogLevelsALL"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<json> out;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::ifstream in(dir.path() / (std::to_string(i) + ".json"));
        out.push_back(json::parse(in));
    }
    return out;
}

const json* find(const json& dump, std::string_view path) {
    for (const json& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}
const json& object(const json& dump, std::string_view path) {
    const json* o = find(dump, path);
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
}
Vec3 position(const json& dump, std::string_view path) {
    const json& p = object(dump, path)["position"];
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}
std::string vec(Vec3 v) {
    char text[96];
    std::snprintf(text, sizeof text, "[%.6g, %.6g, %.6g]", v.x, v.y, v.z);
    return text;
}

const std::vector<std::string> kCratePieces = {"Crate Wall L", "Crate Wall R", "Crate Wall F", "Crate Wall B",
                                               "Crate Lid"};

TEST(Scenery, the_dog_running_into_a_crate_smashes_it_and_its_pieces_are_gone_3_seconds_later) {
    const std::string crate = "Levels/Level 1/Environment/Crate 1";
    const Vec3 at = position(run("store currentLevel 1", {"frames 70"})[0], crate);
    // The dog 6 m south of the crate, facing it, its controls up, a second for the
    // camera to swing in behind it, and the stick held ahead from frame 132 on.
    const std::string before = "store currentLevel 1\nframes 70\npress HUD/Skip\nframes 2\npress HUD/Instructions/Close\nframes 2\n"
                               "set Dogs/Dog 0:Transform.localEulerAngles [0, 0, 0]\n"
                               "set Dogs/Dog 0:Transform.localPosition " + vec(at + Vec3(0, 0.3f, -6)) + "\n"
                               "frames 60\nstick 0 1";
    const json hit = run(before, {"frames 100"})[0];
    EXPECT_TRUE(object(hit, crate)["components"]["breakableObject"]["destroyed"].get<bool>());
    for (const std::string& piece : kCratePieces) EXPECT_TRUE(find(hit, piece)) << piece << " lies loose";
    EXPECT_FALSE(find(hit, crate + "/Crate Lid"));
    std::vector<double> cracks;
    for (const json& s : hit["sounds"])
        if (s["clip"] == "sounds/break.ogg" && s["source"] == crate) cracks.push_back(s["realTime"].get<double>());
    ASSERT_EQ(cracks.size(), 1u);
    bool splinters = false;
    for (const json& p : hit["particles"])
        if (p["path"] == crate + "/Splinters") splinters = p["particleCount"].get<int>() > 0;
    EXPECT_TRUE(splinters);
    EXPECT_FALSE(object(hit, "Levels/Level 1/Environment/Crate 2")["components"]["breakableObject"]["destroyed"]);

    // The same run again, looked at 2.9 and 3.1 s of game time after the break (the
    // clock has run at its own pace since the start: game and real time agree).
    const int broke = static_cast<int>(std::lround(cracks[0] * 60)), held = 132;
    std::vector<json> d = run(before, {"frames " + std::to_string(broke + 174 - held), "frames 12"});
    for (const std::string& piece : kCratePieces) EXPECT_TRUE(find(d[0], piece)) << piece;
    for (const std::string& piece : kCratePieces) EXPECT_FALSE(find(d[1], piece)) << piece;
    EXPECT_TRUE(find(d[1], crate));
}

TEST(Scenery, birds_butterflies_and_a_fish_go_round_their_loops_off_the_ground_and_unhunted) {
    struct Case {
        int level;
        std::vector<std::string> creatures;
    };
    const Case cases[] = {{1, {"Ambient/Bird 1", "Ambient/Bird 2"}},
                          {2, {"Ambient/Butterfly 1", "Ambient/Butterfly 2"}},
                          {3, {"Ambient/Pond/Fish"}}};
    for (const Case& c : cases) {
        const std::string level = "Levels/Level " + std::to_string(c.level) + "/";
        // A look every 2 s for half a minute.
        std::vector<json> d = run("store currentLevel " + std::to_string(c.level),
                                  std::vector<std::string>(16, "wait 2"));
        for (const std::string& name : c.creatures) {
            SCOPED_TRACE(level + name);
            const json& start = object(d[0], level + name);
            // Not an animal of the hunt: no tag, no fight, no agent, nothing to bump into.
            EXPECT_EQ(start["tag"], "Untagged");
            for (const char* part : {"Animal_attack", "NavMeshAgent", "BoxCollider", "SphereCollider",
                                     "CapsuleCollider", "MeshCollider"})
                EXPECT_FALSE(start["components"].contains(part)) << part;
            EXPECT_FALSE(start["components"]["Rigidbody"]["useGravity"].get<bool>());
            // Round its loop, every point in turn, never below its points (it does not fall).
            const json& loop = start["components"]["PatrolBehavior"]["patrolPoints"];
            float lowest = 1e9f;
            for (const json& p : loop) {
                std::string path = p.get<std::string>();
                lowest = std::min(lowest, position(d[0], path.substr(0, path.find(':'))).y);
            }
            std::set<int> visited;
            for (const json& look : d) {
                visited.insert(object(look, level + name)["components"]["PatrolBehavior"]["patrolPointIndex"].get<int>());
                EXPECT_GT(position(look, level + name).y, lowest - 0.5f);
            }
            EXPECT_EQ(visited.size(), loop.size());
        }
    }
}

TEST(Scenery, a_levels_pond_holds_its_water_over_its_floor_the_fish_swims_in_it_and_nothing_stands_in_it) {
    int fish = 0;
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE("Level " + std::to_string(n));
        std::vector<Placed> objects;
        collectPlaced(levelInScene(n), Vec3(0), objects);
        const auto pond = std::find_if(objects.begin(), objects.end(), [](const Placed& p) { return p.name == "Pond 1"; });
        ASSERT_NE(pond, objects.end());
        const Vec3 water = pond->at;
        // The surface is an uneven disc, at most 1.2 times its scale across its middle.
        const float edge = 1.2f * (*pond->node)["scale"][0].get<float>();
        EXPECT_GT(water.y, groundHeight(n, water.x, water.z) + 0.3f) << "the water stands over the pond's floor";
        for (const Placed& p : objects) {
            if (p.name.starts_with("Turn ")) {
                ++fish;
                EXPECT_LT(p.at.y, water.y) << p.name << ": the fish swims under the surface";
                EXPECT_GT(p.at.y, groundHeight(n, p.at.x, p.at.z) + 0.1f) << p.name << ": and over the floor";
            }
            // Trees, rocks, bushes, grass, the food and the animals' bodies.
            const json* look = componentOf(*p.node, "MeshRenderer");
            if (!look || !look->contains("model") || p.name == "Pond 1" || p.name.starts_with("Cloud")) continue;
            EXPECT_GT(std::hypot(p.at.x - water.x, p.at.z - water.z), edge) << p.name << " stands in the water";
        }
    }
    EXPECT_GE(fish, 4) << "the fish's loop was looked at";
}

TEST(Scenery, a_butterflys_mate_and_the_fishs_ripple_keep_to_them_wherever_they_go) {
    struct Case {
        int level;
        const char* leader;
        const char* follower;
    };
    for (Case c : {Case{2, "Ambient/Butterfly 1", "Ambient/Butterfly 1 Mate"},
                   Case{3, "Ambient/Pond/Fish", "Ambient/Pond/Ripple"}}) {
        const std::string level = "Levels/Level " + std::to_string(c.level) + "/";
        SCOPED_TRACE(level + c.follower);
        std::vector<json> d = run("store currentLevel " + std::to_string(c.level), {"frames 2", "wait 6", "wait 7"});
        const Vec3 offset = position(d[0], level + c.follower) - position(d[0], level + c.leader);
        for (const json& later : {d[1], d[2]}) {
            EXPECT_NEAR(distance(position(later, level + c.follower) - position(later, level + c.leader), offset), 0,
                        1e-3f);
        }
        EXPECT_GT(distance(position(d[2], level + c.leader), position(d[0], level + c.leader)), 0.5f);
    }
}

TEST(Scenery, the_food_turns_on_the_spot_at_100_degrees_a_second) {
    std::vector<json> d = run("store currentLevel 4", {"frames 2", "frames 30"});
    const std::string meat = "Levels/Level 4/Environment/Meat 1";
    const float from = object(d[0], meat)["rotation"][1].get<float>();
    const float to = object(d[1], meat)["rotation"][1].get<float>();
    EXPECT_NEAR(deltaAngle(from, to), 50, 0.01f);
    EXPECT_EQ(position(d[1], meat), position(d[0], meat));
}

TEST(Scenery, the_end_camera_circles_the_level_once_it_is_cleared) {
    // Every counted animal of level 4 killed, as the census found them: cleared.
    const json census = object(run("store currentLevel 4", {"frames 5"})[0], "GameManager")["components"]["SimulationControls"];
    std::string kills = "store currentLevel 4\nframes 5\n";
    for (std::string kind : {"Wolf", "Boar", "Bear", "Sheep", "Pig", "Zebra", "Lion", "Elephant"})
        kills += "set GameManager:SimulationControls." + kind + " " + std::to_string(census[kind + "Counter"].size()) + "\n";
    // The end camera comes on 5 s after the level is cleared.
    const std::string cam = "Levels/Level 4/EndCam";
    std::vector<json> d = run(kills, {"wait 6", "wait 2"});
    ASSERT_TRUE(object(d[0], cam)["activeInHierarchy"].get<bool>());
    // It circles the point the level's table gives it, at the table's speed.
    const json& circling = *componentOf(childNamed(levelInScene(4), "EndCam"), "camerarotate");
    ASSERT_EQ(circling["target"], "Levels/Level 4/EndFocus:Transform");
    const Vec3 focus = position(d[0], "Levels/Level 4/EndFocus");
    const Vec3 a = position(d[0], cam) - focus, b = position(d[1], cam) - focus;
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_GT(std::hypot(a.x, a.z), 10) << "it circles at a distance";
    EXPECT_NEAR(std::hypot(a.x, a.z), std::hypot(b.x, b.z), 1e-2f);
    const float swept = angleBetween(Vec3(a.x, 0, a.z), Vec3(b.x, 0, b.z));
    EXPECT_NEAR(swept, 2 * std::fabs(circling["speed"].get<float>()), 0.1f) << "its speed in degrees a second of game time";
    // And it looks at the point it circles.
    const json& turn = object(d[1], cam)["rotation"];
    const float yaw = turn[1].get<float>() * kDeg2Rad;
    EXPECT_GT(glm::dot(glm::normalize(Vec3(std::sin(yaw), 0, std::cos(yaw))), glm::normalize(Vec3(-b.x, 0, -b.z))), 0.99f);
}

TEST(Scenery, every_dogs_feet_find_the_levels_ground_below_their_ray_points) {
    for (int dog = 0; dog < 4; ++dog) {
        SCOPED_TRACE(dog);
        const std::string path = "Dogs/Dog " + std::to_string(dog) + "/Model";
        std::vector<json> d = run("store currentLevel 5\nsetstatic Menu.DogsCounter " + std::to_string(dog),
                                  {"wait 2"});
        const json& feet = object(d[0], path)["components"]["FeetIkJugarh"];
        for (auto [end, hitField] : {std::pair{"/Feet Front", "positionHitA"}, std::pair{"/Feet Back", "positionHitB"}}) {
            const Vec3 from = position(d[0], path + end);
            const Vec3 hit(feet[hitField][0].get<float>(), feet[hitField][1].get<float>(),
                           feet[hitField][2].get<float>());
            EXPECT_LT(from.y - hit.y, 1.0f) << end << ": the ground just below the paws";
            EXPECT_GT(from.y - hit.y, 0.1f) << end;
            EXPECT_NEAR(std::hypot(from.x - hit.x, from.z - hit.z), 0, 0.05f) << end;
        }
        // Gentle ground: the body leans no more than a few degrees.
        EXPECT_LT(std::fabs(deltaAngle(0, object(d[0], path)["rotation"][0].get<float>())), 5.0f);
    }
}

}  // namespace
}  // namespace hound::test
