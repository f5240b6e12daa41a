// Rigid bodies: falling and resting, the kinematic switch, frozen axes, bodies and
// transforms in step both ways, compound bodies and bodies made at run time, and
// a run that repeats bit for bit.
#include <gmock/gmock.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <sstream>

#include "PhysicsTest.h"
#include "engine/physics/MeshCollider.h"

namespace hound::test {
namespace {

// A fixture without members, for the tests that each build one scene of their own; the tests run
// over a table of cases derive their fixtures from PhysicsTest separately.
class Bodies : public PhysicsTest {};

// One collider shape and the height its object should settle at. The fragment in `collider` is
// pasted into the components list right after the Rigidbody, so it must be one complete JSON
// object with no comma around it.
struct RestCase {
    const char* name;
    const char* collider;  // the body's collider, as scene data
    // Measured to the origin, not to the shape's middle, so it can be negative when the collider
    // sits above the origin.
    float restHeight;      // of the object's origin above the floor, metres
};

class FallsAndRests : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

// Checks the fall first and the rest afterwards, so that a body which hangs still or starts on the
// floor cannot pass. From 5 m, half a second of free fall leaves it near 3.8 m at about 4.9 m/s
// downward, which clears both early limits with room to spare.
TEST_P(FallsAndRests, a_body_falls_and_comes_to_rest_on_the_floor) {
    const RestCase& c = GetParam();
    loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
        {"name": "Thing", "position": [0, 5, 0], "components": [{"type": "Rigidbody"}, )" + c.collider + "]}]}");
    frames(25);  // 0.5 s: falling freely, about 1.2 m down by then
    EXPECT_LT(at("Thing").y, 4.0f);
    EXPECT_LT(body("Thing").velocity().y, -3.0f);
    frames(175);  // 4 s in all
    EXPECT_NEAR(at("Thing").y, c.restHeight, 0.03f);
    // With nothing pushing sideways, a drift in x would mean that the contacts themselves shove
    // the body along.
    EXPECT_NEAR(at("Thing").x, 0, 1e-3f);
    EXPECT_LT(glm::length(body("Thing").velocity()), 0.05f);
}

// Each rest height is the distance from the origin down to the lowest point of the shape.
// OffsetBox has its centre 1 m above the origin and reaches 0.5 m below that centre, so its
// underside is at +0.5 and the origin ends at -0.5, beneath the floor's top. The capsule's height
// of 2 includes its round ends, which gives 1.0.
INSTANTIATE_TEST_SUITE_P(Shapes, FallsAndRests,
                         ::testing::Values(RestCase{"Sphere", R"({"type": "SphereCollider", "radius": 0.5})", 0.5f},
                                           RestCase{"Box", R"({"type": "BoxCollider", "size": [1, 1, 1]})", 0.5f},
                                           RestCase{"Capsule", R"({"type": "CapsuleCollider", "radius": 0.5, "height": 2})", 1.0f},
                                           RestCase{"OffsetBox",
                                                    R"({"type": "BoxCollider", "center": [0, 1, 0], "size": [1, 1, 1]})",
                                                    -0.5f},
                                           RestCase{"Hull", R"({"type": "MeshCollider", "convex": true, "vertices": [
                                                [-0.5, -0.5, -0.5], [0.5, -0.5, -0.5], [-0.5, 0.5, -0.5], [0.5, 0.5, -0.5],
                                                [-0.5, -0.5, 0.5], [0.5, -0.5, 0.5], [-0.5, 0.5, 0.5], [0.5, 0.5, 0.5]]})",
                                                    0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both grounds must carry a ball of radius 0.5. The terrain's samples are fractions of its height,
