#pragma once

#include <cstddef>

namespace platform {

// The memory of game objects and components, kept for the next ones: an object is cut from a large
// block, given back to a free list of its size class when it is destroyed, and taken from there by the
// next object of that size. Reloading a scene then builds its objects in the memory of the ones it
// destroyed instead of the heap's. Pieces over 1 KB (the buffers of particle effects) come in classes
// of one a doubling up to 64 KB, each taken from the heap once and kept on its class's free list
// after; larger ones go to the heap as usual. One main thread creates and destroys objects; the
// memory stays for the process.
class ObjectMemory {
public:
    static constexpr std::size_t kClassBytes = 32;
    static constexpr std::size_t kClassCount = 32;
    static constexpr std::size_t kBlockBytes = 128 * 1024;
    static constexpr std::size_t kLargeClassCount = 6;  // 2 KB, 4 KB, ... 64 KB
    static constexpr std::size_t kLargestBytes = (kClassBytes * kClassCount) << kLargeClassCount;

    static void* Take(std::size_t size);
    static void Give(void* memory, std::size_t size) noexcept;
    // Free pieces of this size class kept now (for tests).
    static std::size_t FreeCount(std::size_t size);
};

// A standard allocator on that memory, for the lists each game object keeps (its components and
// children), so they too come from the memory of the objects a reload destroyed.
template <class T>
struct ObjectAllocator {
    using value_type = T;
    ObjectAllocator() = default;
    template <class U>
    ObjectAllocator(const ObjectAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) { return static_cast<T*>(ObjectMemory::Take(count * sizeof(T))); }
    void deallocate(T* memory, std::size_t count) noexcept { ObjectMemory::Give(memory, count * sizeof(T)); }
    friend bool operator==(const ObjectAllocator&, const ObjectAllocator&) { return true; }
};

}  // namespace platform
