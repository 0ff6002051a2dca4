#include "platform/core/ObjectMemory.h"

#include <array>
#include <new>
#include <vector>

#include "platform/core/MemoryPoisoning.h"

namespace platform {
namespace {

// A free piece holds the link to the next one of its class.
struct FreePiece {
    FreePiece* next;
};

struct Pool {
    std::array<FreePiece*, ObjectMemory::kClassCount> freePieces{};
    std::byte* block = nullptr;
    std::size_t blockUsed = ObjectMemory::kBlockBytes;
    // Every block from its start, so a leak checker sees them held (the free pieces point into their middles).
    std::vector<std::byte*> blocks;

    void* Cut(std::size_t bytes) {
        if (blockUsed + bytes > ObjectMemory::kBlockBytes) {
            // Blocks are never handed back: the objects cut from them may live until the process ends.
            block = static_cast<std::byte*>(::operator new(ObjectMemory::kBlockBytes));
            blocks.push_back(block);
            PoisonMemory(block, ObjectMemory::kBlockBytes);
            blockUsed = 0;
        }
        void* piece = block + blockUsed;
        blockUsed += bytes;
        UnpoisonMemory(piece, bytes);
        return piece;
    }
};

Pool& ThePool() {
    static Pool* pool = new Pool();  // outlives every static object that may still hold game objects
    return *pool;
}

// The class of a size, or kClassCount for objects the pool does not keep.
std::size_t ClassOf(std::size_t size) {
    const std::size_t index = size == 0 ? 0 : (size - 1) / ObjectMemory::kClassBytes;
    return index < ObjectMemory::kClassCount ? index : ObjectMemory::kClassCount;
}

}  // namespace

void* ObjectMemory::Take(std::size_t size) {
    const std::size_t index = ClassOf(size);
    if (index == kClassCount) return ::operator new(size);
    Pool& pool = ThePool();
    if (FreePiece* piece = pool.freePieces[index]) {
        UnpoisonMemory(piece, (index + 1) * kClassBytes);
        pool.freePieces[index] = piece->next;
        return piece;
    }
    return pool.Cut((index + 1) * kClassBytes);
}

void ObjectMemory::Give(void* memory, std::size_t size) noexcept {
    if (!memory) return;
    const std::size_t index = ClassOf(size);
    if (index == kClassCount) {
        ::operator delete(memory);
        return;
    }
    Pool& pool = ThePool();
    auto* piece = static_cast<FreePiece*>(memory);
    piece->next = pool.freePieces[index];
    pool.freePieces[index] = piece;
    PoisonMemory(memory, (index + 1) * kClassBytes);
}

std::size_t ObjectMemory::FreeCount(std::size_t size) {
    const std::size_t index = ClassOf(size);
    if (index == kClassCount) return 0;
    std::size_t count = 0;
    for (FreePiece* piece = ThePool().freePieces[index]; piece;) {
        UnpoisonMemory(piece, sizeof(FreePiece));
        FreePiece* next = piece->next;
        PoisonMemory(piece, sizeof(FreePiece));
        piece = next;
        ++count;
    }
    return count;
}

}  // namespace platform