// so 0.5 × 4 m puts the surface at 2 m and ball A at 2.5. The terrain extends from its object's
// position rather than around it, hence the -5, -5 that brings its middle under A. Both triangles
// of the deck are wound to face up, toward ball B.
TEST_F(Bodies, a_body_rests_on_a_height_field_and_on_a_mesh) {
    // A 10 × 10 m terrain, flat at 2 m, and a two-triangle floor at 5 m beside it.
    loadOrFail(R"({"objects": [
        {"name": "Terrain", "position": [-5, 0, -5], "components": [{"type": "TerrainCollider", "size": [10, 4, 10],
            "samplesX": 3, "samplesZ": 3, "heights": [0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5]}]},
        {"name": "Deck", "position": [20, 5, 0], "components": [{"type": "MeshCollider",
            "vertices": [[-3, 0, -3], [-3, 0, 3], [3, 0, -3], [3, 0, 3]], "triangles": [0, 1, 2, 2, 1, 3]}]},
        {"name": "A", "position": [0, 6, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]},
        {"name": "B", "position": [20, 8, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}
    ]})");
    frames(200);
    EXPECT_NEAR(at("A").y, 2.5f, 0.03f);
    EXPECT_NEAR(at("B").y, 5.5f, 0.03f);
}

// The scene leaves the body dynamic and LetGo makes it kinematic in Awake, so the first check,
// made before a frame has run, also shows that Awake ran during loading and that its switch took
// hold before the first step.
TEST_F(Bodies, a_kinematic_body_stands_until_it_is_made_dynamic) {
    loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
        {"name": "Dog", "position": [0, 3, 0], "components": [
            {"type": "Rigidbody"}, {"type": "SphereCollider"}, {"type": "LetGo", "seconds": 1}]}]})");
    EXPECT_TRUE(body("Dog").isKinematic());
    frames(49);  // 0.98 s of real time
    // Exact equality is meant: a kinematic body is not moved by gravity, so its height must not
    // change even by a rounding error.
    EXPECT_EQ(at("Dog").y, 3.0f);
    EXPECT_TRUE(body("Dog").isKinematic());
    // About 0.58 s of falling takes it some 1.6 m down from 3 m and to nearly 5.7 m/s, so the
    // limits below hold even if the release comes a few frames late.
    frames(30);  // 1.58 s: let go at 1 s, then over half a second of falling
    EXPECT_FALSE(body("Dog").isKinematic());
    EXPECT_LT(at("Dog").y, 2.0f);
    EXPECT_LT(body("Dog").velocity().y, -3.0f);
}

// The pusher starts 3 m behind the crate, reaches it partway and then drives it along the floor. A
// kinematic body that was merely set down at each new place would arrive at the right spot too, so
// the test also looks at its velocity and at the crate.
TEST_F(Bodies, a_kinematic_body_moved_by_MovePosition_pushes_a_dynamic_one) {
    loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
        {"name": "Pusher", "position": [-3, 0.5, 0], "components": [
            {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]},
        {"name": "Crate", "position": [0, 0.5, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}]})");
    Rigidbody& pusher = body("Pusher");
    for (int i = 1; i <= 100; ++i) {
        // Each target is worked out from the start position, not from where the body stands, so a
        // move that fell short would not shift the later targets. The last one is -3 + 0.05 × 100
        // = 2, and 0.05 m in a 0.02 s step makes the 2.5 m/s.
        pusher.MovePosition(Vec3(-3 + 0.05f * static_cast<float>(i), 0.5f, 0));  // 2.5 m/s
        frames(1);
    }
    EXPECT_NEAR(at("Pusher").x, 2, 1e-5f);
    EXPECT_NEAR(pusher.velocity().x, 2.5f, 1e-3f);  // the velocity the moves give it
    // Two 1 m boxes touching face to face have their centres 1 m apart, so with the pusher at 2
    // the crate belongs at 3 or beyond; the missing 0.1 allows for a slight overlap.
    EXPECT_GT(at("Crate").x, 2.9f);               // pushed ahead of it
}

// A set of constraints with the motion given against it, and what may change afterwards.
struct FreezeCase {
    const char* name;
    const char* constraints;
    Vec3 velocity;         // m/s, given at the start
    Vec3 angularVelocity;  // degrees per second
    bool gravity;
    // Says what must hold still, not what is frozen: YawOnly freezes no position axis, but has
    // neither velocity nor gravity, so all three are 1 there.
    Vec3 stays;  // 1 on the position axes that must not change
    bool turns;  // whether the rotation may change
};

