// Ambient creatures walking their loops: the order of the points, the walk, the
// seeded waits between 2 and 5 seconds, the wrap after the last point, and the
// loops of one point and of none.
#include <cmath>

#include "animals/AnimalsTest.h"
#include "animals/PatrolBehavior.h"

namespace hound::animals_test {
namespace {

using State = PatrolBehaviorState;

constexpr float kFrame = 1.0f / kFramesPerSecond;

class Patrol : public AnimalsTest {
protected:
    void SetUp() override {
        AnimalsTest::SetUp();
        loadOrFail("Patrol");
    }

    PatrolBehavior& walker(std::string_view path) { return component<PatrolBehavior>(path); }
    Vec3 at(std::string_view path) { return object(path).transform().position(); }

    // One stop of a walker at a point: which point, how far from it the wait began,
    // the wait drawn, and the game seconds it lasted.
    struct Stop {
        int point;
        float arrivedWithin;
        float drawn;
        float lasted = -1;
    };

    // Follows `path` frame by frame for `seconds`, noting every stop it makes.
    std::vector<Stop> follow(std::string_view path, double seconds) {
        PatrolBehavior& p = walker(path);
        std::vector<Stop> stops;
        int waited = 0;
        for (int f = 0; f < framesFor(seconds); ++f) {
            const State before = p.patrolBehaviorState;
            frames(1);
            if (before != State::WaitingForNextMove && p.patrolBehaviorState == State::WaitingForNextMove) {
                stops.push_back({p.patrolPointIndex, distance(at(path), p.GetCurrentDestination()),
                                 p.timeToWaitBeforeNextMove});
                waited = 0;
            } else if (p.patrolBehaviorState == State::WaitingForNextMove) {
                ++waited;
            } else if (before == State::WaitingForNextMove) {
                stops.back().lasted = static_cast<float>(waited + 1) * kFrame;
            }
        }
        return stops;
    }
};

TEST_F(Patrol, a_walker_visits_its_points_in_order_waits_two_to_five_seconds_at_each_and_starts_again_after_the_last) {
    std::vector<Stop> stops = follow("Bird", 60);
    ASSERT_GE(stops.size(), 7u);
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const Stop& s = stops[i];
        SCOPED_TRACE("stop " + std::to_string(i));
        EXPECT_EQ(s.point, static_cast<int>(i % 3));
        EXPECT_LT(s.arrivedWithin, 0.5f);
        EXPECT_GE(s.drawn, 2.0f);
        EXPECT_LE(s.drawn, 5.0f);
        // The wait is counted down in game seconds and ends once below zero.
        if (s.lasted >= 0) {
            EXPECT_GT(s.lasted, s.drawn);
            EXPECT_LE(s.lasted, s.drawn + kFrame + 1e-4f);
        }
    }
    // Random waits, not one length over and over.
    EXPECT_NE(stops[0].drawn, stops[1].drawn);
    EXPECT_NE(stops[1].drawn, stops[2].drawn);
}

TEST_F(Patrol, a_walker_heads_straight_for_its_point_at_its_walking_speed_looking_up_as_it_climbs) {
    PatrolBehavior& bird = walker("Bird");
    // Out along +X to A at 2 m/s.
    frames(1);
    Vec3 before = at("Bird");
    frames(30);
    EXPECT_NEAR(at("Bird").x - before.x, 30 * 2 * kFrame, 1e-3f);
    EXPECT_NEAR(at("Bird").y, 5, 1e-4f);
    EXPECT_NEAR(at("Bird").z, 0, 1e-4f);

    // On the way from B up to C, 3 m higher, it faces C from wherever it stands:
    // it looks up along the climb and steps along that line.
    while (bird.patrolPointIndex != 2 || bird.patrolBehaviorState != State::MovingToNextPatrolPoint) frames(1);
    frames(10);
    before = at("Bird");
    frames(1);
    const Vec3 toC = glm::normalize(at("Loop/C") - before);
    const Vec3 facing = object("Bird").transform().forward();
    EXPECT_GT(toC.y, 0.4f);
    EXPECT_NEAR(facing.x, toC.x, 1e-4f);
    EXPECT_NEAR(facing.y, toC.y, 1e-4f);
    EXPECT_NEAR(facing.z, toC.z, 1e-4f);
    EXPECT_NEAR(distance(at("Bird"), before), 2 * kFrame, 1e-4f);
}

TEST_F(Patrol, a_point_straight_overhead_makes_the_walker_face_up_as_it_rises) {
    frames(20);
    const Vec3 facing = object("Lark").transform().forward();
    EXPECT_NEAR(facing.y, 1, 1e-5f);
    EXPECT_NEAR(at("Lark").y, 1 + 20 * 2 * kFrame, 1e-3f);
    EXPECT_NEAR(at("Lark").x, -20, 1e-4f);
}

TEST_F(Patrol, a_loop_of_one_point_walks_to_it_and_waits_there_again_and_again) {
    std::vector<Stop> stops = follow("Fish", 25);
    ASSERT_GE(stops.size(), 4u);
    for (const Stop& s : stops) {
        EXPECT_EQ(s.point, 0);
        EXPECT_LT(s.arrivedWithin, 0.5f);
        EXPECT_GE(s.drawn, 2.0f);
        EXPECT_LE(s.drawn, 5.0f);
    }
    EXPECT_LT(distance(at("Fish"), at("Pool")), 0.5f);
}

TEST_F(Patrol, a_walker_with_no_points_stays_where_it_is_without_falling) {
    const Vec3 start = at("Moth");
    const Vec3 facing = object("Moth").transform().forward();
    frames(120);
    EXPECT_EQ(at("Moth"), start);
    EXPECT_EQ(object("Moth").transform().forward(), facing);
    EXPECT_FALSE(body("Moth").useGravity());
    EXPECT_EQ(walker("Moth").patrolBehaviorState, State::MovingToNextPatrolPoint);
}

TEST_F(Patrol, a_walker_that_starts_within_half_a_metre_of_its_first_point_waits_from_its_first_frame) {
    const Vec3 start = at("Hen");
    frames(1);
    PatrolBehavior& hen = walker("Hen");
    EXPECT_EQ(hen.patrolBehaviorState, State::WaitingForNextMove);
    EXPECT_EQ(hen.patrolPointIndex, 0);
    // That frame's step of walking was made first.
    EXPECT_NEAR(distance(at("Hen"), start), 2 * kFrame, 1e-5f);
}

TEST_F(Patrol, a_pause_stops_both_the_walk_and_the_wait) {
    frames(10);
    engine().time.setTimeScale(0);
    const Vec3 bird = at("Bird");
    const float henWait = walker("Hen").timeToWaitBeforeNextMove;
    frames(120);
    EXPECT_EQ(at("Bird"), bird);
    EXPECT_EQ(walker("Hen").timeToWaitBeforeNextMove, henWait);
    engine().time.setTimeScale(1);
    frames(1);
    EXPECT_NE(at("Bird"), bird);
}

// Frames of 0.02 s: a physics step runs before the first frame's updates.
class PatrolStepFirst : public Patrol {
protected:
    RunOptions options() override {
        RunOptions o = Patrol::options();
        o.frameTime = 0.02;
        return o;
    }
};

TEST_F(PatrolStepFirst, a_walker_never_falls_so_it_waits_at_its_point_without_sinking) {
    // Its body is stepped before its first frame's update: it must already be free of
    // gravity then, or it would keep that step's fall for good.
    PatrolBehavior& fish = walker("Fish");
    while (fish.patrolBehaviorState != State::WaitingForNextMove) frames(1);
    const Vec3 arrived = at("Fish");
    while (fish.patrolBehaviorState == State::WaitingForNextMove) frames(1);
    EXPECT_NEAR(at("Fish").y, arrived.y, 1e-5f);
    EXPECT_EQ(body("Fish").velocity(), Vec3(0));
    EXPECT_NEAR(at("Fish").y, 1, 1e-5f);
}

TEST(PatrolRunner, the_waits_follow_the_runs_seed) {
    auto firstWait = [](const std::string& seed) {
        test::RunResult r = test::runHound("frames 200\ndump\n", {"--scene",
                                                                  (test::fixturesDir() / "animals" / "scenes" /
                                                                   "Patrol.json").string(), "--seed", seed});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const nlohmann::json* bird = r.object("Bird");
        if (!bird) throw std::runtime_error("no Bird in the dump: " + r.err);
        const nlohmann::json& p = (*bird)["components"]["PatrolBehavior"];
        EXPECT_EQ(p["patrolBehaviorState"], "WaitingForNextMove");
        return p["timeToWaitBeforeNextMove"].get<float>();
    };
    const float one = firstWait("1");
    EXPECT_EQ(firstWait("1"), one);
    EXPECT_NE(firstWait("2"), one);
}

}  // namespace
}  // namespace hound::animals_test
