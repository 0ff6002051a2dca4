#pragma once

#include <cstddef>

namespace platform {

// Keeps the memory of sequence frames for the next sequences: a frame is cut from a large block the
// pool holds, given back to a free list of its size class when its sequence ends, and taken from there
// by the next sequence of that size. Starting sequences in play then does not reach the heap, apart
// from a new block once every 64 KB of frames alive at once. Frames over 2 KB go to the heap as usual.
class SequenceFramePool {
public:
    static constexpr std::size_t kClassBytes = 64;
    static constexpr std::size_t kClassCount = 32;
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    static void* Take(std::size_t size);
    static void Give(void* frame, std::size_t size) noexcept;
    // Free frames of this size class kept now (for tests).
    static std::size_t FreeCount(std::size_t size);
};

}  // namespace platform
