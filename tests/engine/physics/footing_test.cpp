// Bodies on their feet: bodies that the game drives by their moves, terrain that
// nothing ends up under, and bodies that touch only side to side.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "PhysicsTest.h"
#include "engine/core/Engine.h"

namespace hound::test {
namespace {

class Footing : public PhysicsTest {
protected:
    // Height of the collider `ground` straight below `p` (a ray down from 50 m up, on its layer alone).
    float groundBelow(Vec3 p, const char* ground) {
        RaycastHit hit;
        unsigned mask = 1u << object(ground).layer();
        EXPECT_TRUE(Physics::Raycast(Vec3(p.x, 50, p.z), Vec3(0, -1, 0), hit, Physics::kInfinity, mask));
        return hit.point.y;
    }
};

// --- driven bodies -----------------------------------------------------------------------

// A crate driven at 5 m/s along +Z over the floor, at 25, 60 and 144 frames a second:
// frames without a step, and steps without a frame, between them.
class DrivenAtFrameRate : public Footing, public ::testing::WithParamInterface<int> {
protected:
    RunOptions options() override {
        RunOptions o = Footing::options();
        o.frameTime = 1.0 / GetParam();
        return o;
    }
};

TEST_P(DrivenAtFrameRate, a_driven_body_goes_as_far_as_it_is_moved_and_no_farther) {
    const int fps = GetParam();
    loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
        {"name": "Crate", "position": [0, 0.5, 0], "components": [
            {"type": "Rigidbody", "drag": 0.1, "constraints": ["FreezeRotation"]}, {"type": "BoxCollider"},
            {"type": "Driver", "velocity": [0, 0, 5]}]}]})");
    frames(fps / 2);
    // Where the moves so far take it: each frame's move is carried out at the next step.
    const float from = body("Crate").position().z;
    const double since = engine().time.time();
    frames(2 * fps);
    const float seconds = static_cast<float>(engine().time.time() - since);
    const float moved = body("Crate").position().z;
    EXPECT_NEAR(moved - from, 5 * seconds, 1e-3f) << "every frame's move counts, one after the other";
    component<Driver>("Crate").velocity = Vec3(0);
    frames(fps / 2);
    EXPECT_NEAR(at("Crate").z, moved, 1e-3f) << "where it was moved, without drifting on";
    EXPECT_NEAR(at("Crate").y, 0.5f, 0.01f) << "resting on the floor";
    EXPECT_NEAR(body("Crate").velocity().z, 0, 0.01f) << "the moves give it no speed of its own";
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, DrivenAtFrameRate, ::testing::Values(25, 60, 144),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_F(Footing, once_no_longer_driven_a_body_is_held_by_the_floors_friction_again) {
    loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
        {"name": "Crate", "position": [0, 0.5, 0], "components": [
            {"type": "Rigidbody", "constraints": ["FreezeRotation"]}, {"type": "BoxCollider"},
            {"type": "Driver", "velocity": [0, 0, 5]}]}]})");
    frames(30);
    component<Driver>("Crate").setEnabled(false);
    frames(1);  // the last move it was given
    body("Crate").setVelocity(Vec3(0, 0, 5));
    frames(25);
    // Sliding on the floor, friction 0.6 × 0.6 takes 0.36 g: 3.5 m/s² for 0.5 s.
    EXPECT_NEAR(body("Crate").velocity().z, 5 - 0.36f * 9.81f * 0.5f, 0.2f);
}

// At 15 frames a second each frame spans three or four steps.
class PacedAtFifteenFrames : public Footing {
protected:
    RunOptions options() override {
        RunOptions o = Footing::options();
        o.frameTime = 1.0 / 15;
        return o;
    }
};

