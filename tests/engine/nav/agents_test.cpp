// Navigation agents: finding the way around a wall, each way an agent can drive
// its object, stopping and going on, and agents that are not on the mesh.
#include <gmock/gmock.h>

#include <cmath>

#include "NavTest.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Template.h"

namespace hound::test {
namespace {

using ::testing::HasSubstr;

class Agents : public NavTest {};

struct DriveCase {
    const char* name;
    const char* components;  // beside the agent, on the animal
    float baseOffset;
};

class ReachesTarget : public NavTest, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(ReachesTarget, an_agent_walks_around_the_wall_to_its_destination) {
    const DriveCase& c = GetParam();
    std::ostringstream wolf;
    wolf << R"(, {"name": "Wolf", "layer": "Animals", "position": [0, )" << c.baseOffset << R"(, -5], "components": [)"
         << c.components << R"({"type": "NavMeshAgent", "speed": 4, "baseOffset": )" << c.baseOffset
         << R"(, "destination": [0, 0, 5]}]})";
    loadOrFail(yard(wolf.str()));
    float widest = 0;
    bool throughWall = false;
    for (int i = 0; i < 750; ++i) {  // 15 s
        frames(1);
        Vec3 p = at("Wolf");
        widest = std::max(widest, std::fabs(p.x));
        if (std::fabs(p.z) < 0.5f && std::fabs(p.x) < 6) throughWall = true;
    }
    Vec3 p = at("Wolf");
    EXPECT_NEAR(p.x, 0, 0.3f);
    EXPECT_NEAR(p.z, 5, 0.3f);
    EXPECT_GT(widest, 6.0f) << "it went round the end of the wall";
    EXPECT_FALSE(throughWall);
    EXPECT_LT(agent("Wolf").remainingDistance, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(
    Drives, ReachesTarget,
    ::testing::Values(DriveCase{"Transform", "", 0},
                      DriveCase{"DynamicBody",
                                R"({"type": "Rigidbody", "constraints": ["FreezeRotation"]}, {"type": "CapsuleCollider"}, )", 1},
                      DriveCase{"KinematicBody", R"({"type": "Rigidbody", "isKinematic": true}, {"type": "CapsuleCollider"}, )",
                                1},
                      // A body switched off leaves the agent to move the transform.
                      DriveCase{"SwitchedOffBody", R"({"type": "Rigidbody", "enabled": false}, {"type": "CapsuleCollider"}, )",
                                1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Agents, the_crowd_steers_and_the_body_moves) {
    loadOrFail(yard(R"(, {"name": "Wolf", "layer": "Animals", "position": [0, 1, -5], "components": [
        {"type": "Rigidbody", "constraints": ["FreezeRotation"]}, {"type": "CapsuleCollider", "friction": 0},
        {"type": "NavMeshAgent", "baseOffset": 1, "destination": [8, 0, -5]}]})"));
    frames(30);
    NavMeshAgent& a = agent("Wolf");
    Rigidbody& rb = component<Rigidbody>("Wolf");
    for (int i = 0; i < 20; ++i) {
        frames(1);
        // The body went where the agent said: its horizontal velocity is the agent's
        // (to the solver's rounding, on the frictionless capsule).
        EXPECT_NEAR(rb.velocity().x, a.velocity.x, 1e-5f);
        EXPECT_NEAR(rb.velocity().z, a.velocity.z, 1e-5f);
        // And before the next update the agent stands where the body ended up.
        EXPECT_NEAR(a.nextPosition().x, at("Wolf").x, 0.01f);
        EXPECT_NEAR(a.nextPosition().z, at("Wolf").z, 0.01f);
    }
    EXPECT_GT(a.velocity.x, 2.0f);
    // Something pushes the body aside: the agent goes on from where the body is.
    object("Wolf").transform().setPosition(Vec3(3, 1, -8));
    frames(2);
    EXPECT_NEAR(a.nextPosition().z, -8, 0.2f);
}

TEST_F(Agents, an_agent_drives_the_body_its_object_has_now) {
    // A fox walking by its transform is given a body, which it then drives; once the
    // body is destroyed it walks by its transform again.
    loadOrFail(yard(R"(, {"name": "Fox", "layer": "Animals", "position": [-8, 1, -5], "components": [
        {"type": "NavMeshAgent", "baseOffset": 1, "destination": [8, 0, -5]}]})"));
    frames(30);
    GameObject& fox = object("Fox");
    fox.AddComponent<CapsuleCollider>();
    auto* rb = fox.AddComponent<Rigidbody>();
    rb->setFreezeRotation(true);
    frames(10);
    EXPECT_GT(rb->velocity().x, 2.0f);
    Destroy(rb);
    frames(1);  // gone at the end of the frame
    float x = at("Fox").x;
    frames(10);
    EXPECT_GT(at("Fox").x, x + 0.5f);
}

TEST_F(Agents, a_stopped_agent_brakes_and_stands_and_goes_on_when_told) {
    loadOrFail(yard(R"(, {"name": "Fox", "position": [-8, 0, -5], "components": [
        {"type": "NavMeshAgent", "speed": 3, "acceleration": 6, "destination": [8, 0, -5]}]})"));
    frames(60);
    NavMeshAgent& a = agent("Fox");
    EXPECT_TRUE(a.hasPath());
    float before = a.remainingDistance;
    EXPECT_NEAR(glm::length(a.velocity), 3, 0.05f);
    a.setIsStopped(true);
    frames(30);  // 0.6 s: braking at 6 m/s² takes 0.5 s
    EXPECT_LT(glm::length(a.velocity), 0.01f);
    Vec3 held = at("Fox");
    frames(30);
    EXPECT_NEAR(glm::length(at("Fox") - held), 0, 1e-4f);
    EXPECT_TRUE(a.hasPath());
    a.setIsStopped(false);
    frames(60);
    EXPECT_GT(at("Fox").x, held.x + 2);
    EXPECT_LT(a.remainingDistance, before);
}

TEST_F(Agents, an_agent_stops_within_its_stopping_distance) {
    loadOrFail(yard(R"(, {"name": "Boar", "position": [-8, 0, -5], "components": [
        {"type": "NavMeshAgent", "speed": 3, "stoppingDistance": 4, "destination": [8, 0, -5]}]})"));
    frames(400);
    EXPECT_NEAR(at("Boar").x, 4, 0.6f);
    EXPECT_LE(agent("Boar").remainingDistance, 4.0f);
    EXPECT_LT(glm::length(agent("Boar").velocity), 0.01f);
    // Asked again for a place within that distance it stays; further off it goes.
    EXPECT_TRUE(agent("Boar").SetDestination(Vec3(7, 0, -5)));
    frames(50);
    EXPECT_NEAR(at("Boar").x, 4, 0.6f);
    agent("Boar").SetDestination(Vec3(8, 0, 5));
    frames(100);
    EXPECT_GT(at("Boar").z, -3.0f);
}

TEST_F(Agents, an_agent_off_the_mesh_says_so_once_and_cannot_move) {
    loadOrFail(yard(R"(, {"name": "Lost Wolf", "position": [60, 0, 60], "components": [{"type": "NavMeshAgent"}]})"));
    frames(5);
    NavMeshAgent& a = agent("Lost Wolf");
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.SetDestination(Vec3(0, 0, 5)));
    frames(20);
    int warnings = 0;
    for (const std::string& line : engine().log.lines())
        if (line.find("NavMeshAgent on \"Lost Wolf\" is not on a navigation mesh") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(at("Lost Wolf"), Vec3(60, 0, 60));
    // Brought onto the mesh, it is placed and goes where it was last sent.
    object("Lost Wolf").transform().setPosition(Vec3(0, 0, -5));
    frames(350);  // round the wall: some 17 m at 3.5 m/s
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_NEAR(at("Lost Wolf").z, 5, 0.5f);
}

TEST_F(Agents, an_agent_a_little_off_the_mesh_is_snapped_onto_it) {
    // The mesh ends 0.5 m (the agent radius) inside the ground's edge at x = 10.
    loadOrFail(yard(R"(, {"name": "Goat", "position": [9.8, 0, -5], "components": [{"type": "NavMeshAgent"}]})"));
    frames(1);
    EXPECT_TRUE(agent("Goat").isOnNavMesh());
    EXPECT_LT(at("Goat").x, 9.6f);
    for (const std::string& line : engine().log.lines()) EXPECT_THAT(line, ::testing::Not(HasSubstr("Goat")));
}

TEST_F(Agents, a_warped_agent_stands_where_it_was_put_without_a_path) {
    loadOrFail(yard(R"(, {"name": "Stag", "position": [-8, 0, -5], "components": [
        {"type": "NavMeshAgent", "destination": [8, 0, -5]}]})"));
    frames(20);
    NavMeshAgent& a = agent("Stag");
    EXPECT_TRUE(a.Warp(Vec3(-5, 0, 7)));
    EXPECT_FALSE(a.hasPath());
    frames(20);
    EXPECT_NEAR(at("Stag").x, -5, 0.05f);
    EXPECT_NEAR(at("Stag").z, 7, 0.05f);
    EXPECT_FALSE(a.Warp(Vec3(80, 0, 80)));
}

TEST_F(Agents, a_switched_off_agent_leaves_the_crowd_and_rejoins_it) {
    loadOrFail(yard(R"(, {"name": "Pig", "position": [-8, 0, -5], "components": [
        {"type": "NavMeshAgent", "destination": [8, 0, -5]}]})"));
    frames(50);
    NavMeshAgent& a = agent("Pig");
    a.setEnabled(false);
    Vec3 held = at("Pig");
    frames(20);
    EXPECT_EQ(at("Pig"), held);
    EXPECT_FALSE(a.isOnNavMesh());
    a.setEnabled(true);
    frames(40);  // from a stand again: 0.44 s to full speed
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_GT(at("Pig").x, held.x + 1);
}

TEST_F(Agents, every_level_is_built_at_load_and_its_agents_walk_once_it_is_active) {
    // The second level is the first moved 100 m along x, and starts inactive.
    std::string scene = yard(R"(, {"name": "Level 2", "active": false, "position": [100, 0, 0],
        "components": [{"type": "NavMeshSurface", "layerMask": ["World"]}], "children": [
        {"name": "Ground", "layer": "World", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Zebra", "position": [-8, 0, 0], "components": [{"type": "NavMeshAgent", "destination": [108, 0, 0]}]}]})");
    loadOrFail(scene);
    EXPECT_EQ(navigation().stats().built, 2);
    EXPECT_TRUE(component<NavMeshSurface>("Level 2").hasNavMesh());
    frames(10);
    object("Level 2").SetActive(true);
    frames(300);
    EXPECT_NEAR(at("Level 2/Zebra").x, 108, 0.3f);
}

}  // namespace
}  // namespace hound::test
