// What the game changes at run time reaches the bodies at the next step: a
// collider's shape, a body's settings, an object's layer; and contacts are told
// to whoever listens once there is someone.
#include <gmock/gmock.h>

#include "PhysicsTest.h"
#include "engine/scene/BuildContext.h"

namespace hound::test {
namespace {

using ::testing::ElementsAre;

// Loads a small scene from JSON for each test, runs it until its bodies are in the world and at
// rest or moving, makes a change through a component or its object, then runs on and measures the
// outcome. A frame here comes to one step of 0.02 s, so frame counts turn straight into times and
// distances. The frames before the change matter: with them it has to reach a body already being
// simulated, not just the values a body is built from.
class Changes : public PhysicsTest {};

TEST_F(Changes, a_collider_made_taller_holds_its_body_up_at_its_new_height) {
    loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
        {"name": "Crate", "position": [0, 0.5, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}]})");
    frames(20);
    ASSERT_NEAR(at("Crate").y, 0.5f, 0.03f);
    // The centre is still at 0.5 when the height becomes 3, so the box now spans -1 to 2 and
    // starts a metre deep in the floor. The 60 frames give the solver time to push it out, until
    // the centre rests at 3 / 2 = 1.5.
    component<BoxCollider>("Crate").setSize(Vec3(1, 3, 1));
    frames(60);
    EXPECT_NEAR(at("Crate").y, 1.5f, 0.03f);
}

TEST_F(Changes, a_collider_made_taller_leaves_the_alike_ones_beside_it_as_they_were) {
    // Alike colliders share one Bullet shape; the one that changes gets its own.
    loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
        {"name": "Crate", "position": [0, 0.5, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]},
        {"name": "Twin", "position": [3, 0.5, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]},
        {"name": "Post", "position": [-3, 0.5, 0], "components": [{"type": "BoxCollider"}]}]})");
    frames(20);
    component<BoxCollider>("Crate").setSize(Vec3(1, 3, 1));
    frames(60);
    EXPECT_NEAR(at("Crate").y, 1.5f, 0.03f);
    EXPECT_NEAR(at("Twin").y, 0.5f, 0.03f);
    RaycastHit hit;
    // The ray comes down from y = 5 onto the post's top at 0.5 + 0.5 = 1. Having no Rigidbody, the
    // post does not settle, so 1e-4 is enough for it, while the twin rests on the floor and needs
    // 0.03.
    ASSERT_TRUE(Physics::Raycast(Vec3(-3, 5, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject(), &object("Post"));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f) << "the static post keeps its metre";
    ASSERT_TRUE(Physics::Raycast(Vec3(3, 5, 0), Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 0.03f) << "the twin keeps its metre";
}

TEST_F(Changes, an_object_moved_to_a_layer_the_floor_ignores_falls_through_it) {
    loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
        {"name": "Ball", "position": [0, 0.5, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}]})");
    // The rule is set while the ball is still on its first layer, so the 20 frames that follow
    // show that it does not concern the ball until setLayer.
    physics().IgnoreLayerCollision(engine().layers.NameToLayer("Dog"), Layers::kDefault);
    frames(20);
    ASSERT_NEAR(at("Ball").y, 0.5f, 0.03f);
    object("Ball").setLayer(engine().layers.NameToLayer("Dog"));
    // Half a second of free fall is 0.5 × 9.81 × 0.25 = 1.23 m, which takes the ball from 0.5 to
    // about -0.73, past the bound.
    frames(25);
    EXPECT_LT(at("Ball").y, -0.5f);
}

TEST_F(Changes, a_body_let_off_gravity_at_run_time_floats_on_with_its_speed) {
    loadOrFail(R"({"objects": [{"name": "Ball", "position": [0, 10, 0], "components": [
        {"type": "Rigidbody", "drag": 0}, {"type": "SphereCollider"}]}]})");
    frames(10);
    body("Ball").setUseGravity(false);
    // Ten steps of falling give about 1.96 m/s downward. Ten more under gravity would double that,
    // and with drag at 0 nothing else changes the speed.
    const Vec3 falling = body("Ball").velocity();
    frames(10);
    EXPECT_NEAR(body("Ball").velocity().y, falling.y, 1e-4f);
}

