#include "platform/physics/detail/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#include "platform/core/MemoryPoisoning.h"

namespace platform::physics_detail {
namespace {

// Every block starts with a header that names its size class. The mark sits where the C allocator
// keeps a chunk's size, whose bit 3 is never set, so a block from before the recycler took over is
// told apart and goes back to the C allocator.
struct alignas(16) Header {
    std::uint64_t sizeClass;
    std::uint64_t mark;
};
constexpr std::uint64_t kMark = 0x5265637963cb1e08ull;

// Size classes: steps of 32 bytes up to 2 KB (contact pairs, nodes, manifolds), then four a doubling
// up to 1 MB (Bullet's growing arrays: pair tables, manifold lists, solver pools). Bullet adds a few
// bytes of its own to each array it grows, so classes between the powers of two keep the rounding small.
constexpr std::size_t kStep = 32;
constexpr std::size_t kSmallClasses = 64;
constexpr std::size_t kSmallLimit = kStep * kSmallClasses;
constexpr std::size_t kPerDoubling = 4;
constexpr std::size_t kDoublings = 9;
constexpr std::size_t kClasses = kSmallClasses + kPerDoubling * kDoublings;  // the last class, 1 MB
constexpr std::size_t kNoClass = kClasses + 1;  // larger blocks go to the heap each time

std::size_t ClassOf(std::size_t size) {
    if (size <= kSmallLimit) return std::max<std::size_t>(1, (size + kStep - 1) / kStep);
    std::size_t base = kSmallLimit;
    for (std::size_t doubling = 0; doubling < kDoublings; ++doubling, base *= 2) {
        if (size > 2 * base) continue;
        const std::size_t quarter = base / kPerDoubling;
        return kSmallClasses + doubling * kPerDoubling + (size - base + quarter - 1) / quarter;
    }
    return kNoClass;
}

std::size_t BytesOf(std::size_t sizeClass) {
    if (sizeClass <= kSmallClasses) return sizeClass * kStep;
    const std::size_t doubling = (sizeClass - kSmallClasses - 1) / kPerDoubling;
    const std::size_t quarters = (sizeClass - kSmallClasses - 1) % kPerDoubling + 1;
    const std::size_t base = kSmallLimit << doubling;
    return base + quarters * (base / kPerDoubling);
}

// Blocks are carved from large chunks; a chunk is never given back, like the free lists. The first is
// reserved when the recycler is made, before the first world, so a running stage's first growths take
// no heap memory; its pages count toward resident memory only once a block is carved there.
constexpr std::size_t kChunkBytes = 4 * 1024 * 1024;

class Arena {
public:
    Arena() { AddChunk(kChunkBytes); }

    void* Carve(std::size_t bytes) {
        if (bytes > left_) AddChunk(std::max(bytes, kChunkBytes));
        std::byte* block = next_;
        next_ += bytes;
        left_ -= bytes;
        UnpoisonMemory(block, bytes);
        return block;
    }

private:
    // The rest of the chunk before stays unused: blocks are kept by class, never split.
    void AddChunk(std::size_t bytes) {
        // Plain operator new promises less than a header's alignment on some targets (8 bytes in the
        // browser), so the chunk starts at the first aligned byte; blocks keep whole multiples of it.
        auto* raw = static_cast<std::byte*>(::operator new(bytes + alignof(Header)));
        const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(raw) % alignof(Header);
        next_ = raw + (misalignment ? alignof(Header) - misalignment : 0);
        left_ = bytes;
        PoisonMemory(next_, left_);
    }

    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
};

struct FreeBlock {
    FreeBlock* next;
};

class Recycler {
public:
    void* Allocate(std::size_t size) {
        const std::size_t sizeClass = ClassOf(size);
        if (sizeClass == kNoClass) {
            auto* header = static_cast<Header*>(::operator new(sizeof(Header) + size));
            *header = {kNoClass, kMark};
            return header + 1;
        }
        std::lock_guard lock(mutex_);
        // The class's bytes past the size asked for stay closed; the link of the free list always fits.
        const std::size_t open = std::max(size, sizeof(FreeBlock));
        if (FreeBlock* block = free_[sizeClass]) {
            UnpoisonMemory(block, sizeof(FreeBlock));
            free_[sizeClass] = block->next;
            UnpoisonMemory(block, open);
            return block;
        }
        auto* header = static_cast<Header*>(arena_.Carve(sizeof(Header) + BytesOf(sizeClass)));
        *header = {sizeClass, kMark};
        PoisonMemory(header + 1, BytesOf(sizeClass));
        UnpoisonMemory(header + 1, open);
        return header + 1;
    }

    void Free(void* memory) {
        if (!memory) return;
        Header* header = static_cast<Header*>(memory) - 1;
        if (header->mark != kMark) {
            std::free(memory);
            return;
        }
        if (header->sizeClass == kNoClass) {
            ::operator delete(header);
            return;
        }
        std::lock_guard lock(mutex_);
        // A block freed twice is closed already, so the link written here is reported.
        auto* block = static_cast<FreeBlock*>(memory);
        block->next = free_[header->sizeClass];
        free_[header->sizeClass] = block;
        PoisonMemory(memory, BytesOf(header->sizeClass));
    }

private:
    std::mutex mutex_;
    Arena arena_;
    std::array<FreeBlock*, kClasses + 1> free_{};
};

// Never destroyed: Bullet objects held by statics may be freed after main returns.
Recycler& TheRecycler() {
    static Recycler* recycler = new Recycler;
    return *recycler;
}

void* RecycledAllocate(std::size_t size) { return TheRecycler().Allocate(size); }
void RecycledFree(void* memory) { TheRecycler().Free(memory); }

}  // namespace

void UseRecycledBulletMemory() {
    static const bool installed = [] {
        TheRecycler();
        btAlignedAllocSetCustom(RecycledAllocate, RecycledFree);
        return true;
    }();
    (void)installed;
}

}  // namespace platform::physics_detail