TEST_F(PacedAtFifteenFrames, a_body_moved_once_a_frame_or_once_a_step_keeps_an_even_pace_through_the_steps) {
    struct Case {
        const char* mover;
        bool kinematic;
    };
    for (Case c : {Case{"Driver", false}, Case{"Driver", true}, Case{"StepDriver", false}}) {
        const std::string name = std::string(c.mover) + (c.kinematic ? ", kinematic" : ", dynamic");
        loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
            {"name": "Crate", "position": [0, 0.5, 0], "components": [
                {"type": "Rigidbody", "isKinematic": )" + (c.kinematic ? "true" : "false") +
                   R"(, "constraints": ["FreezeRotation"]}, {"type": "BoxCollider"},
                {"type": ")" + c.mover + R"(", "velocity": [0, 0, 5]}, {"type": "StepTrail"}]}]})");
        frames(15);
        const std::vector<Vec3>& trail = component<StepTrail>("Crate").positions;
        ASSERT_GT(trail.size(), 40u) << name;
        float slowest = 1e9f, fastest = 0;
        for (std::size_t i = trail.size() - 30; i < trail.size(); ++i) {
            const float step = trail[i].z - trail[i - 1].z;
            slowest = std::min(slowest, step);
            fastest = std::max(fastest, step);
        }
        // 5 m/s is 0.1 m a step. A frame's third of a metre goes in shares of a third
        // or a quarter, as the next frame has three steps or four: never all of it in
        // one step and nothing in the others.
        EXPECT_GT(slowest, 0.08f) << name;
        EXPECT_LT(fastest, 0.115f) << name;
    }
}

TEST_F(Footing, what_stands_in_the_way_stops_a_driven_body_and_it_does_not_enter_it) {
    loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
        {"name": "Wall", "position": [0, 1, 3], "components": [{"type": "BoxCollider", "size": [6, 2, 1]}]},
        {"name": "Crate", "position": [0, 0.5, 0], "components": [
            {"type": "Rigidbody", "constraints": ["FreezeRotation"]}, {"type": "BoxCollider"},
            {"type": "Driver", "velocity": [0, 0, 5]}]}]})");
    float deepest = 0;
    for (int i = 0; i < 100; ++i) {
        frames(1);
        deepest = std::max(deepest, at("Crate").z + 0.5f - 2.5f);  // the crate's front into the wall's face
    }
    EXPECT_LT(deepest, 0.01f);
    EXPECT_GT(at("Crate").z, 1.95f) << "against the wall";
    EXPECT_NEAR(at("Crate").y, 0.5f, 0.01f);
}

// --- terrain --------------------------------------------------------------------------------

// A terrain 40 m square with its origin at (-20, 0, -20): flat at 0.3 m across the
// south half, a hill rising 2 m over 10 m across the north one, and a rock 2.5 m
// high sunk 0.3 m into the flat, as the levels' rocks stand.
constexpr const char* kLand = R"(
    {"name": "Ground", "position": [-20, 0, -20], "components": [{"type": "TerrainCollider",
        "size": [40, 1, 40], "samplesX": 5, "samplesZ": 5, "heights": [
            0.3, 0.3, 0.3, 0.3, 0.3,  0.3, 0.3, 0.3, 0.3, 0.3,  0.3, 0.3, 0.3, 0.3, 0.3,
            2.3, 2.3, 2.3, 2.3, 2.3,  2.3, 2.3, 2.3, 2.3, 2.3]}]},
    {"name": "Rock", "position": [-10, 1.25, -10], "components": [{"type": "BoxCollider", "size": [2.5, 2.5, 2.5]}]})";

// An animal's body: a capsule lying along its heading, its feet at its object's origin.
std::string animal(Vec3 at, Vec3 drive, Vec3 velocity = Vec3(0)) {
    std::ostringstream o;
    o << R"({"name": "Wolf", "layer": "Animals", "position": [)" << at.x << ", " << at.y << ", " << at.z
      << R"(], "components": [{"type": "Rigidbody", "mass": 60, "drag": 0.1, "constraints": ["FreezeRotation"],
         "velocity": [)" << velocity.x << ", " << velocity.y << ", " << velocity.z << R"(]},
        {"type": "CapsuleCollider", "center": [0, 0.8, 0], "radius": 0.5, "height": 1.6, "direction": "Z"},
        {"type": "Driver", "velocity": [)" << drive.x << ", " << drive.y << ", " << drive.z << "]}]}";
    return o.str();
}

struct GroundCase {
    const char* name;
    Vec3 start;     // the animal's feet
    Vec3 drive;     // m/s, by its moves
    Vec3 velocity;  // m/s, at the start
    Vec3 end;       // where it is after 3 s, within 0.3 m across
};

