// The pools that game objects, components and physics records are made in.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/ObjectPool.h"

namespace hound::test {
namespace {

bool lineAligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 64 == 0; }

class ObjectPool : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ObjectPool, blocks_are_line_aligned_apart_and_a_freed_one_is_the_next_of_its_size) {
    const std::size_t size = GetParam();
    std::vector<char*> blocks;
    for (int i = 0; i < 40; ++i) {
        auto* b = static_cast<char*>(objectPool::allocate(size));
        ASSERT_TRUE(lineAligned(b)) << "block " << i;
        std::memset(b, i, size);
        blocks.push_back(b);
    }
    // Each block keeps what was written into it: none overlaps another.
    for (int i = 0; i < 40; ++i)
        for (std::size_t k = 0; k < size; k += 7) ASSERT_EQ(blocks[i][k], static_cast<char>(i)) << "block " << i;
    char* freed = blocks[17];
    objectPool::release(freed, size);
    char* again = static_cast<char*>(objectPool::allocate(size));
    if (size <= 1024) {
        EXPECT_EQ(again, freed) << "pooled sizes take a freed block again";
    }
    EXPECT_TRUE(lineAligned(again));
    blocks[17] = again;
    for (char* b : blocks) objectPool::release(b, size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ObjectPool, ::testing::Values(1, 64, 65, 320, 1024, 1025, 5000));

TEST(ObjectPoolOrder, things_of_one_size_made_in_a_row_lie_at_an_even_stride) {
    // Blocks freed by other tests in this run are taken first; then each comes
    // right after the one before, but where a new chunk starts.
    constexpr std::size_t kSize = 900;  // in blocks of 960 bytes
    std::vector<char*> made;
    for (int i = 0; i < 200; ++i) made.push_back(static_cast<char*>(objectPool::allocate(kSize)));
    int even = 0;
    for (int i = 1; i < 200; ++i) even += made[i] - made[i - 1] == 960;
    EXPECT_GE(even, 150);
    for (char* b : made) objectPool::release(b, kSize);
}

}  // namespace
}  // namespace hound::test
