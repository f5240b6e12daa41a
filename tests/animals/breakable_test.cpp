// Props that shatter when struck hard: the break speed, whose speed counts, the
// pieces that fall on their own and are cleared away, the effect and the sound.
#include "animals/AnimalsTest.h"
#include "animals/breakableObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RaycastHit.h"

namespace hound::animals_test {
namespace {

constexpr double kStep = 0.02;  // one physics step a frame
constexpr int kStepsPerSecond = 50;  // frames of a game second

class BreakableProps : public AnimalsTest {
protected:
    RunOptions options() override {
        RunOptions o = AnimalsTest::options();
        o.frameTime = kStep;
        return o;
    }
    void SetUp() override {
        AnimalsTest::SetUp();
        fresh();
    }
    void fresh() {
        loadOrFail("Props");
        frames(1);
    }

    breakableObject& prop(std::string_view path = "Crate") { return component<breakableObject>(path); }
    GameObject* find(std::string_view path) { return GameObject::Find(path); }
    // A piece come loose: a scene root of that name.
    GameObject* loose(std::string_view name) {
        std::vector<GameObject*> found = roots(name);
        return found.size() == 1 ? found[0] : nullptr;
    }

    // Drives the kinematic body at `path` east at `speed` m/s from where it stands,
    // one move a physics step, for `steps` steps.
    void drive(std::string_view path, float speed, int steps) {
        Rigidbody& body = component<Rigidbody>(path);
        const Vec3 start = body.position();
        for (int i = 1; i <= steps; ++i) {
            body.MovePosition(start + Vec3(1, 0, 0) * static_cast<float>(speed * kStep * i));
            frames(1);
        }
    }
    void placeStriker(float x) {
        object("Striker").transform().setPosition({x, 0.5f, 0});
        frames(1);
    }
};

TEST_F(BreakableProps, a_prop_breaks_only_on_a_collision_strictly_faster_than_its_break_speed) {
    struct Case {
        float speed;
        bool breaks;
    };
    // From several starts, so that the step of the first contact falls at several
    // places: a speed read back from positions wobbles about the one driven at.
    for (Case c : {Case{5.0f, false}, Case{5.01f, true}, Case{3, false}, Case{12, true}}) {
        for (float start : {-2.0f, -2.013f, -2.029f, -2.047f, -2.061f, -2.083f, -1.97f, -1.951f}) {
            SCOPED_TRACE(testing::Message() << c.speed << " m/s from " << start);
            restart();
            fresh();
            placeStriker(start);
            drive("Striker", c.speed, 50);
            EXPECT_EQ(prop().destroyed, c.breaks);
            EXPECT_EQ(soundsFrom("Crate"), c.breaks ? 1 : 0);
            EXPECT_EQ(object("Crate/Splinters").activeSelf(), c.breaks);
            EXPECT_EQ(find("Crate/Lid") != nullptr, !c.breaks) << "the lid is still the crate's";
        }
    }
}

TEST_F(BreakableProps, the_splinters_wait_for_the_break_and_the_sound_is_the_props_own) {
    EXPECT_FALSE(object("Crate/Splinters").activeSelf());
    EXPECT_EQ(prop().breakSounds.get(), &component<AudioSource>("Crate"));
}

TEST_F(BreakableProps, its_pieces_fall_as_bodies_of_their_own_from_where_they_stood_and_are_gone_3_seconds_later) {
    // Drive until the break, then read where the crate stood at that moment.
    Rigidbody& striker = component<Rigidbody>("Striker");
    const Vec3 start = striker.position();
    int step = 0;
    while (!prop().destroyed && step < 50) {
        ++step;
        striker.MovePosition(start + Vec3(8 * kStep * step, 0, 0));
        frames(1);
    }
    ASSERT_TRUE(prop().destroyed);
    const Transform& crate = object("Crate").transform();
    struct Piece {
        const char* name;
        Vec3 local;
        float yaw;
    };
    for (Piece p : {Piece{"Left", {-0.45f, 0.45f, 0}, 0}, Piece{"Right", {0.45f, 0.45f, 0}, 0},
                    Piece{"Lid", {0, 0.95f, 0}, 5}}) {
        SCOPED_TRACE(p.name);
        GameObject* piece = loose(p.name);
        ASSERT_TRUE(piece) << "a scene object of its own";
        const Vec3 at = piece->transform().position(), expected = crate.TransformPoint(p.local);
        EXPECT_NEAR(distance(at, expected), 0, 1e-5f);
        EXPECT_NEAR(angle(piece->transform().rotation(), crate.rotation() * eulerToQuat({0, p.yaw, 0})), 0, 0.01f);
        Rigidbody* body = piece->GetComponent<Rigidbody>();
        ASSERT_TRUE(body);
        EXPECT_EQ(body->mass(), 1) << "a body with the engine's defaults";
        EXPECT_TRUE(body->useGravity());
        ASSERT_TRUE(piece->GetComponent<MeshCollider>());
        EXPECT_TRUE(piece->GetComponent<MeshCollider>()->convex());
    }
    // The crate itself stays in the scene, its body and collider out of play: there
    // is nothing left where it stood, so the lid drops to the ground.
    EXPECT_TRUE(object("Crate").activeSelf());
    EXPECT_FALSE(component<BoxCollider>("Crate").enabled());
    EXPECT_FALSE(component<Rigidbody>("Crate").enabled());
    const float lidFrom = loose("Lid")->transform().position().y;
    frames(kStepsPerSecond);
    const float lidTo = loose("Lid")->transform().position().y;
    EXPECT_LT(lidTo, lidFrom - 0.5f);
    EXPECT_GT(lidTo, 0.0f) << "it lands on the ground";
    // Looking down where the crate stood, its own collider is not in the way.
    for (float dx : {-0.3f, 0.0f, 0.3f}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(crate.position() + Vec3(dx, 3, 0), -kUp, hit, 10));
        EXPECT_NE(hit.gameObject(), &object("Crate")) << dx;
    }