class FrozenAxes : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

// Runs a lone body for one second with no floor under it, so that whatever stops it moving can
// only be its constraints.
TEST_P(FrozenAxes, frozen_axes_stay_and_free_ones_move) {
    const FreezeCase& c = GetParam();
    // Writes a vector as a JSON array, for the scene text put together below.
    auto v = [](Vec3 x) {
        std::ostringstream o;
        o << "[" << x.x << ", " << x.y << ", " << x.z << "]";
        return o.str();
    };
    std::ostringstream scene;
    scene << R"({"objects": [{"name": "Thing", "position": [1, 2, 3], "components": [{"type": "Rigidbody", "constraints": )"
          << c.constraints << R"(, "useGravity": )" << (c.gravity ? "true" : "false") << R"(, "velocity": )" << v(c.velocity)
          << R"(, "angularVelocity": )" << v(c.angularVelocity) << R"(}, {"type": "BoxCollider"}]}]})";
    loadOrFail(scene.str());
    Quat start = object("Thing").transform().rotation();
    frames(50);
    Vec3 p = at("Thing");
    Vec3 from(1, 2, 3);
    for (int axis = 0; axis < 3; ++axis) {
        if (c.stays[axis] > 0) {
            // A frozen axis is compared exactly, because a solver that lets the body slip and
            // pulls it back would leave a small remainder. In the other branch an axis must have
            // moved only if the case gave it a velocity or gravity acts on it; a free axis with no
            // reason to move is not checked.
            EXPECT_EQ(p[axis], from[axis]) << "axis " << axis;
        } else if (c.velocity[axis] != 0 || (axis == 1 && c.gravity)) {
            EXPECT_NE(p[axis], from[axis]) << "axis " << axis;
        }
    }
    // The dot product of two unit quaternions is the cosine of half the angle between them, and
    // its absolute value is taken because q and -q are the same rotation. Above 0.999 means within
    // about 5 degrees, above 1 - 1e-6 within about 0.2. The 90 degrees of the None case come out
    // near 0.7.
    Quat now = object("Thing").transform().rotation();
    if (c.turns) {
        EXPECT_LT(std::fabs(glm::dot(now, start)), 0.999f);
    } else {
        EXPECT_GT(std::fabs(glm::dot(now, start)), 1 - 1e-6f);
    }
}

// HeightUnderGravity and XWhilePushed also move along free axes, so a constraint that froze too
// much would fail them. RotationWhileSpun and All are given a spin that has to be ignored, while
// YawOnly must keep the one about the axis left free.
INSTANTIATE_TEST_SUITE_P(
    Constraints, FrozenAxes,
    ::testing::Values(FreezeCase{"None", "[]", {2, 0, 1}, {0, 90, 0}, true, {0, 0, 0}, true},
                      FreezeCase{"HeightUnderGravity", R"(["FreezePositionY"])", {2, 0, 1}, {0, 0, 0}, true, {0, 1, 0}, false},
                      FreezeCase{"XWhilePushed", R"(["FreezePositionX"])", {3, 0, 2}, {0, 0, 0}, false, {1, 0, 0}, false},
                      FreezeCase{"RotationWhileSpun", R"(["FreezeRotation"])", {0, 0, 1}, {45, 90, 30}, true, {0, 0, 0}, false},
                      FreezeCase{"YawOnly", R"(["FreezeRotationX", "FreezeRotationZ"])", {0, 0, 0}, {0, 90, 0}, false,
                                 {1, 1, 1}, true},
                      FreezeCase{"All", R"(["FreezeAll"])", {3, 4, 5}, {90, 90, 90}, true, {1, 1, 1}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Freezing has to win over velocities set afterwards, and lifting it must give the body back its
// motion.
TEST_F(Bodies, freezing_all_axes_at_run_time_stops_a_moving_body_where_it_is) {
    loadOrFail(R"({"objects": [{"name": "Wolf", "components": [
        {"type": "Rigidbody", "useGravity": false, "velocity": [5, 0, 0]}, {"type": "SphereCollider"}]}]})");
    frames(10);
    Rigidbody& rb = body("Wolf");
    // As an attacking animal: frozen, while its agent keeps asking for 5 m/s.
    auto chase = [&](int n) {
        // The velocity is set anew before every step, so each step of the frozen stretch has a
        // fresh 5 m/s to refuse.
        for (int i = 0; i < n; ++i) {
            rb.setVelocity(Vec3(5, 0, 0));
            frames(1);
        }
    };
    rb.setConstraints(RigidbodyConstraints::FreezeAll);
    Vec3 held = at("Wolf");
    chase(10);
    EXPECT_EQ(at("Wolf"), held);
    // The velocity has to read zero as well, though 5 m/s was asked for just before the last step;
    // a frozen body that reported a speed would mislead scripts that look at it.
    EXPECT_EQ(rb.velocity(), Vec3(0));
    rb.setConstraints(RigidbodyConstraints::None);
    chase(10);
    EXPECT_NEAR(at("Wolf").x, held.x + 1, 1e-4f);  // 5 m/s again for 0.2 s
}