TEST_F(Changes, a_body_at_rest_sleeps_and_only_a_velocity_that_differs_wakes_it) {
    loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
        {"name": "Crate", "position": [0, 0.5, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}]})");
    frames(200);  // 4 s: at rest for more than the 2 s it takes to fall asleep
    Rigidbody& rb = body("Crate");
    ASSERT_TRUE(rb.IsSleeping());
    rb.setVelocity(rb.velocity());
    frames(1);
    EXPECT_TRUE(rb.IsSleeping()) << "the velocity it has is no change";
    rb.setVelocity(Vec3(2, 0, 0));
    EXPECT_EQ(rb.velocity(), Vec3(2, 0, 0)) << "it reads as set before the step";
    frames(1);
    EXPECT_FALSE(rb.IsSleeping());
    // One step at 2 m/s is 0.04 m, less the little that friction takes; half of it is enough to
    // show that the body moved.
    EXPECT_GT(at("Crate").x, 0.02f);
}

TEST_F(Changes, a_body_switched_off_keeps_its_velocity_and_goes_on_with_it_when_switched_on) {
    loadOrFail(R"({"objects": [{"name": "Ball", "components": [
        {"type": "Rigidbody", "useGravity": false, "drag": 0, "velocity": [2, 0, 0]}, {"type": "SphereCollider"}]}]})");
    Rigidbody& rb = body("Ball");
    frames(1);
    // Replaces the loaded velocity as a whole, its x part included; the last check on x would fail
    // if the loaded 2 m/s came back when the body is switched on.
    rb.setVelocity(Vec3(0, 0, 4));
    frames(5);
    rb.setEnabled(false);
    const Vec3 left = at("Ball");
    EXPECT_EQ(rb.velocity(), Vec3(0, 0, 4));
    frames(5);
    EXPECT_EQ(at("Ball"), left);
    rb.setEnabled(true);
    frames(5);
    // Five steps of 0.02 s are 0.1 s, so at 4 m/s the ball goes 0.4 m on from where it was left.
    EXPECT_NEAR(at("Ball").z, left.z + 4 * 0.1f, 1e-4f);
    EXPECT_EQ(at("Ball").x, left.x);
}

TEST_F(Changes, a_velocity_written_through_the_fields_as_the_runner_does_reaches_a_body_in_the_world) {
    loadOrFail(R"({"objects": [{"name": "Ball", "components": [
        {"type": "Rigidbody", "useGravity": false, "drag": 0}, {"type": "SphereCollider"}]}]})");
    frames(1);
    Rigidbody& rb = body("Ball");
    BuildContext ctx;
    // Fills the field from JSON instead of calling setVelocity; onFieldsSet has to come after it,
    // once the new value is in place.
    readFields(rb, nlohmann::json{{"velocity", {0, 0, 3}}}, ctx, nullptr, "set");
    rb.onFieldsSet();
    frames(1);
    EXPECT_FLOAT_EQ(at("Ball").z, 3 * 0.02f);
    EXPECT_EQ(writeFields(rb)["velocity"], nlohmann::json({0, 0, 3}));
}

TEST_F(Changes, a_body_that_cannot_turn_is_turned_by_MoveRotation_and_its_transform_shows_it) {
    loadOrFail(R"({"objects": [{"name": "Boar", "components": [
        {"type": "Rigidbody", "useGravity": false, "drag": 0, "constraints": ["FreezeRotation"], "velocity": [1, 0, 0]},
        {"type": "SphereCollider"}]}]})");
    frames(5);  // moving on, its rotation written back
    Rigidbody& rb = body("Boar");
    const Quat yaw = angleAxis(90.0f, kUp);
    rb.MoveRotation(yaw);
    frames(2);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1, and
    // its absolute value is compared.
    EXPECT_NEAR(std::fabs(glm::dot(object("Boar").transform().rotation(), yaw)), 1.0f, 1e-6f);
    frames(5);
    EXPECT_NEAR(std::fabs(glm::dot(object("Boar").transform().rotation(), yaw)), 1.0f, 1e-6f) << "and keeps it";
    // 5 + 2 + 5 steps at 1 m/s make 0.24 m: turning the body took nothing from its travel.
    EXPECT_NEAR(at("Boar").x, 12 * 0.02f, 1e-4f);
}

TEST_F(Changes, a_listener_added_to_a_body_already_touching_hears_the_contact_begin) {
    loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
        {"name": "Ball", "position": [0, 0.5, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}]})");
    frames(30);
    // The ball has been lying on the floor with nobody listening, so the first step after this
    // tells an Enter for a contact that is already old, and the second a Stay.
    object("Ball").AddComponent<ContactLog>();
    frames(2);
    EXPECT_THAT(journal(), ElementsAre("Enter Ball<-Ground", "Stay Ball<-Ground"));
}

}  // namespace
}  // namespace hound::test