    // 3 game seconds after the break, and not before.
    frames(2 * kStepsPerSecond - 2);
    for (const char* name : {"Left", "Right", "Lid"}) EXPECT_TRUE(loose(name)) << name;
    frames(2);
    for (const char* name : {"Left", "Right", "Lid"}) EXPECT_FALSE(loose(name)) << name;
    EXPECT_TRUE(find("Crate"));
}

TEST_F(BreakableProps, a_second_fast_hit_after_the_break_does_nothing) {
    drive("Striker", 8, 40);
    ASSERT_TRUE(prop().destroyed);
    // Told of another fast collision directly: the crate's own collider is out of play.
    Collision hit;
    hit.collider = &component<BoxCollider>("Striker");
    hit.rigidbody = &component<Rigidbody>("Striker");
    component<Rigidbody>("Striker").setVelocity(Vec3(20, 0, 0));
    prop().OnCollisionEnter(hit);
    frames(1);
    EXPECT_EQ(soundsFrom("Crate"), 1);
    EXPECT_TRUE(prop().destroyed);
}

TEST_F(BreakableProps, the_speed_that_counts_is_that_of_the_body_on_the_colliders_own_object_else_the_props) {
    // Both rams pass along the crate's side at 20 m/s, barely into it, pushing it
    // nowhere. The
    // ram whose collider is on its own body's object breaks its crate; the one whose
    // collider rides on a child has no body on the collider's object, so the crate's
    // own speed counts, and a crate lying still stays whole.
    Rigidbody& ram = component<Rigidbody>("Ram");
    Rigidbody& carrier = component<Rigidbody>("Carrier");
    const Vec3 ramFrom = ram.position(), carrierFrom = carrier.position();
    for (int i = 1; i <= 30; ++i) {
        ram.MovePosition(ramFrom + Vec3(20 * kStep * i, 0, 0));
        carrier.MovePosition(carrierFrom + Vec3(20 * kStep * i, 0, 0));
        frames(1);
    }
    ASSERT_GT(object("Carrier/Head").transform().position().x, 4) << "both rams went past";
    EXPECT_TRUE(prop("Grazed Crate").destroyed);
    EXPECT_FALSE(prop("Brushed Crate").destroyed);
    EXPECT_LT(glm::length(component<Rigidbody>("Brushed Crate").velocity()), 1.0f);
}

}  // namespace
}  // namespace hound::animals_test
