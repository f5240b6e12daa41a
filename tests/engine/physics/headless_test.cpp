// The headless runner with physics and navigation: the same scene, scenario and seed
// give the same dump, byte for byte.
#include <gmock/gmock.h>

#include "PhysicsTest.h"

namespace hound::test {
namespace {

// Bodies tumbling onto a floor with a ramp, a kinematic pusher, and an animal that an
// agent walks round a wall: what the game's physics and navigation do, all at once.
constexpr const char* kYard = R"({"objects": [
    {"name": "Yard", "components": [{"type": "NavMeshSurface"}], "children": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [30, 1, 30]}]},
        {"name": "Wall", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [10, 2, 1]}]},
        {"name": "Ramp", "position": [8, 0, 8], "rotation": [0, 0, 20], "components": [{"type": "BoxCollider", "size": [4, 0.5, 4]}]}]},
    {"name": "Crate", "position": [8, 4, 8], "rotation": [10, 20, 30], "components": [{"type": "Rigidbody", "mass": 3},
        {"type": "BoxCollider", "size": [0.8, 0.6, 1]}]},
    {"name": "Ball", "position": [7.5, 6, 8.2], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.3}]},
    {"name": "Log", "position": [8.3, 8, 7.6], "rotation": [0, 45, 0], "components": [{"type": "Rigidbody", "mass": 2},
        {"type": "CapsuleCollider", "radius": 0.25, "height": 2, "direction": "X"}]},
    {"name": "Pusher", "position": [-10, 0.5, 6], "components": [{"type": "Rigidbody", "isKinematic": true,
        "velocity": [2, 0, 0]}, {"type": "BoxCollider"}]},
    {"name": "Wolf", "layer": "Animals", "position": [0, 1, -5], "components": [
        {"type": "Rigidbody", "constraints": ["FreezeRotation"]}, {"type": "CapsuleCollider"},
        {"type": "NavMeshAgent", "baseOffset": 1, "destination": [1, 0, 6]}]}
]})";

TEST(Headless, the_same_run_gives_the_same_dump_byte_for_byte) {
    TempDir dir;
    std::string scene = dir.write("Yard.json", kYard).string();
    auto run = [&] { return runHound("frames 240\ndump\n", {"--scene", scene, "--seed", "7"}); };
    RunResult first = run(), second = run();
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    ASSERT_TRUE(first.dump && second.dump);
    EXPECT_EQ(first.dump->dump(), second.dump->dump());
    // And the run did something: things fell and the wolf walked round the wall.
    const nlohmann::json* crate = first.object("Crate");
    const nlohmann::json* wolf = first.object("Wolf");
    ASSERT_TRUE(crate && wolf);
    EXPECT_LT((*crate)["position"][1].get<float>(), 2.0f);
    EXPECT_GT((*wolf)["position"][2].get<float>(), 3.0f);
    EXPECT_NE((*wolf)["components"]["NavMeshAgent"]["velocity"], nlohmann::json::array({0, 0, 0}));
}

}  // namespace
}  // namespace hound::test
