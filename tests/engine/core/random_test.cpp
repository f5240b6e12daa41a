// The one random source: repeatable from its seed, within its ranges.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

// Takes the source by reference, so each call carries on from where the last one stopped.
std::vector<std::uint32_t> draws(Random& r, int n) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.next());
    return out;
}

TEST(RandomSource, the_same_seed_gives_the_same_sequence_and_another_seed_another) {
    Random a(42), b(42), c(43);
    std::vector<std::uint32_t> first = draws(a, 16);
    EXPECT_EQ(first, draws(b, 16));
    EXPECT_NE(first, draws(c, 16));
    // The source is 16 draws along by now; setting the seed must rewind it completely.
    a.setSeed(42);
    EXPECT_EQ(first, draws(a, 16));
}

// Float ranges include both ends, whole-number ranges leave out the upper one. An empty or
// reversed whole-number range gives its first argument.
TEST(RandomSource, ranges_hold_their_bounds) {
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        float f = r.range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
        int k = r.range(-3, 4);
        ASSERT_GE(k, -3);
        ASSERT_LT(k, 4);
        seen.insert(k);
    }
    EXPECT_EQ(seen.size(), 7u) << "every value of [-3, 4) comes up";
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
}

class SeededRuns : public GameTest {
protected:
    std::uint64_t seed = 0;
    // Read when a run starts, so the seed must be set before restart().
    RunOptions options() override {
        RunOptions o = GameTest::options();
        o.seed = seed;
        return o;
    }
};

TEST_F(SeededRuns, a_run_is_seeded_from_its_options) {
    seed = 99;
    restart();
    std::vector<std::uint32_t> first = draws(engine().random, 8);
    restart();
    EXPECT_EQ(first, draws(engine().random, 8));
    // Matching a fresh source also shows that starting a run uses up no draws.
    Random same(99);
    EXPECT_EQ(first, draws(same, 8));
}

}  // namespace
}  // namespace hound::test
