// The small camera and display behaviours: the orbit round a target, the two
// spinners, and the followers that keep a fixed world offset from an object.
#include <gtest/gtest.h>

#include <cmath>

#include "cameras/Rotate.h"
#include "cameras/camerarotate.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

// Tests that count in this constant stay tied to seconds: frames(kFramesPerSecond) runs one second
// of unscaled time, because options() sets the frame time to its inverse.
constexpr int kFramesPerSecond = 60;

class Auxiliary : public GameTest {
protected:
    RunOptions options() override {
        RunOptions o = GameTest::options();
        o.assetsRoot = fixturesDir() / "cameras";
        o.frameTime = 1.0 / kFramesPerSecond;
        return o;
    }
    // The base set-up has to come first, as the scene loads into the game it prepares. Each test
    // then starts from "Stage" as loaded, with no frame of its own run yet.
    void SetUp() override {
        GameTest::SetUp();
        loadOrFail("Stage");
    }
    Transform& at(std::string_view path) { return object(path).transform(); }
    // In degrees, as the transform reports it. Whole turns can't be told apart here, so turned()
    // compares two yaws by their short way round.
    float yaw(std::string_view path) { return at(path).eulerAngles().y; }
    // Degrees turned about the vertical from `from` to the yaw now, the short way.
    float turned(std::string_view path, float from) { return deltaAngle(from, yaw(path)); }
};

TEST_F(Auxiliary, the_spinners_turn_about_the_vertical_at_their_rates_in_degrees_per_second_of_game_time) {
    struct Case {
        const char* spinner;
        float degreesPerSecond;
    };
    const Case cases[] = {{"Meat", 100}, {"Weathervane", 36}, {"Carousel", 180}};
    // The starting yaws are read after one frame, so whatever the spinners do on their first frame
    // stays out of the measured 1.5 s.
    frames(1);
    std::vector<float> from;
    for (const Case& c : cases) from.push_back(yaw(c.spinner));
    // A second at full speed, then a second at half the game speed: 1.5 s of game time.
    frames(kFramesPerSecond);
    // The frames keep their length, but game time advances at half the rate: 60 frames now add 0.5
    // s.
    engine().time.setTimeScale(0.5f);
    frames(kFramesPerSecond);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].spinner);
        // The expected turn is folded the same way as the measured one. The Carousel's 180 * 1.5 =
        // 270 degrees becomes -90 on both sides, while the Meat's 150 and the Weathervane's 54
        // stay as they are.
        EXPECT_NEAR(turned(cases[i].spinner, from[i]), deltaAngle(0, cases[i].degreesPerSecond * 1.5f), 0.01f);
    }
    // The spinners keep the tilt they started with.
    EXPECT_NEAR(at("Meat").eulerAngles().x, 20, 1e-3f);
    EXPECT_NEAR(at("Meat").eulerAngles().z, 5, 1e-3f);
    EXPECT_NEAR(at("Weathervane").eulerAngles().x, 10, 1e-3f);
}

TEST_F(Auxiliary, a_pause_stops_the_spinners_and_the_orbit_while_the_followers_still_follow) {
    frames(10);
    engine().time.setTimeScale(0);
    const Quat meat = at("Meat").rotation(), vane = at("Weathervane").rotation();
    const Vec3 orbit = at("Orbit").position();
    // Taken before the Runner is moved, since it is the distance the Tracker must restore while no
    // game time passes.
    const Vec3 offset = at("Tracker").position() - at("Runner").position();
    at("Runner").setPosition({7, 0, -8});
    frames(kFramesPerSecond);
    // Compared exactly, without a tolerance: a paused spinner may not drift even by rounding.
    EXPECT_EQ(at("Meat").rotation(), meat);
    EXPECT_EQ(at("Weathervane").rotation(), vane);
    EXPECT_EQ(at("Orbit").position(), orbit);
    EXPECT_NEAR(distance(at("Tracker").position(), Vec3(7, 0, -8) + offset), 0, 1e-5f);
}

TEST_F(Auxiliary, the_orbit_faces_its_target_and_circles_it_about_the_vertical_at_its_speed) {
    const Vec3 centre = at("Centre").position();
    frames(1);
    // The cosine of the angle between the orbit's forward direction and the direction to the
    // centre, so 1 means looking straight at it. The orbit's position is read anew at each call.
    auto facing = [&] { return glm::dot(at("Orbit").forward(), glm::normalize(centre - at("Orbit").position())); };
    EXPECT_NEAR(facing(), 1, 1e-5f);
    const Vec3 start = at("Orbit").position() - centre;
    frames(2 * kFramesPerSecond);
    const Vec3 now = at("Orbit").position() - centre;
    // Two seconds at 30 degrees a second round the vertical through the centre, at
    // the same height and distance, still facing it.
    EXPECT_NEAR(now.y, start.y, 1e-4f);
    EXPECT_NEAR(glm::length(Vec2(now.x, now.z)), glm::length(Vec2(start.x, start.z)), 1e-3f);
    // With the heights set to 0 the angle is measured in the horizontal plane; the raw vectors
    // would give less than 60 degrees if the orbit sits above or below its centre.
    const float swept = angleBetween(Vec3(start.x, 0, start.z), Vec3(now.x, 0, now.z));
    EXPECT_NEAR(swept, 60, 0.05f);
    EXPECT_NEAR(facing(), 1, 1e-4f);
}

