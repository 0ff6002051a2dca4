#include "platform/core/SequenceFramePool.h"

#include <array>
#include <new>

#include "platform/core/MemoryPoisoning.h"
#include "platform/core/Sequence.h"


namespace platform {
namespace {

// A free frame holds the link to the next one of its class.
struct FreeFrame {
    FreeFrame* next;
};

// A block of frames starts with the link to the block made before it.
struct Block {
    Block* previous;
};
constexpr std::size_t kBlockHeader = SequenceFramePool::kClassBytes;  // keeps frames aligned as new's

// One pool a thread: sequences run on the thread of their engine.
struct Pool {
    std::array<FreeFrame*, SequenceFramePool::kClassCount> freeFrames{};
    Block* block = nullptr;
    std::size_t blockUsed = SequenceFramePool::kBlockBytes;

    ~Pool() {
        while (Block* last = block) {
            block = last->previous;
            UnpoisonMemory(last, SequenceFramePool::kBlockBytes);
            ::operator delete(last);
        }
    }

    void* Cut(std::size_t bytes) {
        if (blockUsed + bytes > SequenceFramePool::kBlockBytes) {
            auto* fresh = static_cast<Block*>(::operator new(SequenceFramePool::kBlockBytes));
            fresh->previous = block;
            block = fresh;
            blockUsed = kBlockHeader;
        }
        void* frame = reinterpret_cast<std::byte*>(block) + blockUsed;
        blockUsed += bytes;
        return frame;
    }
};

thread_local Pool pool;

// The class of a size, or kClassCount for frames the pool does not keep.
std::size_t ClassOf(std::size_t size) {
    const std::size_t index = size == 0 ? 0 : (size - 1) / SequenceFramePool::kClassBytes;
    return index < SequenceFramePool::kClassCount ? index : SequenceFramePool::kClassCount;
}

}  // namespace

void* SequenceFramePool::Take(std::size_t size) {
    const std::size_t index = ClassOf(size);
    if (index == kClassCount) return ::operator new(size);
    if (FreeFrame* frame = pool.freeFrames[index]) {
        UnpoisonMemory(frame, (index + 1) * kClassBytes);
        pool.freeFrames[index] = frame->next;
        return frame;
    }
    return pool.Cut((index + 1) * kClassBytes);
}

void SequenceFramePool::Give(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t index = ClassOf(size);
    if (index == kClassCount) {
        ::operator delete(frame);
        return;
    }
    auto* free = static_cast<FreeFrame*>(frame);
    free->next = pool.freeFrames[index];
    pool.freeFrames[index] = free;
    PoisonMemory(frame, (index + 1) * kClassBytes);
}

std::size_t SequenceFramePool::FreeCount(std::size_t size) {
    const std::size_t index = ClassOf(size);
    if (index == kClassCount) return 0;
    std::size_t count = 0;
    for (FreeFrame* frame = pool.freeFrames[index]; frame;) {
        UnpoisonMemory(frame, sizeof(FreeFrame));
        FreeFrame* next = frame->next;
        PoisonMemory(frame, sizeof(FreeFrame));
        frame = next;
        ++count;
    }
    return count;
}

void* Sequence::promise_type::operator new(std::size_t size) {
    return SequenceFramePool::Take(size);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    SequenceFramePool::Give(frame, size);
}

}  // namespace platform
