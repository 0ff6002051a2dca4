#pragma once

// Counts every heap allocation of the benchmark: the C++ ones and Bullet's own (once the physics world
// recycles Bullet's memory, Bullet's heap requests come through operator new). Include it in exactly
// one source file of a benchmark executable, since it replaces the global operator new.

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::size_t allocations = 0;
// Called at every counted allocation when set, for a benchmark that samples where they come from.
void (*allocationHook)() = nullptr;

void* CountedBulletAlloc(std::size_t size) {
    ++allocations;
    if (allocationHook) allocationHook();
    return std::malloc(size);
}
void BulletFree(void* memory) {
    std::free(memory);
}
const bool bulletCounted = [] {
    btAlignedAllocSetCustom(CountedBulletAlloc, BulletFree);
    return true;
}();
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    if (allocationHook) allocationHook();
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
#pragma GCC diagnostic pop
