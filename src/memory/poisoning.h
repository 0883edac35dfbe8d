// Poisoning of free pool memory under AddressSanitizer.
//
// The pools keep their free nodes and digit blocks instead of returning them to the allocator, so
// the sanitizer's own heap checks never see a node used after it was given back. In a sanitizer
// build the pools therefore poison whatever is free (nodes and blocks on their free lists, the
// part of an arena chunk not yet carved) and unpoison it when it is handed out: a read or a write
// through a stale pointer is then reported where it happens. In other builds this costs nothing.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ZANDREL_POISONS_FREE_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZANDREL_POISONS_FREE_MEMORY 1
#endif
#endif

#ifdef ZANDREL_POISONS_FREE_MEMORY
#include <sanitizer/asan_interface.h>
#endif

namespace zandrel {

#ifdef ZANDREL_POISONS_FREE_MEMORY
constexpr bool kFreeMemoryPoisoned = true;
inline void PoisonFreeMemory(const void* start, std::size_t bytes) { ASAN_POISON_MEMORY_REGION(start, bytes); }
inline void UnpoisonTakenMemory(const void* start, std::size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(start, bytes); }
#else
constexpr bool kFreeMemoryPoisoned = false;
inline void PoisonFreeMemory(const void*, std::size_t) {}
inline void UnpoisonTakenMemory(const void*, std::size_t) {}
#endif

}  // namespace zandrel
