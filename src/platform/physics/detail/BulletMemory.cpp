#include "platform/physics/detail/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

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
constexpr std::size_t kStep = 32;
constexpr std::size_t kClasses = 64;  // blocks up to 2 KB are recycled; larger ones go to the heap each time

struct FreeBlock {
    FreeBlock* next;
};

class Recycler {
public:
    void* Allocate(std::size_t size) {
        const std::size_t sizeClass = (size + kStep - 1) / kStep;
        if (sizeClass < kClasses) {
            std::lock_guard lock(mutex_);
            if (FreeBlock* block = free_[sizeClass]) {
                free_[sizeClass] = block->next;
                return block;
            }
        }
        const std::size_t bytes = sizeClass < kClasses ? sizeClass * kStep : size;
        auto* header = static_cast<Header*>(::operator new(sizeof(Header) + bytes));
        header->sizeClass = sizeClass;
        header->mark = kMark;
        return header + 1;
    }

    void Free(void* memory) {
        if (!memory) return;
        Header* header = static_cast<Header*>(memory) - 1;
        if (header->mark != kMark) {
            std::free(memory);
            return;
        }
        if (header->sizeClass >= kClasses) {
            ::operator delete(header);
            return;
        }
        std::lock_guard lock(mutex_);
        auto* block = static_cast<FreeBlock*>(memory);
        block->next = free_[header->sizeClass];
        free_[header->sizeClass] = block;
    }

private:
    std::mutex mutex_;
    std::array<FreeBlock*, kClasses> free_{};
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