// Gravity and drag are off, so the distance depends on the velocity and the step alone. The first
// step is checked by itself because a body that started one step late would be hard to tell from
// rounding later on.
TEST_F(Bodies, one_step_moves_a_free_body_by_exactly_its_velocity_times_the_step) {
    loadOrFail(R"({"objects": [{"name": "Ball", "components": [
        {"type": "Rigidbody", "useGravity": false, "drag": 0, "velocity": [3, 0, -1]}, {"type": "SphereCollider"}]}]})");
    frames(1);
    EXPECT_FLOAT_EQ(at("Ball").x, 3 * 0.02f);
    EXPECT_FLOAT_EQ(at("Ball").z, -1 * 0.02f);
    frames(49);
    EXPECT_NEAR(at("Ball").x, 3, 1e-4f);  // 50 steps are 1 s: no step lost, none doubled
    // One step for each of the 1 + 49 frames; loading the scene adds none.
    EXPECT_EQ(physics().stepCount(), 50u);
}

// A push on a 2 kg ball of radius 0.5 m (0.2 kg·m² about any axis) floating free:
// 10 units along +X for a force, about +Y for a torque.
struct PushCase {
    const char* name;
    bool torque;
    ForceMode mode;
    // Turning speeds are in degrees per second, so the cases whose torque is divided by the
    // inertia are converted from radians: 50 rad/s × 57.29578 = 2864.789.
    float expected;  // the speed it leaves after one step: m/s, or degrees per second
};

class Pushes : public PhysicsTest, public ::testing::WithParamInterface<PushCase> {};

