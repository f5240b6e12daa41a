// The dog's and the animals' bodies in the levels as the gameplay scene builds them:
// a dog turned only by its controller, animals that stay on the ground, and a dog
// and animals that do not end up on each other's backs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "dog/CrocodileController.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "level/GraphicsControls.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

constexpr int kFramesPerSecond = 60;

class LevelBodies : public GameTest {
protected:
    RunOptions options() override {
        RunOptions o = GameTest::options();
        o.assetsRoot = HOUND_SOURCE_DIR "/assets";
        o.frameTime = 1.0 / framesPerSecond();
        return o;
    }
    virtual int framesPerSecond() const { return kFramesPerSecond; }

    void seconds(double s) { frames(static_cast<int>(std::lround(s * framesPerSecond()))); }

    // Level `n` with the first dog, past its cut-scene and its instructions.
    void play(int n) {
        engine().store().set("currentLevel", n);
        loadOrFail("DogLevelsALL");
        seconds(2.5);
        component<GraphicsControls>("HUD").cutcamesc();
        frames(2);
    }

    void stick(Vec2 at) { engine().system<Input>().stickEvent(at == Vec2(0) ? std::nullopt : std::optional<Vec2>(at)); }

    Transform& dog() { return object("Dogs/Dog 0").transform(); }
    float yaw(const Transform& t) { return quatToEuler(t.rotation()).y; }
    float health() { return component<Image>("HUD/PlayScreen/Health/Fill").fillAmount(); }

    // How far above its object's origin the lowest point of an animal's colliders
    // lies (its capsules lie along its heading).
    float underside(const char* animal) {
        float lowest = INFINITY;
        for (const CapsuleCollider* c : object(animal).GetComponents<CapsuleCollider>())
            lowest = std::min(lowest, c->center().y - (c->direction() == Axis::Y ? c->height() / 2 : c->radius()));
        return lowest;
    }

    // The height of the level's ground straight below `p`.
    float ground(Vec3 p) {
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast(Vec3(p.x, 50, p.z), Vec3(0, -1, 0), hit, Physics::kInfinity,
                                     engine().layers.GetMask({"World"}), QueryTriggerInteraction::Ignore));
        return hit.point.y;
    }
};

TEST_F(LevelBodies, the_dog_neither_turns_nor_spins_while_an_attack_recovers) {
    play(3);
    stick(Vec2(0.5f, 0.866f));  // 30 degrees right of ahead
    seconds(2);
    GraphicsControls::IsAttack = true;
    stick(Vec2(0));
    const float heading = yaw(dog());
    float turned = 0;
    for (int i = 0; i < 3 * kFramesPerSecond; ++i) {
        frames(1);
        turned = std::max(turned, std::fabs(std::remainder(yaw(dog()) - heading, 360.0f)));
    }
    EXPECT_LT(turned, 0.5f) << "degrees: nothing but the controller turns the dog";
    EXPECT_EQ(component<Rigidbody>("Dogs/Dog 0").angularVelocity(), Vec3(0));
}

TEST_F(LevelBodies, an_animal_that_runs_into_a_rock_stays_on_the_ground_and_can_still_be_hunted) {
    // The dog held behind Rock 3 from the first wolf: the wolf runs at the rock and
    // keeps pressing against it.
    play(1);
    component<Rigidbody>("Dogs/Dog 0").setIsKinematic(true);
    const char* wolf = "Levels/Level 1/Animals/Wolf 1";
    const float feet = underside(wolf);
    float deepest = 0;
    for (int i = 0; i < 4 * kFramesPerSecond; ++i) {
        dog().setPosition(Vec3(26.5f, 0.5f, 33.5f));
        frames(1);
        const Vec3 at = object(wolf).transform().position();
        deepest = std::max(deepest, ground(at) - (at.y + feet));  // its lowest point under the ground
    }
    const Vec3 at = object(wolf).transform().position();
    EXPECT_LT(deepest, 0.05f);
    EXPECT_LT(distance(at, Vec3(24, at.y, 30)), 3.0f) << "it got to the rock";
    EXPECT_TRUE(object(wolf).activeInHierarchy());
}

TEST_F(LevelBodies, the_dog_runs_into_a_biting_animal_but_not_up_onto_its_back) {
    // Level 3's fox comes for the dog; the dog keeps running ahead into it and past it.
    play(3);
    dog().setPosition(Vec3(28, 0.5f, -5));
    dog().setEulerAngles(Vec3(0));
    seconds(0.5);  // landed
    stick(Vec2(0, 1));
    float highest = -1e9f;
    bool alwaysGrounded = true;
    for (int i = 0; i < 5 * kFramesPerSecond; ++i) {
        frames(1);
        highest = std::max(highest, dog().position().y - ground(dog().position()));
        alwaysGrounded = alwaysGrounded && component<CrocodileController>("Dogs/Dog 0").grounded;
    }
    EXPECT_LT(health(), 0.99f) << "the fox got its bites in";
    EXPECT_LT(highest, 0.3f) << "metres of the dog's feet above the ground";
    EXPECT_TRUE(alwaysGrounded);
}

// The same levels on a slower or a faster device.
class LevelBodiesAtFrameRate : public LevelBodies, public ::testing::WithParamInterface<int> {
protected:
    int framesPerSecond() const override { return GetParam(); }
};

TEST_P(LevelBodiesAtFrameRate, a_chasing_animal_runs_along_the_ground_and_does_not_hop) {
    // Level 1's first wolf runs 25 m over the gentle ground to the dog, held where
    // it stands. Moved once a frame, it must not leap from the bumps on a device
    // whose frames each span several physics steps.
    play(1);
    component<Rigidbody>("Dogs/Dog 0").setIsKinematic(true);
    const Vec3 held(0, 0.5f, 0);
    const char* wolf = "Levels/Level 1/Animals/Wolf 1";
    const float feet = underside(wolf);
    float highest = 0;
    for (int i = 0; i < 10 * GetParam(); ++i) {
        dog().setPosition(held);
        frames(1);
        const Vec3 at = object(wolf).transform().position();
        if (distance(Vec3(at.x, 0, at.z), Vec3(held.x, 0, held.z)) < 4) break;  // it has come to bite
        highest = std::max(highest, at.y + feet - ground(at));  // its lowest point above the ground
    }
    EXPECT_LT(highest, 0.15f) << "metres above the ground";
    const Vec3 at = object(wolf).transform().position();
    EXPECT_LT(distance(Vec3(at.x, 0, at.z), Vec3(held.x, 0, held.z)), 4.0f) << "it got to the dog";
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, LevelBodiesAtFrameRate, ::testing::Values(15, 30, 60, 144),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

}  // namespace
}  // namespace hound::test
