#include <gtest/gtest.h>

#include "platform/core/SequenceFramePool.h"

#if defined(__SANITIZE_ADDRESS__)
#define POOL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_TEST_ASAN 1
#endif
#endif
#ifdef POOL_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

using platform::SequenceFramePool;

TEST(SequenceFramePool, AFrameGivenBackServesTheNextOfItsClassAndIsClosedMeanwhile) {
    void* first = SequenceFramePool::Take(100);
    const std::size_t kept = SequenceFramePool::FreeCount(100);
    SequenceFramePool::Give(first, 100);
    EXPECT_EQ(SequenceFramePool::FreeCount(100), kept + 1);
#ifdef POOL_TEST_ASAN
    // A sequence touching its frame after it ended is reported, though the memory stays in the pool.
    EXPECT_TRUE(__asan_address_is_poisoned(first));
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(first) + 100));
#endif
    void* second = SequenceFramePool::Take(120);  // the same 128-byte class
    EXPECT_EQ(second, first);
#ifdef POOL_TEST_ASAN
    EXPECT_FALSE(__asan_address_is_poisoned(static_cast<char*>(second) + 127));
#endif
    SequenceFramePool::Give(second, 120);
}