// Reads the speed before the step, after it and three steps later. With no gravity or drag the
// last two readings must agree; a force that was kept would go on adding, and the Force case would
// read 0.4 instead of 0.1.
TEST_P(Pushes, a_push_is_felt_in_the_next_step_and_only_once) {
    const PushCase& c = GetParam();
    loadOrFail(R"({"objects": [{"name": "Ball", "components": [
        {"type": "Rigidbody", "mass": 2, "useGravity": false, "drag": 0, "angularDrag": 0},
        {"type": "SphereCollider", "radius": 0.5}]}]})");
    frames(1);
    Rigidbody& rb = body("Ball");
    if (c.torque) rb.AddTorque(Vec3(0, 10, 0), c.mode);
    else rb.AddForce(Vec3(10, 0, 0), c.mode);
    // Only the component along the push is read: x for a force, y for a torque.
    auto speed = [&] { return c.torque ? rb.angularVelocity().y : rb.velocity().x; };
    EXPECT_EQ(speed(), 0.0f) << "nothing happens before the step";
    frames(1);
    EXPECT_NEAR(speed(), c.expected, 1e-3f * c.expected);
    frames(3);
    EXPECT_NEAR(speed(), c.expected, 1e-3f * c.expected) << "a push is used up by the step that takes it";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Pushes,
    ::testing::Values(PushCase{"Force", false, ForceMode::Force, 0.1f},                 // 10 N / 2 kg × 0.02 s
                      PushCase{"Acceleration", false, ForceMode::Acceleration, 0.2f},   // 10 m/s² × 0.02 s
                      PushCase{"Impulse", false, ForceMode::Impulse, 5},                // 10 N·s / 2 kg
                      PushCase{"VelocityChange", false, ForceMode::VelocityChange, 10},
                      PushCase{"Torque", true, ForceMode::Force, 57.29578f},            // 10 N·m / 0.2 × 0.02 s = 1 rad/s
                      PushCase{"AngularAcceleration", true, ForceMode::Acceleration, 0.2f},  // 10 °/s² × 0.02 s
                      PushCase{"AngularImpulse", true, ForceMode::Impulse, 2864.789f},  // 10 N·m·s / 0.2 = 50 rad/s
                      PushCase{"AngularVelocityChange", true, ForceMode::VelocityChange, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers a dynamic body and a collider without a body, since a script may move either. The
// raycasts look straight down at the new places, and the frames after them show that the
// simulation goes on from there rather than writing the old pose back over the crate.
TEST_F(Bodies, a_script_that_moves_a_transform_moves_its_body) {
    loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
        {"name": "Crate", "position": [0, 0.5, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]},
        {"name": "Post", "position": [5, 0.5, 0], "components": [{"type": "BoxCollider"}]}]})");
    frames(20);
    object("Crate").transform().setPosition(Vec3(-6, 0.5f, 2));
    object("Post").transform().setPosition(Vec3(6, 0.5f, 2));
    // A query right after the move sees the old places until the transforms are synced.
    Physics::SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(-6, 5, 2), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject(), &object("Crate"));
    ASSERT_TRUE(Physics::Raycast(Vec3(6, 5, 2), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject(), &object("Post"));
    frames(20);
    // A body that had kept its own pose would have put the crate back at x = 0.
    EXPECT_NEAR(at("Crate").x, -6, 1e-3f);
    EXPECT_NEAR(at("Crate").y, 0.5f, 0.03f);
}

// The cart has no collider of its own. The wheel's box is centred 1 m below the cart's origin and
// reaches another 0.5 m down, so the cart stands at 1.5. Its rotation is frozen to keep it upright
// on that single box.
TEST_F(Bodies, a_collider_on_a_child_counts_for_the_parent_body) {
    loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
        {"name": "Cart", "position": [0, 3, 0], "components": [{"type": "Rigidbody", "constraints": ["FreezeRotation"]}],
         "children": [{"name": "Wheel", "position": [0, -1, 0], "components": [{"type": "BoxCollider"}]}]}]})");
    frames(150);
    EXPECT_EQ(component<BoxCollider>("Cart/Wheel").attachedRigidbody(), &body("Cart"));
    EXPECT_NEAR(at("Cart").y, 1.5f, 0.03f);  // standing on the child's box
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit));
    // The hit names the child as the object that owns the collider, but its rigidbody and its
    // transform are those of the parent that carries the body.
    EXPECT_EQ(hit.gameObject(), &object("Cart/Wheel"));
    EXPECT_EQ(hit.rigidbody(), &body("Cart"));
    EXPECT_EQ(hit.transform(), &object("Cart").transform());
}

// Two parallel capsules 1.2 m apart form one body that rests on both at the height of their
// radius, 0.3. If one of them were left out of the body or put in the wrong place, the sledge
// would tip or settle at another height.
TEST_F(Bodies, a_body_of_two_capsules_lies_flat_on_a_box) {
    loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
        {"name": "Sledge", "position": [0, 3, 0], "components": [{"type": "Rigidbody"}], "children": [
            {"name": "Left", "position": [0, 0, -0.6], "components": [
                {"type": "CapsuleCollider", "radius": 0.3, "height": 2, "direction": "X"}]},
            {"name": "Right", "position": [0, 0, 0.6], "components": [
                {"type": "CapsuleCollider", "radius": 0.3, "height": 2, "direction": "X"}]}]}]})");
    frames(200);
    EXPECT_NEAR(at("Sledge").y, 0.3f, 0.03f);
    // The sledge starts unturned, so w close to 1 in size means it has stayed within about 5
    // degrees of that.
    EXPECT_GT(std::fabs(object("Sledge").transform().rotation().w), 0.999f);
    EXPECT_LT(glm::length(body("Sledge").velocity()), 0.05f);
}

