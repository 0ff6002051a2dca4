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

constexpr std::size_t kAllClasses = ObjectMemory::kClassCount + ObjectMemory::kLargeClassCount;
constexpr std::size_t kSmallestBytes = ObjectMemory::kClassBytes * ObjectMemory::kClassCount;

struct Pool {
    std::array<FreePiece*, kAllClasses> freePieces{};
    std::byte* block = nullptr;
    std::size_t blockUsed = ObjectMemory::kBlockBytes;
    // Every block and large piece from its start, so a leak checker sees them held: it follows no link
    // kept inside a closed free piece.
    std::vector<std::byte*> blocks;
    std::vector<void*> largePieces;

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

// The class of a size, or kAllClasses for pieces the pool does not keep.
std::size_t ClassOf(std::size_t size) {
    if (size <= kSmallestBytes) return size == 0 ? 0 : (size - 1) / ObjectMemory::kClassBytes;
    std::size_t index = ObjectMemory::kClassCount;
    for (std::size_t bytes = kSmallestBytes * 2; bytes < size && index < kAllClasses; bytes *= 2) ++index;
    return index;
}

std::size_t BytesOf(std::size_t index) {
    if (index < ObjectMemory::kClassCount) return (index + 1) * ObjectMemory::kClassBytes;
    return kSmallestBytes << (index - ObjectMemory::kClassCount + 1);
}

}  // namespace

void* ObjectMemory::Take(std::size_t size) {
    const std::size_t index = ClassOf(size);
    if (index == kAllClasses) return ::operator new(size);
    Pool& pool = ThePool();
    if (FreePiece* piece = pool.freePieces[index]) {
        UnpoisonMemory(piece, BytesOf(index));
        pool.freePieces[index] = piece->next;
        return piece;
    }
    // A large piece is too big to cut from a block without wasting most of its end.
    if (index >= kClassCount) return pool.largePieces.emplace_back(::operator new(BytesOf(index)));
    return pool.Cut(BytesOf(index));
}

void ObjectMemory::Give(void* memory, std::size_t size) noexcept {
    if (!memory) return;
    const std::size_t index = ClassOf(size);
    if (index == kAllClasses) {
        ::operator delete(memory);
        return;
    }
    Pool& pool = ThePool();
    auto* piece = static_cast<FreePiece*>(memory);
    piece->next = pool.freePieces[index];
    pool.freePieces[index] = piece;
    PoisonMemory(memory, BytesOf(index));
}

std::size_t ObjectMemory::FreeCount(std::size_t size) {
    const std::size_t index = ClassOf(size);
    if (index == kAllClasses) return 0;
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
