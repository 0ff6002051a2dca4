#pragma once

// Marks memory that a pool keeps but nobody may touch, so AddressSanitizer still reports a use after
// free although the memory never goes back to the heap. Without the sanitizer these do nothing.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define DISKRIDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DISKRIDER_ASAN 1
#endif
#endif
#ifdef DISKRIDER_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace platform {

inline void PoisonMemory([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t bytes) {
#ifdef DISKRIDER_ASAN
    ASAN_POISON_MEMORY_REGION(memory, bytes);
#endif
}

inline void UnpoisonMemory([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t bytes) {
#ifdef DISKRIDER_ASAN
    ASAN_UNPOISON_MEMORY_REGION(memory, bytes);
#endif
}

}  // namespace platform