class KeptOnTheGround : public Footing, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(KeptOnTheGround, a_body_neither_sinks_into_the_terrain_nor_ends_under_it) {
    const GroundCase& c = GetParam();
    loadOrFail(std::string(R"({"objects": [)") + kLand + ", " + animal(c.start, c.drive, c.velocity) + "]}");
    float deepest = 0;
    for (int i = 0; i < 150; ++i) {
        frames(1);
        if (i < 5) continue;  // a body started under the ground is back on it by then
        const Vec3 feet = at("Wolf");
        deepest = std::max(deepest, groundBelow(feet, "Ground") - (feet.y + 0.3f));  // the capsule's lowest point
    }
    EXPECT_LT(deepest, 0.03f);
    const Vec3 feet = at("Wolf");
    EXPECT_NEAR(feet.x, c.end.x, 0.3f);
    EXPECT_NEAR(feet.z, c.end.z, 0.3f);
    EXPECT_NEAR(feet.y + 0.3f, groundBelow(feet, "Ground"), 0.03f) << "standing on the ground";
}

INSTANTIATE_TEST_SUITE_P(
    Terrain, KeptOnTheGround,
    ::testing::Values(
        // Over the hill at 7 m/s, rising 1 m in 5 m: it rides up the slope, not into it.
        GroundCase{"UpTheHill", {10, 0, -6}, {0, 0, 7}, {0, 0, 0}, {10, 0, 15}},
        GroundCase{"DownTheHill", {10, 2, 15}, {0, 0, -7}, {0, 0, 0}, {10, 0, -6}},
        // Run at the rock and held there by its moves.
        GroundCase{"AgainstTheRock", {-10, 0, -16}, {0, 0, 5}, {0, 0, 0}, {-10, 0, -12.05f}},
        // Put under the ground, or falling at it faster than it is thick in a step.
        GroundCase{"PutUnderIt", {5, -3, -10}, {0, 0, 0}, {0, 0, 0}, {5, 0, -10}},
        GroundCase{"FallingThroughIt", {5, 20, -10}, {0, 0, 0}, {0, -200, 0}, {5, 0, -10}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rolling ground as the levels have it: 1.25 m between samples, rises and dips of a
// few tens of centimetres, so that every step a body takes crosses from one triangle
// to the next at an angle.
std::string rollingGround() {
    std::ostringstream o;
    o << R"({"name": "Ground", "position": [-20, 0, -20], "components": [{"type": "TerrainCollider",
        "size": [40, 1, 40], "samplesX": 33, "samplesZ": 33, "heights": [)";
    for (int j = 0; j < 33; ++j)
        for (int i = 0; i < 33; ++i)
            o << (i || j ? ", " : "") << 0.3 + 0.2 * std::sin(0.45 * i) * std::cos(0.35 * j);
    o << "]}]}";
    return o.str();
}

TEST_F(Footing, a_body_driven_across_rolling_ground_keeps_its_feet_on_it_from_one_triangle_to_the_next) {
    // An animal's body on its legs (a capsule round its trunk, one along its legs, its
    // underside at its feet), chasing at 5.5 m/s across the ground's grid.
    for (Vec3 drive : {Vec3(0, 0, 5.5f), Vec3(3.9f, 0, 3.9f), Vec3(-5.5f, 0, 0)}) {
        restart();
        const Vec3 start = -glm::normalize(drive) * 8.0f;
        std::ostringstream wolf;
        wolf << R"({"name": "Wolf", "layer": "Animals", "position": [)" << start.x << ", 1, " << start.z
             << R"(], "components": [{"type": "Rigidbody", "mass": 65, "drag": 0.1, "constraints": ["FreezeRotation"]},
                {"type": "CapsuleCollider", "center": [0, 0.6, 0.15], "radius": 0.22, "height": 1.44, "direction": "Z"},
                {"type": "CapsuleCollider", "center": [0, 0.234, 0], "radius": 0.234, "height": 0.929, "direction": "Z"},
                {"type": "Driver", "velocity": [0, 0, 0]}]})";
        loadOrFail(std::string(R"({"objects": [)") + rollingGround() + ", " + wolf.str() + "]}");
        frames(30);  // landed
        component<Driver>("Wolf").velocity = drive;
        frames(15);  // under way
        float highest = 0;
        for (int i = 0; i < 135; ++i) {
            frames(1);
            const Vec3 feet = at("Wolf");
            highest = std::max(highest, feet.y - groundBelow(feet, "Ground"));
        }
        EXPECT_LT(highest, 0.03f) << "metres its feet left the ground, driven at " << drive.x << ", " << drive.z;
        EXPECT_GT(glm::length(at("Wolf") - start), 10) << "it ran across";
    }
}

