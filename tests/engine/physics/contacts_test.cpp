// Contacts: enter, stay and exit with the relative velocity of the pair, triggers
// entered and left, and the order in which behaviours hear of them.
#include <gmock/gmock.h>

#include <cmath>

#include "PhysicsTest.h"

namespace hound::test {
namespace {

using ::testing::ElementsAre;

// Runs scenes in which bodies meet, rest on each other, part or pass through triggers, and reads
// what the ContactLog components took down. The journal holds the calls as lines of text in the
// order they came, which is how order and repeats are checked; a log's own list of collisions
// holds the details, such as velocity, impulse and contact points. Where only part of a run
// matters, the journal is reset after the lead-up.
class Contacts : public PhysicsTest {};

TEST_F(Contacts, two_bodies_meeting_each_see_the_others_velocity_relative_to_their_own) {
    loadOrFail(R"({"objects": [
        {"name": "A", "position": [-3, 0, 0], "components": [
            {"type": "Rigidbody", "useGravity": false, "velocity": [4, 0, 0]}, {"type": "SphereCollider"}, {"type": "ContactLog"}]},
        {"name": "B", "position": [3, 0, 0], "components": [
            {"type": "Rigidbody", "useGravity": false, "velocity": [-2, 0.2, 0]}, {"type": "SphereCollider"}, {"type": "ContactLog"}]}
    ]})");
    // The surfaces start 6 - 1 = 5 m apart and close at 6 m/s, so they meet after about 0.83 s, or
    // 42 steps.
    frames(60);
    auto& a = component<ContactLog>("A").collisions;
    auto& b = component<ContactLog>("B").collisions;
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(journalOf("Enter "), (std::vector<std::string>{"Enter A<-B", "Enter B<-A"}));
    const Collision& ca = a.front();
    // The relative velocity is the other's minus one's own, as it was before the impact: for A,
    // (-2, 0.2) - (4, 0) = (-6, 0.2), whose length is the root of 36.04. B sees the opposite.
    EXPECT_NEAR(ca.relativeVelocity.x, -6, 1e-4f);
    EXPECT_NEAR(ca.relativeVelocity.y, 0.2f, 1e-4f);
    EXPECT_NEAR(b.front().relativeVelocity.x, 6, 1e-4f);
    EXPECT_NEAR(glm::length(ca.relativeVelocity), std::sqrt(36.04f), 1e-4f);
    EXPECT_EQ(ca.gameObject.get(), &object("B"));
    EXPECT_EQ(ca.rigidbody.get(), &body("B"));
    ASSERT_GT(ca.contactCount, 0u);
    // By the time they meet B has drifted about 0.17 m up, which tilts the normal a little away
    // from -x; the wide tolerance allows for it.
    EXPECT_NEAR(ca.contacts[0].normal.x, -1, 0.2f);  // pushing A back toward -x
    EXPECT_GT(glm::length(ca.impulse), 0.0f);
    // The two impulses are equal and opposite, so their dot product is minus the square of either
    // one's length.
    EXPECT_NEAR(glm::dot(ca.impulse, b.front().impulse), -glm::dot(ca.impulse, ca.impulse), 1e-3f);
}

TEST_F(Contacts, a_ball_dropped_onto_the_floor_meets_it_at_the_speed_of_its_fall) {
    const float height = 4.5f;  // from the ball's underside to the floor
    loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
        {"name": "Ball", "position": [0, 5, 0], "components": [
            {"type": "Rigidbody", "drag": 0}, {"type": "SphereCollider"}, {"type": "ContactLog"}]}]})");
    frames(100);
    auto& hits = component<ContactLog>("Ball").collisions;
    ASSERT_FALSE(hits.empty());
    const Collision& impact = hits.front();
    // From v² = 2gh: the root of 2 × 9.81 × 4.5 is about 9.4 m/s, reached after some 48 of the 100
    // steps.
    float expected = std::sqrt(2 * 9.81f * height);
    // The floor stands still: the other's velocity minus the ball's points up, at the
    // speed the ball fell, give or take the step it was last measured at (g × 0.02 s).
    EXPECT_NEAR(impact.relativeVelocity.y, expected, 9.81f * 0.02f + 0.01f);
    EXPECT_NEAR(impact.relativeVelocity.x, 0, 1e-4f);
    // The floor has a collider but no Rigidbody, so a listener must expect null here and find the
    // other side by its gameObject.
    EXPECT_EQ(impact.rigidbody.get(), nullptr);
    EXPECT_EQ(impact.gameObject.get(), &object("Ground"));
}

TEST_F(Contacts, a_collision_enters_once_stays_while_touching_and_exits_once) {
    loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
        {"name": "Ball", "position": [0, 1, 0], "components": [
            {"type": "Rigidbody"}, {"type": "SphereCollider"}, {"type": "ContactLog"}]}]})");
    frames(50);
    std::vector<std::string> seen = journal();
    // The half metre of fall takes about 16 of the 50 steps, which leaves over thirty for the
    // stays.
    ASSERT_GE(seen.size(), 10u);
    EXPECT_EQ(seen.front(), "Enter Ball<-Ground");
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], "Stay Ball<-Ground");
    resetJournal();
    // At 8 m/s the ball is about 1.4 m up after the ten steps, well clear of the floor and with no
    // time to come back to it.
    body("Ball").setVelocity(Vec3(0, 8, 0));
    frames(10);
    // The step that sends it up starts from the floor: a last stay, then the exit.
    EXPECT_THAT(journal(), ElementsAre("Stay Ball<-Ground", "Exit Ball<-Ground"));
    // The exit is recorded as a collision too, the last one, and it carries no contact points;
    // code that handles exits cannot read contacts[0].
    EXPECT_EQ(component<ContactLog>("Ball").collisions.back().contactCount, 0u);
}