TEST_F(Auxiliary, an_orbit_of_speed_0_only_faces_its_target_once_on_its_first_frame) {
    frames(1);
    const Quat faced = at("Still Orbit").rotation();
    EXPECT_NEAR(glm::dot(at("Still Orbit").forward(), glm::normalize(at("Centre").position() -
                                                                     at("Still Orbit").position())),
                1, 1e-5f);
    // Moving the target after the first frame tells facing it once from tracking it: an orbit that
    // still aimed would turn here.
    at("Centre").setPosition({0, 0, 40});
    frames(kFramesPerSecond);
    EXPECT_EQ(at("Still Orbit").rotation(), faced);
    EXPECT_EQ(at("Still Orbit").position(), Vec3(12, 4, 5));
}

TEST_F(Auxiliary, a_tilt_from_outside_is_undone_by_the_fixed_spinner_and_kept_by_the_adding_one) {
    frames(1);
    // The yaw is passed back unchanged, so the outside change is to the tilt alone. The Meat must
    // return to its 20 and 5 within one frame, the Weathervane must keep 45 and 30.
    for (const char* spinner : {"Meat", "Weathervane"}) at(spinner).setEulerAngles({45, yaw(spinner), 30});
    frames(1);
    EXPECT_NEAR(at("Meat").eulerAngles().x, 20, 1e-3f);
    EXPECT_NEAR(at("Meat").eulerAngles().z, 5, 1e-3f);
    EXPECT_NEAR(at("Weathervane").eulerAngles().x, 45, 1e-3f);
    EXPECT_NEAR(at("Weathervane").eulerAngles().z, 30, 1e-3f);
}

TEST_F(Auxiliary, the_fixed_spinners_yaw_grows_past_a_whole_turn_without_wrapping) {
    frames(1);
    // Read from the component's own field, because the transform's yaw could not tell 500 degrees
    // from 140. Five seconds at 100 degrees a second add 500.
    const float from = component<Rotate>("Meat").angle.y;
    frames(5 * kFramesPerSecond);
    EXPECT_NEAR(component<Rotate>("Meat").angle.y, from + 500, 0.01f);
}

TEST_F(Auxiliary, a_follower_keeps_the_world_offset_of_its_first_frame_and_never_turns) {
    struct Case {
        const char* follower;
        Vec3 offset;
    };
    // The followers take their offset on this frame, so it must run before the Runner jumps.
    frames(1);
    const Quat trackerTurn = at("Tracker").rotation();
    at("Runner").setPosition({30, 5, -12});  // a jump
    // The turn shows that the offset is in world axes: one that turned with the Runner would swing
    // the Tracker's -6 round to the other side.
    at("Runner").setEulerAngles({0, 170, 0});
    frames(1);
    for (Case c : {Case{"Tracker", {0, 4, -6}}, Case{"Shadow", {1, 0, -1}}}) {
        SCOPED_TRACE(c.follower);
        // With the Runner at (30, 5, -12), the Tracker belongs at (30, 9, -18) and the Shadow at
        // (31, 5, -13).
        EXPECT_NEAR(distance(at(c.follower).position(), Vec3(30, 5, -12) + c.offset), 0, 1e-5f);
    }
    EXPECT_EQ(at("Tracker").rotation(), trackerTurn);
}

TEST_F(Auxiliary, a_follower_ends_every_frame_where_the_walker_it_follows_stands_that_frame) {
    const Vec3 offset = at("Walker Tracker").position() - at("Walker").position();
    for (int f = 0; f < 30; ++f) {
        frames(1);
        // Checked after each single frame, as a follower that moved before its walker would trail
        // by one frame's step, which a check on a standing target would miss.
        EXPECT_NEAR(distance(at("Walker Tracker").position(), at("Walker").position() + offset), 0, 1e-5f) << f;
    }
    // Without this a walker that stood still would pass the whole loop.
    EXPECT_GT(at("Walker").position().z, 0.5f) << "the walker did walk";
}

}  // namespace
}  // namespace hound::test