// Nothing in this scene has a body at first. The shard is detached before it gets one, and from
// then on it is found as "Shard" and no longer under the vase.
TEST_F(Bodies, bodies_and_colliders_added_at_run_time_fall_as_pieces_of_a_broken_prop) {
    loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
        {"name": "Vase", "position": [0, 2, 0], "children": [{"name": "Shard", "position": [1, 0, 0]}]}]})");
    frames(5);
    GameObject& shard = object("Vase/Shard");
    shard.transform().SetParent(nullptr);
    auto* mesh = shard.AddComponent<MeshCollider>();
    // A tetrahedron with the origin inside it and no corner further than about 0.35 m from it.
    // Whichever face it lands on, the origin therefore stays above the floor and below the 0.4 m
    // checked at the end.
    mesh->setMesh({{-0.2f, -0.2f, -0.2f}, {0.2f, -0.2f, -0.2f}, {0, 0.2f, -0.2f}, {0, 0, 0.3f}});
    mesh->setConvex(true);
    shard.AddComponent<Rigidbody>();
    frames(150);
    EXPECT_NEAR(at("Shard").x, 1, 0.2f);
    EXPECT_LT(at("Shard").y, 0.4f);
    EXPECT_GT(at("Shard").y, 0.0f);  // on the floor, not through it
}

// The hull is made convex before it has its mesh, the reverse of the order in the test before, so
// both orders of the two calls are covered. It gets the eight corners alone, without triangles.
TEST_F(Bodies, a_mesh_collider_added_at_run_time_collides_as_the_mesh_it_is_given) {
    loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
        {"name": "Piece", "position": [0, 3, 0], "components": [{"type": "MeshRenderer", "shape": "Box"}]}]})");
    GameObject& piece = object("Piece");
    auto* hull = piece.AddComponent<MeshCollider>();
    hull->setConvex(true);
    std::vector<Vec3> cube;
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) cube.push_back(Vec3(x, y, z));
    hull->setMesh(cube);
    piece.AddComponent<Rigidbody>();
    frames(150);
    EXPECT_NEAR(at("Piece").y, 0.5f, 0.03f);  // a 1 m cube on the floor
}

// Takes the floor away under a resting ball, then puts it back and drops the ball on it again.
TEST_F(Bodies, a_switched_off_collider_stops_colliding_and_comes_back_when_switched_on) {
    loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
        {"name": "Ball", "position": [0, 0.5, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}]})");
    frames(10);
    object("Ground").SetActive(false);
    // Half a second of falling is about 1.2 m, which takes the ball from 0.5 to near -0.7.
    frames(25);
    EXPECT_LT(at("Ball").y, -0.5f);  // falling through where the floor was
    // The ball is held while it is lifted and the floor returns, and one frame passes with both in
    // place before it is let go, so it starts its second fall from 3 m with the floor already
    // there.
    body("Ball").setIsKinematic(true);
    object("Ball").transform().setPosition(Vec3(0, 3, 0));
    object("Ground").SetActive(true);
    frames(1);
    body("Ball").setIsKinematic(false);
    frames(150);
    EXPECT_NEAR(at("Ball").y, 0.5f, 0.03f);
}

