/*
 * Checks the memory that Bullet's aligned allocation calls hand out once UseRecycledBulletMemory
 * has been called. A freed block must come back for the next request of its size, stay away from
 * other sizes, and never overlap a live one. Builds with AddressSanitizer also check that a freed
 * block is closed to access until it is handed out again.
 */
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/physics/detail/BulletMemory.h"

#if defined(__SANITIZE_ADDRESS__)
#define BULLET_MEMORY_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test has its own inner #if because a preprocessor without __has_feature could not
// parse the call, even behind a defined() check on the same line.
#define BULLET_MEMORY_TEST_ASAN 1
#endif
#endif
#ifdef BULLET_MEMORY_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

void* Take(std::size_t size) {
    return btAlignedAlloc(size, 16);
}
void Give(void* memory) {
    btAlignedFree(memory);
}

class BulletMemory : public testing::Test {
protected:
    void SetUp() override { platform::physics_detail::UseRecycledBulletMemory(); }
};

// Small blocks, the classes between powers of two, and the largest recycled ones.
const std::size_t kRecycledSizes[] = {100, 2000, 3000, 50'000, 225'000, 1'000'000};

TEST_F(BulletMemory, AFreedBlockServesTheNextRequestOfItsSizeAndIsClosedMeanwhile) {
    for (const std::size_t size : kRecycledSizes) {
        SCOPED_TRACE(size);
        void* first = Take(size);
        // Writing the full size lets a sanitizer build report a block shorter than was asked for.
        std::memset(first, 0xab, size);
        Give(first);
#ifdef BULLET_MEMORY_TEST_ASAN
        EXPECT_TRUE(__asan_address_is_poisoned(first));
        EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(first) + size - 1));
#endif
        void* second = Take(size);
        EXPECT_EQ(second, first);
#ifdef BULLET_MEMORY_TEST_ASAN
        // Reuse must open the block again to its last byte, or the next owner's writes would be
        // reported as errors.
        EXPECT_FALSE(__asan_address_is_poisoned(static_cast<char*>(second) + size - 1));
#endif
        Give(second);
    }
}

TEST_F(BulletMemory, AFreedBlockIsNotHandedToAnotherSize) {
    for (const std::size_t size : kRecycledSizes) {
        SCOPED_TRACE(size);
        void* freed = Take(size);
        Give(freed);
        // For size 100 these requests are 264 and 50 bytes, made while the freed block is waiting.
        void* larger = Take(size * 2 + 64);
        void* smaller = Take(size / 2);
        EXPECT_NE(larger, freed);
        EXPECT_NE(smaller, freed);
        Give(larger);
        Give(smaller);
        // The block is still waiting for its own size after the other two have come and gone.
        void* again = Take(size);
        EXPECT_EQ(again, freed);
        Give(again);
    }
}

// Live blocks of every size, across the class edges and past the first chunk, never share a byte.
TEST_F(BulletMemory, LiveBlocksKeepTheirContents) {
    std::vector<std::size_t> sizes;
    for (std::size_t edge : {32, 2048, 2560, 4096, 65'536, 1'048'576})
        for (std::size_t size = edge - 40; size <= edge + 40; size += 8) sizes.push_back(size);
    for (int i = 0; i < 6; ++i) sizes.push_back(900'000);  // more than one chunk holds
    sizes.push_back(3'000'000);                            // above the classes: the heap's own
    std::vector<unsigned char*> blocks;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        blocks.push_back(static_cast<unsigned char*>(Take(sizes[i])));
        // There are far fewer than 251 blocks, so no two share a fill value.
        std::memset(blocks.back(), static_cast<int>(i % 251), sizes[i]);
    }
    // Reading starts only after the last block is filled, so a later block that reaches into an
    // earlier one shows up as a wrong byte at its start, middle or end.
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i]) % 16, 0u);
        const auto fill = static_cast<unsigned char>(i % 251);
        EXPECT_EQ(blocks[i][0], fill);
        EXPECT_EQ(blocks[i][sizes[i] - 1], fill);
        EXPECT_EQ(blocks[i][sizes[i] / 2], fill);
    }
    for (unsigned char* block : blocks) Give(block);
}

}  // namespace
