// A wild animal's fight with the dog: when it chases, when it bites, what a bite
// does to the dog's health bar, and the dog's death that ends the level.
#include <cmath>

#include "animals/AnimalsTest.h"

namespace hound::animals_test {
namespace {

constexpr float kBite = 0.001f;  // of the dog's health bar, per biting frame

// The fixture's clips: run stands for the move clip, walk for the attack clip.
constexpr const char* kMoveClip = "run";
constexpr const char* kAttackClip = "walk";
constexpr const char* kIdleClip = "idle";

class AnimalAttack : public AnimalsTest {};

// What one frame with the dog at a given place makes of the wolf standing at the
// origin (facing the dog along +Z): its attack distance is 4 m, its activation
// distance 30 m, both measured in a straight line in three dimensions.
enum class Stance { Frozen, Chasing, Biting };
struct RangeCase {
    const char* what;
    Vec3 dog;
    Stance expected;
};
const RangeCase kRangeCases[] = {
    {"exactly at the activation distance", {0, 0, 30}, Stance::Chasing},
    {"at the activation distance, partly above the wolf", {0, 18, 24}, Stance::Chasing},
    {"just beyond the activation distance", {0, 0, 30.25f}, Stance::Frozen},
    {"beyond it only by its height", {0, 18, 24.25f}, Stance::Frozen},
    {"just beyond the attack distance", {0, 0, 4.25f}, Stance::Chasing},
    {"exactly at the attack distance", {0, 0, 4}, Stance::Biting},
};

TEST_F(AnimalAttack, chases_within_the_activation_distance_and_bites_within_the_attack_distance) {
    for (const RangeCase& c : kRangeCases) {
        SCOPED_TRACE(c.what);
        restart();
        loadHunt(c.dog);
        frames(1);

        Animal_attack& w = wolf();
        Rigidbody& b = body();
        switch (c.expected) {
            case Stance::Frozen:
                EXPECT_EQ(b.constraints(), RigidbodyConstraints::FreezeAll);
                EXPECT_EQ(agent().destination, Vec3(0)) << "out of range the destination is left alone";
                EXPECT_FALSE(clips().IsPlaying(kMoveClip));
                EXPECT_FALSE(clips().IsPlaying(kAttackClip));
                EXPECT_EQ(w.localSpeed, 5);
                break;
            case Stance::Chasing:
                EXPECT_EQ(b.constraints(), RigidbodyConstraints::FreezeRotation) << "free to run, turned only by the behaviour";
                EXPECT_TRUE(b.useGravity());
                EXPECT_EQ(agent().destination, c.dog);
                EXPECT_TRUE(clips().IsPlaying(kMoveClip));
                EXPECT_FALSE(clips().IsPlaying(kAttackClip));
                EXPECT_EQ(w.localSpeed, w.tempspeed);
                EXPECT_EQ(w.localSpeed, 5);
                break;
            case Stance::Biting:
                EXPECT_EQ(b.constraints(), RigidbodyConstraints::FreezeAll);
                EXPECT_EQ(agent().destination, c.dog);
                EXPECT_TRUE(clips().IsPlaying(kAttackClip));
                EXPECT_EQ(w.localSpeed, 0);
                break;
        }
        const bool bit = c.expected == Stance::Biting;
        EXPECT_FLOAT_EQ(dogHealth().fillAmount(), bit ? 1 - kBite : 1);
        EXPECT_EQ(dogAnimator().GetBool("hit"), bit) << "a bite makes the dog flinch";
        EXPECT_EQ(soundsFrom("Wolf"), bit ? 1 : 0);
        EXPECT_EQ(w.playerForDist, w.player);
        EXPECT_EQ(w.player.get(), &object("Dog").transform());
    }
}

TEST_F(AnimalAttack, runs_the_dog_down_over_the_navigation_mesh_and_stops_at_its_attack_distance_to_bite) {
    // The dog off to the wolf's right: the wolf has to turn to it as it runs.
    const Vec3 dogAt(8, 0, 15);
    loadHunt(dogAt);
    int frame = 0;
    for (; frame < framesFor(10) && dogHealth().fillAmount() == 1; ++frame) {
        frames(1);
        ASSERT_EQ(agent().destination, dogAt) << "frame " << frame;
    }
    ASSERT_LT(dogHealth().fillAmount(), 1) << "the wolf never bit";
    EXPECT_TRUE(agent().isOnNavMesh());
    EXPECT_TRUE(agent().hasPath()) << "the agent plans its way to the dog";

    // 13 m to run at 5 m/s, and turning on the way.
    EXPECT_GT(frame, framesFor(2.5));
    const Vec3 wolfAt = object("Wolf").transform().position();
    const float d = distance(wolfAt, dogAt);
    EXPECT_LE(d, 4);
    EXPECT_GT(d, 3.8f) << "it stops on reaching its attack distance";
    const float heading = quatToEuler(object("Wolf").transform().rotation()).y;
    EXPECT_NEAR(heading, std::atan2(8.0f - wolfAt.x, 15.0f - wolfAt.z) * kRad2Deg, 2);
}

// The wolf runs at the dog 29 m ahead of it, at 25, 60 and 144 frames a second.
class ChaseSpeed : public AnimalsTest, public ::testing::WithParamInterface<int> {
protected:
    RunOptions options() override {
        RunOptions o = AnimalsTest::options();
        o.frameTime = 1.0 / GetParam();
        return o;
    }
};

TEST_P(ChaseSpeed, a_chasing_animal_runs_at_its_running_speed_whatever_the_frame_rate) {
    const int fps = GetParam();
    loadHunt(Vec3(0, 0, 29));
    frames(fps / 2);
    const Vec3 from = object("Wolf").transform().position();
    const double since = engine().time.time();
    frames(3 * fps);
    const Vec3 to = object("Wolf").transform().position();
    const float seconds = static_cast<float>(engine().time.time() - since);
    ASSERT_GT(distance(to, Vec3(0, 0, 29)), 4) << "still chasing";
    EXPECT_NEAR(distance(to, from) / seconds, wolf().localSpeed, 0.01f * wolf().localSpeed);
    EXPECT_NEAR(to.x, 0, 0.01f) << "straight at the dog, its body turning only as the behaviour turns it";
    EXPECT_NEAR(to.y, 0, 0.01f) << "on the ground";
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, ChaseSpeed, ::testing::Values(25, 60, 144),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_F(AnimalAttack, turns_toward_a_dog_above_it_about_the_vertical_axis_only) {
    loadHunt(Vec3(12, 9, 12));
    frames(30);
    const Vec3 euler = quatToEuler(object("Wolf").transform().rotation());
    EXPECT_NEAR(euler.x, 0, 1e-3);
    EXPECT_NEAR(euler.z, 0, 1e-3);
    // The dog lies 45 degrees to the right; the wolf has swung most of the way round.
    EXPECT_GT(euler.y, 30);
    EXPECT_LT(euler.y, 50);
}

TEST_F(AnimalAttack, out_of_range_it_stands_frozen_and_leaves_its_destination_where_it_was) {
    loadHunt(Vec3(0, 0, 20));
    frames(30);
    const Vec3 lastSeen = object("Dog").transform().position();
    ASSERT_EQ(agent().destination, lastSeen);
    ASSERT_EQ(body().constraints(), RigidbodyConstraints::FreezeRotation);

    placeDog(Vec3(0, 0, 45));
    frames(2);  // one frame to see the dog gone, one for the physics to take the freeze
    const Vec3 standing = object("Wolf").transform().position();
    frames(60);
    EXPECT_EQ(body().constraints(), RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(agent().destination, lastSeen);
    EXPECT_NEAR(distance(object("Wolf").transform().position(), standing), 0, 1e-4);
    EXPECT_FLOAT_EQ(dogHealth().fillAmount(), 1);
}

TEST_F(AnimalAttack, bites_every_frame_with_its_bite_sound_at_its_own_volume) {
    loadHunt();
    frames(50);
    EXPECT_NEAR(dogHealth().fillAmount(), 1 - 50 * kBite, 1e-5);
    ASSERT_EQ(soundsFrom("Wolf"), 50) << "the bite sound starts again on every frame of the bite";
    for (const Audio::Played& p : engine().system<Audio>().played()) {
        EXPECT_EQ(p.clip, "sounds/bite.wav");
        EXPECT_TRUE(p.oneShot);
        EXPECT_FLOAT_EQ(p.volume, 0.5f);
    }
}

TEST_F(AnimalAttack, does_not_bite_while_the_game_is_paused) {
    loadHunt();
    hud().ishealthdecrease = true;
    frames(30);
    EXPECT_FLOAT_EQ(dogHealth().fillAmount(), 1);
    EXPECT_EQ(soundsFrom("Wolf"), 0) << "no bite sound either";
    EXPECT_FALSE(dogAnimator().GetBool("hit"));
    EXPECT_TRUE(clips().IsPlaying(kAttackClip)) << "it still stands in its attack";
    EXPECT_EQ(body().constraints(), RigidbodyConstraints::FreezeAll);

    hud().ishealthdecrease = false;
    frames(1);
    EXPECT_FLOAT_EQ(dogHealth().fillAmount(), 1 - kBite);
    EXPECT_EQ(soundsFrom("Wolf"), 1);
}

TEST_F(AnimalAttack, an_animal_left_over_once_the_hunt_is_won_does_not_bite_the_winner) {
    // The wolf is the one counted animal; a kill counted for its kind wins the hunt
    // while this wolf still stands by the dog, as a stag would on a real level.
    loadHunt();
    frames(10);
    EXPECT_FLOAT_EQ(dogHealth().fillAmount(), 1 - 10 * kBite) << "it bites while the hunt is on";

    ++*SimulationControls::instance->killCounter("Wolf");
    frames(30);
    EXPECT_FLOAT_EQ(dogHealth().fillAmount(), 1 - 10 * kBite);
    EXPECT_EQ(soundsFrom("Wolf"), 10) << "no bite sound after the win";
    EXPECT_TRUE(clips().IsPlaying(kAttackClip)) << "it still stands in its attack";
}

TEST_F(AnimalAttack, a_bite_that_meets_something_else_than_the_dog_does_no_harm) {
    loadHunt();
    object("Tree").SetActive(true);  // between the wolf and the dog
    Physics::SyncTransforms();
    frames(30);
    EXPECT_FLOAT_EQ(dogHealth().fillAmount(), 1);
    EXPECT_FALSE(dogAnimator().GetBool("hit"));
    EXPECT_TRUE(clips().IsPlaying(kAttackClip));
    EXPECT_EQ(soundsFrom("Wolf"), 30) << "the bite is heard all the same";
}

TEST_F(AnimalAttack, two_animals_empty_the_dogs_health_twice_as_fast_as_one) {
    // Between the two wolves, within 4 m of both.
    loadHunt(Vec3(0.6f, 0, 3.9f));
    frames(100);
    const float alone = 1 - dogHealth().fillAmount();
    EXPECT_NEAR(alone, 100 * kBite, 1e-5);

    object("Wolf 2").SetActive(true);
    frames(100);
    const float together = 1 - alone - dogHealth().fillAmount();
    EXPECT_NEAR(together, 2 * alone, 1e-5);
}

TEST_F(AnimalAttack, the_bite_that_empties_the_dogs_health_kills_it_and_the_level_fails_three_real_seconds_later) {
    loadHunt();
    dogHealth().setFillAmount(0.0015f);  // one bite from empty
    Joystick& stick = component<Joystick>("HUD/Canvas/PlayScreen/Stick");
    stick.holdAt(Vec2(0.5f, 0.5f));
    engine().time.setTimeScale(0.5f);  // the wait is on the real clock: slow motion does not stretch it

    frames(1);
    ASSERT_LT(dogHealth().fillAmount(), 0.001f);
    EXPECT_TRUE(dogAnimator().GetBool("dogdeath"));
    EXPECT_FALSE(dogAnimator().GetBool("hit")) << "the flinch gives way to the death";
    EXPECT_TRUE(clips().IsPlaying(kIdleClip));
    EXPECT_FALSE(clips().IsPlaying(kAttackClip));
    EXPECT_FALSE(object("HUD/Canvas/PlayScreen/Stick").activeSelf()) << "the dog's controls are hidden";
    EXPECT_FALSE(object("HUD/Canvas/PlayScreen/Attack").activeSelf());
    EXPECT_EQ(stick.Direction(), Vec2(0)) << "the stick is back at rest";

    frames(framesFor(3) - 1);
    EXPECT_FALSE(object("HUD/Canvas/Failed").activeSelf()) << "not before 3 s of real time";
    EXPECT_TRUE(object("HUD/Canvas/Failed/Continue").activeSelf());
    EXPECT_TRUE(analyticsEvents().empty());

    frames(1);
    EXPECT_TRUE(object("HUD/Canvas/Failed").activeSelf());
    EXPECT_FALSE(object("HUD/Canvas/Failed/Continue").activeSelf()) << "no continue for a dog killed by animals";
    EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"Level_Failed3"});
    EXPECT_FALSE(object("HUD/Canvas/PlayScreen").activeSelf());
}

TEST_F(AnimalAttack, the_level_still_fails_when_the_animal_that_killed_the_dog_dies_before_the_panel) {
    loadHunt();
    dogHealth().setFillAmount(0.0015f);
    frames(1);
    ASSERT_LT(dogHealth().fillAmount(), 0.001f);
    component<DamageManager>("Wolf").Dead(0);  // the dog's last bite of its own

    frames(framesFor(1.2));
    ASSERT_FALSE(object("Wolf").activeSelf()) << "swapped for its remains by now";
    frames(framesFor(1.8) - 1);
    EXPECT_FALSE(object("HUD/Canvas/Failed").activeSelf());
    frames(1);
    EXPECT_TRUE(object("HUD/Canvas/Failed").activeSelf());
    EXPECT_FALSE(object("HUD/Canvas/Failed/Continue").activeSelf());
    EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"Level_Failed3"});
}

TEST_F(AnimalAttack, the_published_animal_is_the_last_to_start_and_passes_the_place_on_when_it_dies) {
    loadHunt(Vec3(0, 0, 45));  // out of everyone's range
    frames(1);
    EXPECT_EQ(Animal_attack::instance.get(), &wolf("Wolf"));
    object("Wolf 2").SetActive(true);
    frames(1);
    EXPECT_EQ(Animal_attack::instance.get(), &wolf("Wolf 2"));

    component<DamageManager>("Wolf 2").Dead(0);
    frames(framesFor(1.2));
    ASSERT_FALSE(object("Wolf 2").activeSelf());
    EXPECT_EQ(Animal_attack::instance.get(), &wolf("Wolf")) << "the level's death sounds and the continue need a live one";

    component<DamageManager>("Wolf").Dead(0);
    frames(framesFor(1.2));
    EXPECT_FALSE(Animal_attack::instance) << "no animal left in play";
}

}  // namespace
}  // namespace hound::animals_test
