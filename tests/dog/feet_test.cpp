// The dog's body following the slope under its feet: a fixed pitch step a frame
// toward the lower ground, the balance within 5 cm, the half-second hold, and what
// the rays make of ground they cannot find.
#include <gtest/gtest.h>

#include <cmath>

#include "dog/FeetIkJugarh.h"
#include "engine/physics/Physics.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

constexpr float kStep = 0.1f;  // degrees a frame, the behaviour's own default
constexpr int kHoldFrames = 30;  // half a second of 1/60 s frames

class FootPlacement : public GameTest {
protected:
    RunOptions options() override {
        RunOptions o = GameTest::options();
        o.assetsRoot = fixturesDir() / "dog";
        o.frameTime = 1.0 / 60;
        return o;
    }
    void SetUp() override {
        GameTest::SetUp();
        loadOrFail("Slope");
    }

    FeetIkJugarh& feet(std::string_view body) { return component<FeetIkJugarh>(body); }
    // Degrees, nose down positive.
    float pitch(std::string_view body) { return deltaAngle(0, object(body).transform().eulerAngles().x); }
    void move(std::string_view path, Vec3 to) {
        object(path).transform().setPosition(to);
        Physics::SyncTransforms();
    }
    // How much higher above the ground its front stands than its back, in metres.
    float imbalance(std::string_view body) {
        const FeetIkJugarh& f = feet(body);
        return distance(f.raycastPointFront->position(), f.positionHitA) -
               distance(f.raycastPointBack->position(), f.positionHitB);
    }
};

TEST_F(FootPlacement, the_body_pitches_toward_the_lower_ground_a_step_a_frame_until_its_ends_balance_then_holds) {
    struct Case {
        const char* ground;
        Vec3 at;
        float sign;  // nose down on ground falling away ahead
    };
    for (Case c : {Case{"falling away ahead", {0, 0.1f, 0}, 1}, Case{"rising ahead", {10, 0.1f, 0}, -1}}) {
        SCOPED_TRACE(c.ground);
        restart();
        loadOrFail("Slope");
        move("Ramp Dog", c.at);
        int steps = 0;
        float last = 0;
        for (int f = 0; f < 180; ++f) {
            frames(1);
            const float now = pitch("Ramp Dog");
            if (now != last) {
                // Every turn is one step toward the lower ground, and they come in one
                // unbroken run from the first frame.
                EXPECT_NEAR(now - last, c.sign * kStep, 1e-3f) << "frame " << f;
                EXPECT_EQ(steps, f) << "a turn after the body had stopped";
                ++steps;
            }
            last = now;
        }
        // It stops once its ends stand within 5 cm of each other above the 10-degree
        // ramp, short of the ramp's own angle, and stays there.
        EXPECT_GT(steps, 10);
        EXPECT_LT(std::fabs(last), 10.0f);
        EXPECT_LE(std::fabs(imbalance("Ramp Dog")), 0.05f);
    }
}

TEST_F(FootPlacement, on_flat_ground_the_body_stays_level_and_the_hold_comes_round_every_half_second) {
    const Quat level = object("Level Dog").transform().rotation();
    std::vector<int> holdStarts;
    bool holding = false;
    for (int f = 0; f < 180; ++f) {
        frames(1);
        if (feet("Level Dog").resetingBools && !holding) holdStarts.push_back(f);
        holding = feet("Level Dog").resetingBools;
    }
    EXPECT_EQ(object("Level Dog").transform().rotation(), level);
    // The roof under its front point is not on the ground layers: the ray passes it.
    EXPECT_NEAR(feet("Level Dog").positionHitA.y, 0, 1e-5f);
    ASSERT_GE(holdStarts.size(), 5u);
    for (std::size_t i = 1; i < holdStarts.size(); ++i) EXPECT_EQ(holdStarts[i] - holdStarts[i - 1], kHoldFrames + 1);
    EXPECT_FALSE(feet("Level Dog").rotatingForward);
    EXPECT_FALSE(feet("Level Dog").rotatingBackward);
}

TEST_F(FootPlacement, only_a_difference_beyond_five_centimetres_pitches_the_body) {
    struct Case {
        float frontGround;  // top of the slab under the front point; the back one's is 0
        float afterOneFrame;
    };
    for (Case c : {Case{-0.04f, 0}, Case{0.04f, 0}, Case{-0.06f, kStep}, Case{0.06f, -kStep}}) {
        SCOPED_TRACE(c.frontGround);
        restart();
        loadOrFail("Slope");
        move("Front Slab", {20, c.frontGround - 0.5f, 2.5f});
        frames(1);
        EXPECT_NEAR(pitch("Slab Dog"), c.afterOneFrame, 1e-4f);
    }
}

TEST_F(FootPlacement, pitching_forward_then_meeting_ground_that_needs_the_other_way_waits_out_one_hold) {
    frames(5);
    ASSERT_TRUE(feet("Ramp Dog").rotatingForward);
    const float forward = pitch("Ramp Dog");
    move("Ramp Dog", {10, 0.1f, 0});  // onto the ramp rising ahead
    int still = 0;
    while (pitch("Ramp Dog") == forward && still < 100) {
        frames(1);
        if (pitch("Ramp Dog") == forward) ++still;
    }
    // The frame that meets the new ground starts the hold; half a second later it ends.
    EXPECT_EQ(still, kHoldFrames + 1);
    EXPECT_NEAR(pitch("Ramp Dog"), forward - kStep, 1e-3f);
    EXPECT_TRUE(feet("Ramp Dog").rotatingBackward);
}

TEST_F(FootPlacement, with_no_ground_ever_below_either_end_nothing_moves) {
    const Quat start = object("Floater").transform().rotation();
    frames(120);
    EXPECT_EQ(object("Floater").transform().rotation(), start);
    EXPECT_FALSE(feet("Floater").rotatingForward);
    EXPECT_FALSE(feet("Floater").rotatingBackward);
}

TEST_F(FootPlacement, an_end_that_loses_its_ground_measures_against_the_last_it_found) {
    frames(2);
    ASSERT_EQ(pitch("Slab Dog"), 0);
    const Vec3 lastFront = feet("Slab Dog").positionHitA;
    // Nothing below the front any more: it is not taken for ground falling away.
    object("Front Slab").SetActive(false);
    frames(60);
    EXPECT_EQ(pitch("Slab Dog"), 0);
    EXPECT_EQ(feet("Slab Dog").positionHitA, lastFront);
    // The ground under the back drops away: measured against the old front ground,
    // the back now stands higher, and the body leans back toward it.
    move("Back Slab", {20, -0.8f, -2.5f});
    frames(1);
    EXPECT_NEAR(pitch("Slab Dog"), -kStep, 1e-4f);
}

}  // namespace
}  // namespace hound::test
