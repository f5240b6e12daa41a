// Asking the navigation mesh for the way between two places, as a player's sense of
// the way round what stands between them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "NavTest.h"

namespace hound::test {
namespace {

class Paths : public NavTest {
protected:
    std::vector<Vec3> path(Vec3 from, Vec3 to, bool expectFound = true) {
        std::vector<Vec3> corners{Vec3(99)};  // what was there before goes
        EXPECT_EQ(navigation().CalculatePath(from, to, corners), expectFound);
        return corners;
    }
};

// Whether the segment from a to b crosses the yard's wall (x in [-6, 6], z in [-0.5, 0.5]).
bool crossesWall(Vec3 a, Vec3 b) {
    for (int i = 0; i <= 100; ++i) {
        Vec3 p = a + (b - a) * (static_cast<float>(i) / 100);
        if (std::fabs(p.x) < 6 && std::fabs(p.z) < 0.5f) return true;
    }
    return false;
}

TEST_F(Paths, the_way_across_the_wall_goes_round_its_end) {
    loadOrFail(yard());
    frames(1);
    std::vector<Vec3> corners = path(Vec3(0, 0, -5), Vec3(1, 0, 5));
    ASSERT_GE(corners.size(), 3u) << "a straight line would go through the wall";
    EXPECT_NEAR(corners.front().x, 0, 0.1f);
    EXPECT_NEAR(corners.front().z, -5, 0.1f);
    EXPECT_NEAR(corners.back().x, 1, 0.1f);
    EXPECT_NEAR(corners.back().z, 5, 0.1f);
    float length = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) {
        EXPECT_FALSE(crossesWall(corners[i - 1], corners[i])) << "leg " << i;
        length += glm::length(corners[i] - corners[i - 1]);
    }
    // Round the nearer end (x = 6, plus the agents' clearance): 2 × √(6.5² + 5²) at least.
    EXPECT_GT(length, 16.0f);
    EXPECT_LT(length, 20.0f);

    // In the open the way is the straight line.
    corners = path(Vec3(-8, 0, -5), Vec3(8, 0, -3));
    EXPECT_EQ(corners.size(), 2u);
}

TEST_F(Paths, a_goal_that_cannot_be_reached_gives_the_way_to_the_nearest_place_to_it) {
    // A second yard 3 m beyond the first's edge at x = 10, with no way across.
    loadOrFail(yard("", "[0, 1, 0]", R"({"type": "NavMeshSurface", "layerMask": ["World"]})",
                    R"(, {"name": "Island Ground", "layer": "World", "position": [18, -0.5, 0],
        "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]})"));
    frames(1);
    std::vector<Vec3> corners = path(Vec3(0, 0, -5), Vec3(18, 0, -5));
    ASSERT_FALSE(corners.empty());
    // It ends at the first yard's edge (its mesh stops an agent radius inside, and
    // keeps its outline to within a cell or so), short of the island.
    EXPECT_NEAR(corners.back().x, 9.5f, 0.35f);
    EXPECT_NEAR(corners.back().z, -5, 1.0f);
}

TEST_F(Paths, there_is_no_way_off_the_mesh_or_over_an_area_that_is_off) {
    loadOrFail(yard());
    frames(1);
    EXPECT_TRUE(path(Vec3(60, 0, 60), Vec3(0, 0, 5), false).empty());
    EXPECT_TRUE(path(Vec3(0, 0, -5), Vec3(0, 0, 60), false).empty());
    object("Level").SetActive(false);
    frames(1);
    EXPECT_TRUE(path(Vec3(0, 0, -5), Vec3(1, 0, 5), false).empty());
}

}  // namespace
}  // namespace hound::test