// Drops thirty mixed bodies in a heap and reduces the outcome to one number. Two equal runs must
// agree on it, and a third with one body shifted by 1 mm must not, which shows that the number
// really depends on the motion.
TEST_F(Bodies, the_same_scene_run_twice_ends_bit_for_bit_the_same) {
    auto run = [&](float nudge) {
        std::ostringstream scene;
        scene << R"({"objects": [)" << kFloor;
        // The generator's state is local to the run, so every run draws the same numbers from the
        // beginning.
        std::uint32_t s = 12345;
        auto u = [&s] {
            s = (1103515245u * s + 12345u) & 0x7fffffffu;
            return static_cast<float>(s) / 2147483648.0f;
        };
        const char* shapes[] = {R"({"type": "BoxCollider", "size": [0.8, 0.5, 1.2]})",
                                R"({"type": "SphereCollider", "radius": 0.4})",
                                R"({"type": "CapsuleCollider", "radius": 0.3, "height": 1.2, "direction": "X"})"};
        for (int i = 0; i < 30; ++i) {
            // The declarations are evaluated from left to right, so the order of the draws is
            // fixed; as arguments of one call it would be up to the compiler. The nudge must stay
            // large enough to survive the stream's six significant digits, which 0.001 does at
            // these sizes. Heights go up by 0.7 m from 1 to 21.3, so the bodies arrive one after
            // another.
            float x = -1.5f + 3 * u() + (i == 0 ? nudge : 0), y = 1 + 0.7f * static_cast<float>(i), z = -1.5f + 3 * u();
            float pitch = 360 * u(), yaw = 360 * u();
            scene << R"(, {"name": "P)" << i << R"(", "position": [)" << x << ", " << y << ", " << z
                  << R"(], "rotation": [)" << pitch << ", " << yaw << R"(, 0], "components": [{"type": "Rigidbody", "mass": )"
                  << 1 + i % 4 << "}, " << shapes[i % 3] << "]}";
        }
        scene << "]}";
        // Each run begins with a restart, so that nothing left by the one before can affect the
        // result.
        restart();
        loadOrFail(scene.str());
        frames(300);
        // FNV-1a over the bits of every pose and velocity, in object order.
        std::uint64_t h = 0xcbf29ce484222325ull;
        float moved = 0;
        for (int i = 0; i < 30; ++i) {
            std::string name = std::string("P").append(std::to_string(i));
            Transform& t = object(name).transform();
            Rigidbody& rb = body(name);
            Vec3 p = t.position();
            Quat q = t.rotation();
            float values[] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z, rb.velocity().x, rb.velocity().y, rb.velocity().z,
                              rb.angularVelocity().x, rb.angularVelocity().y, rb.angularVelocity().z};
            for (float f : values) {
                // The bits are hashed rather than the value, so a difference in the last place
                // counts. Taking the bytes by shifting gives the same order whatever the machine's
                // byte order.
                std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
                for (int k = 0; k < 4; ++k) {
                    h ^= (bits >> (8 * k)) & 0xff;
                    h *= 0x100000001b3ull;
                }
            }
            // Adds up how far each body has come down from its starting height. Without the check
            // on this sum, a simulation that did nothing could pass the comparison of the first
            // two runs.
            moved += 1 + 0.7f * static_cast<float>(i) - p.y;
        }
        EXPECT_GT(moved, 100.0f) << "the pile should have fallen";
        return h;
    };
    std::uint64_t first = run(0), second = run(0), nudged = run(0.001f);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, nudged) << "the hash should notice a millimetre of difference";
}

}  // namespace
}  // namespace hound::test