TEST_F(Contacts, a_static_collider_hears_of_what_lands_on_it_as_well) {
    loadOrFail(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]},
                                                                   {"type": "ContactLog"}]},
        {"name": "Ball", "position": [0, 1, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}]})");
    frames(30);
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal().front(), "Enter Ground<-Ball");
    // Seen from the ground the sign turns round: the ball's velocity minus zero points down, at
    // about 3.1 m/s after half a metre of fall.
    EXPECT_LT(component<ContactLog>("Ground").collisions.front().relativeVelocity.y, -1.0f);
}

// A small ball carried on a kinematic body through zones side by side.
class Triggers : public Contacts {
protected:
    // The zones are a metre wide, A from -0.5 to 0.5 and B from 1 to 2. The gap of 0.5 m is wider
    // than the rover's 0.2 m, so it never touches both at once.
    void SetUp() override {
        Contacts::SetUp();
        loadOrFail(R"({"objects": [
            {"name": "ZoneA", "position": [0, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true},
                                                                    {"type": "ContactLog"}]},
            {"name": "ZoneB", "position": [1.5, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true},
                                                                      {"type": "ContactLog"}]},
            {"name": "Rover", "position": [-3, 0, 0], "components": [
                {"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.1}, {"type": "ContactLog"}]}
        ]})");
    }
    // MovePosition is carried out at the next step, so the frame run here is what takes the rover
    // there and tells of the contacts.
    void moveTo(float x) {
        body("Rover").MovePosition(Vec3(x, 0, 0));
        frames(1);
    }
};

TEST_F(Triggers, zones_hear_enter_and_exit_in_order_and_so_does_what_passes) {
    // Steps of 0.1 m let the rover stop inside each zone and in the gap between them. ElementsAre
    // matches the whole journal, so a repeated enter or exit would fail as well.
    for (float x = -2.9f; x < 4; x += 0.1f) moveTo(x);
    EXPECT_THAT(journal(), ElementsAre("TriggerEnter ZoneA<-Rover", "TriggerEnter Rover<-ZoneA", "TriggerExit ZoneA<-Rover",
                                       "TriggerExit Rover<-ZoneA", "TriggerEnter ZoneB<-Rover", "TriggerEnter Rover<-ZoneB",
                                       "TriggerExit ZoneB<-Rover", "TriggerExit Rover<-ZoneB"));
}

TEST_F(Triggers, leaving_one_zone_and_entering_the_next_in_one_step_tells_the_exit_first) {
    moveTo(-0.2f);  // inside A
    resetJournal();
    // Both changes fall into the same step: at 1.3 the rover spans 1.2 to 1.4, out of A and inside
    // B.
    moveTo(1.3f);  // out of A and into B within one step
    EXPECT_THAT(journal(), ElementsAre("TriggerExit ZoneA<-Rover", "TriggerExit Rover<-ZoneA",
                                       "TriggerEnter ZoneB<-Rover", "TriggerEnter Rover<-ZoneB"));
}

TEST_F(Triggers, a_trigger_switched_off_ends_its_contacts_without_an_exit) {
    moveTo(-0.2f);
    resetJournal();
    // The contact is dropped silently here, and moving away later brings no late exit either. A
    // listener that counts enters against exits cannot rely on them to balance.
    object("ZoneA").SetActive(false);
    moveTo(-0.1f);
    moveTo(3);
    EXPECT_THAT(journal(), ElementsAre());
    object("ZoneA").SetActive(true);
    // The rover jumps from 3 to 0 in one step, over the whole of ZoneB, which hears nothing; ZoneA
    // tells a new enter, as its old contact was forgotten.
    moveTo(0);
    EXPECT_THAT(journal(), ElementsAre("TriggerEnter ZoneA<-Rover", "TriggerEnter Rover<-ZoneA"));
}

TEST_F(Contacts, a_trigger_on_a_child_of_a_body_reports_to_the_body_too) {
    loadOrFail(R"({"objects": [
        {"name": "Pit", "position": [0, -3, 0], "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]},
        {"name": "Dog", "position": [0, 0, 0], "components": [{"type": "Rigidbody"}, {"type": "ContactLog"}],
         "children": [{"name": "Nose", "position": [0, -0.6, 0],
                       "components": [{"type": "SphereCollider", "isTrigger": true}]},
                      {"name": "Paws", "position": [0, -0.5, 0], "components": [{"type": "SphereCollider", "radius": 0.3}]}]}
    ]})");
    frames(60);
    // The body's solid part lands on the pit; its trigger part reaches it first.
    std::vector<std::string> seen = journal();
    // The pit's top is at -2.5. The trigger's lowest point starts at -1.1 and the solid part's at
    // -0.8, so the trigger arrives after 1.4 m and the solid part after 1.7 m, some steps later.
    // Both lines name Dog, which holds the Rigidbody and the log, not the child with the collider.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], "TriggerEnter Dog<-Pit");
    EXPECT_EQ(seen[1], "Enter Dog<-Pit");
}

}  // namespace
}  // namespace hound::test
