#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/ObjectMemory.h"

#if defined(__SANITIZE_ADDRESS__)
#define OBJECT_MEMORY_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OBJECT_MEMORY_TEST_ASAN 1
#endif
#endif
#ifdef OBJECT_MEMORY_TEST_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

using platform::GameObject;
using platform::ObjectMemory;

TEST(ObjectMemory, ADestroyedObjectsMemoryServesTheNextOfItsSizeAndIsClosedMeanwhile) {
    auto first = std::make_unique<GameObject>("first");
    void* memory = first.get();
    const std::size_t kept = ObjectMemory::FreeCount(sizeof(GameObject));
    first.reset();
    EXPECT_EQ(ObjectMemory::FreeCount(sizeof(GameObject)), kept + 1);
#ifdef OBJECT_MEMORY_TEST_ASAN
    // Code reaching a destroyed object through a stale pointer is still reported.
    EXPECT_TRUE(__asan_address_is_poisoned(memory));
#endif
    auto second = std::make_unique<GameObject>("second");
    EXPECT_EQ(static_cast<void*>(second.get()), memory) << "the reload case: the same memory again";
    EXPECT_EQ(second->Name(), "second");
    EXPECT_EQ(ObjectMemory::FreeCount(sizeof(GameObject)), kept);
}

TEST(ObjectMemory, SizesAreKeptApartAndOnlyThePastTheLargestClassGoToTheHeap) {
    void* small = ObjectMemory::Take(40);
    void* other = ObjectMemory::Take(200);
    const std::size_t smallKept = ObjectMemory::FreeCount(40);
    ObjectMemory::Give(small, 40);
    EXPECT_EQ(ObjectMemory::FreeCount(40), smallKept + 1);
    EXPECT_EQ(ObjectMemory::FreeCount(64), smallKept + 1) << "40 and 64 bytes share a class";
    void* next = ObjectMemory::Take(200);
    EXPECT_NE(next, small) << "a larger object never takes a smaller piece";
    ObjectMemory::Give(next, 200);
    ObjectMemory::Give(other, 200);

    // Past 1 KB, one class a doubling: a particle buffer of 1,536 bytes and one of 2 KB share one.
    const std::size_t overSmall = ObjectMemory::kClassBytes * ObjectMemory::kClassCount + 1;
    void* buffer = ObjectMemory::Take(1536);
    const std::size_t bufferKept = ObjectMemory::FreeCount(2048);
    ObjectMemory::Give(buffer, 1536);
    EXPECT_EQ(ObjectMemory::FreeCount(overSmall), bufferKept + 1);
    EXPECT_EQ(ObjectMemory::FreeCount(2049), ObjectMemory::FreeCount(4096)) << "the next class";
    void* again = ObjectMemory::Take(2048);
    EXPECT_EQ(again, buffer);
    static_cast<char*>(again)[2047] = 1;  // the whole class is the piece's
    ObjectMemory::Give(again, 2048);

    const std::size_t huge = ObjectMemory::kLargestBytes + 1;
    void* heap = ObjectMemory::Take(huge);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(ObjectMemory::FreeCount(huge), 0u);
    ObjectMemory::Give(heap, huge);
    EXPECT_EQ(ObjectMemory::FreeCount(huge), 0u);
}

TEST(ObjectMemory, AListOnTheAllocatorGivesItsRoomBackToItsClass) {
    const void* room = nullptr;
    {
        std::vector<int, platform::ObjectAllocator<int>> list;
        list.reserve(5);
        list.assign({1, 2, 3, 4, 5});
        room = list.data();
        EXPECT_EQ(list.back(), 5);
    }
    void* next = ObjectMemory::Take(5 * sizeof(int));
    EXPECT_EQ(next, room) << "the next piece of that size is the list's";
    ObjectMemory::Give(next, 5 * sizeof(int));
}

TEST(ObjectMemory, BlocksTheObjectsWereCutFromStayHeldWhenTheyAreGivenBack) {
    // Pieces cut from blocks (enough to need several) and large pieces taken from the heap one by one,
    // all given back: the pool still holds every one of them.
    for (const std::size_t size : {std::size_t{96}, std::size_t{3000}}) {
        std::vector<void*> pieces;
        for (std::size_t i = 0; i < std::max<std::size_t>(3 * ObjectMemory::kBlockBytes / size, 40); ++i)
            pieces.push_back(ObjectMemory::Take(size));
        for (void* piece : pieces) ObjectMemory::Give(piece, size);
        EXPECT_GE(ObjectMemory::FreeCount(size), pieces.size()) << size << " bytes";
    }
#ifdef OBJECT_MEMORY_TEST_ASAN
    // Run with leak detection on (its own test in the sanitizer build): memory known only through the
    // links inside closed free pieces is reported as leaked, which stops a fuzz run.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}