namespace hound::test {
namespace {

// A capsule against a box, in both orders of creation (Bullet sees the pair either way round).
struct CapsuleBoxCase {
    // The scene is written with the box or the capsule first, as `boxFirst` says, and the object's
    // final place must not depend on it.
    const char* name;
    const char* box;      // the static box's object, as scene data
    // Only the inside of the object, without braces or name; the test adds both.
    const char* capsule;  // a capsule body, as scene data
    bool boxFirst;
    Vec3 expected;  // where the capsule's object ends up
    float tolerance;
};

class CapsuleOnBox : public PhysicsTest, public ::testing::WithParamInterface<CapsuleBoxCase> {};

// The distance to the expected place covers all three axes, so a capsule that settles at the right
// height but slides or rolls away fails as well.
TEST_P(CapsuleOnBox, a_capsule_rests_on_or_stops_at_a_box) {
    const CapsuleBoxCase& c = GetParam();
    std::string box = c.box;
    std::string capsule = std::string(R"({"name": "Capsule", )") + c.capsule + "}";
    loadOrFail(std::string(R"({"objects": [)") + (c.boxFirst ? box + ", " + capsule : capsule + ", " + box) + "]}");
    Quat start = object("Capsule").transform().rotation();
    frames(200);
    EXPECT_NEAR(glm::length(at("Capsule") - c.expected), 0, c.tolerance) << at("Capsule").x << " " << at("Capsule").y
                                                                        << " " << at("Capsule").z;
    EXPECT_LT(glm::length(body("Capsule").velocity()), 0.05f);
    EXPECT_GT(std::fabs(glm::dot(object("Capsule").transform().rotation(), start)), 0.999f) << "it lies as it fell";
}

// The top is at y = 0, as a box 1 m high centred at -0.5.
constexpr const char* kFloorBox =
    R"({"name": "Box", "components": [{"type": "BoxCollider", "center": [0, -0.5, 0], "size": [20, 1, 20]}]})";
// The face toward the capsule is at x = 3 - 0.5 = 2.5, so a capsule of radius 0.5 coming from the
// origin stops at 2.
constexpr const char* kWall = R"({"name": "Box", "components": [{"type": "BoxCollider", "center": [3, 0, 0], "size": [1, 4, 4]}]})";

// Standing, a capsule rests at half its height, 1; lying, at its radius, 0.5. On the box turned by
// 45 degrees, the point 0.5, 0.5 is about 0.71 m from the middle, well inside the 1.5 m to the
// edge. The wall cases have no gravity, and at 5 m/s they reach the wall after about 0.4 s,
// leaving the rest of the 4 s to show that the capsule neither bounces off nor creeps in.
INSTANTIATE_TEST_SUITE_P(
    Pairs, CapsuleOnBox,
    ::testing::Values(
        CapsuleBoxCase{"UprightBoxFirst", kFloorBox,
                       R"("position": [0, 3, 0], "components": [{"type": "Rigidbody"}, {"type": "CapsuleCollider"}])", true,
                       {0, 1, 0}, 0.03f},
        CapsuleBoxCase{"LyingBoxFirst", kFloorBox,
                       R"("position": [0, 3, 0], "components": [{"type": "Rigidbody"},
                           {"type": "CapsuleCollider", "direction": "X"}])",
                       true, {0, 0.5f, 0}, 0.03f},
        CapsuleBoxCase{"LyingCapsuleFirst", kFloorBox,
                       R"("position": [0, 3, 0], "components": [{"type": "Rigidbody"},
                           {"type": "CapsuleCollider", "direction": "Z"}])",
                       false, {0, 0.5f, 0}, 0.03f},
        CapsuleBoxCase{"OnATurnedBox",
                       R"({"name": "Box", "rotation": [0, 45, 0],
                           "components": [{"type": "BoxCollider", "center": [0, -0.5, 0], "size": [3, 1, 3]}]})",
                       R"("position": [0.5, 3, 0.5], "components": [{"type": "Rigidbody"}, {"type": "CapsuleCollider"}])",
                       false, {0.5f, 1, 0.5f}, 0.03f},
        CapsuleBoxCase{"IntoAWallBoxFirst", kWall,
                       R"("components": [{"type": "Rigidbody", "useGravity": false, "constraints": ["FreezeRotation"],
                           "velocity": [5, 0, 0]}, {"type": "CapsuleCollider"}])",
                       true, {2, 0, 0}, 0.03f},
        CapsuleBoxCase{"IntoAWallCapsuleFirst", kWall,
                       R"("components": [{"type": "Rigidbody", "useGravity": false, "constraints": ["FreezeRotation"],
                           "velocity": [5, 0, 0]}, {"type": "CapsuleCollider", "direction": "Z"}])",
                       false, {2, 0, 0}, 0.03f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hound::test