// --- side contacts ----------------------------------------------------------------------

// A dog and a small slippery animal that stands biting (all its axes frozen) 3 m
// ahead of it, its back lower than the dog's middle; Dog and Animals touch side to
// side or as any bodies do.
class SideContacts : public Footing {
protected:
    struct Heights {
        float highest, last;  // of the dog's feet over 2 s; on the floor they are at -0.15 m
    };
    Heights run(bool sideOnly, Vec3 dogStart, float speed) {
        restart();
        std::ostringstream dog;
        dog << R"({"name": "Dog", "layer": "Dog", "position": [)" << dogStart.x << ", " << dogStart.y << ", "
            << dogStart.z << R"(], "components": [
                {"type": "Rigidbody", "mass": 30, "constraints": ["FreezeRotation"]},
                {"type": "CapsuleCollider", "center": [0, 0.6, 0], "radius": 0.45, "height": 1.5, "direction": "Z"},
                {"type": "Runner", "velocity": [0, 0, )" << speed << "]}]}";
        loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
            {"name": "Piglet", "layer": "Animals", "position": [0, 0, 3], "components": [
                {"type": "Rigidbody", "mass": 20, "constraints": ["FreezeAll"]},
                {"type": "CapsuleCollider", "center": [0, 0.25, 0], "radius": 0.25, "height": 0.9, "direction": "Z",
                 "friction": 0}]}, )" + dog.str() + "]}");
        const int dogs = engine().layers.NameToLayer("Dog"), animals = engine().layers.NameToLayer("Animals");
        physics().SetSideContacts(dogs, animals, sideOnly);
        EXPECT_EQ(physics().GetSideContacts(animals, dogs), sideOnly);
        Heights h{-1e9f, 0};
        for (int i = 0; i < 100; ++i) {
            frames(1);
            h.highest = std::max(h.highest, at("Dog").y);
        }
        h.last = at("Dog").y;
        return h;
    }
};

TEST_F(SideContacts, a_dog_running_at_an_animal_it_touches_side_to_side_does_not_run_up_onto_it) {
    EXPECT_LT(run(true, Vec3(0, -0.15f, 0), 8).highest, -0.12f) << "it stays on the floor";
    EXPECT_GT(run(false, Vec3(0, -0.15f, 0), 8).highest, 0.3f) << "as any bodies, it runs up over the animal's back";
}

TEST_F(SideContacts, a_dog_put_on_the_back_of_an_animal_it_touches_side_to_side_slides_off_it) {
    EXPECT_NEAR(run(true, Vec3(0, 0.6f, 3), 0).last, -0.15f, 0.03f) << "down on the floor beside it";
    EXPECT_GT(run(false, Vec3(0, 0.6f, 3), 0).last, 0.2f) << "as any bodies, it lies on the animal's back";
}

TEST_F(Footing, the_project_lists_the_layers_whose_bodies_touch_side_to_side) {
    TempDir project;
    project.write("project.json", R"({"buildList": [], "layers": {"8": "Dog", "9": "Animals"},
        "sideContacts": {"Dog": ["Animals"], "Animals": ["Animals"]}})");
    EXPECT_TRUE(physics().loadProject(project.path()));
    const int dog = 8, animals = 9;
    EXPECT_TRUE(physics().GetSideContacts(dog, animals));
    EXPECT_TRUE(physics().GetSideContacts(animals, dog));
    EXPECT_TRUE(physics().GetSideContacts(animals, animals));
    EXPECT_FALSE(physics().GetSideContacts(dog, dog));
    EXPECT_FALSE(physics().GetSideContacts(dog, Layers::kDefault));

    TempDir bad;
    bad.write("project.json", R"({"buildList": [], "layers": {"8": "Dog"}, "sideContacts": {"Dog": ["Wolves"]}})");
    EXPECT_EQ(physics().loadProject(bad.path()).message(), "project.json: sideContacts: \"Dog\": unknown layer \"Wolves\"");
}

}  // namespace
}  // namespace hound::test
