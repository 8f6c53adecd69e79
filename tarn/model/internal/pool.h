#pragma once

#include <cstddef>

// Storage for the small objects a survey holds by the million (points,
// attributes): slots of a few sizes carved from large chunks, handed out again from
// a free list of the thread once freed. Loading a file of a million points would
// otherwise cost the general heap several million separate allocations.
//
// Freed slots go back to the pool, not to the system: the pool holds what the most
// objects alive at one time needed, and reuses it. A thread that ends hands its free
// slots to the other threads. Sizes above MaxSize go to the general heap, and so
// does everything under AddressSanitizer, so that it checks each object on its own.
//
// Classes use it through their own operator new and sized operator delete; the
// size given to Free must be the size given to Allocate.
class RmPool {
public:
    static constexpr std::size_t MaxSize = 128;
    // Every slot is aligned to this; classes with a stricter alignment cannot use
    // the pool.
    static constexpr std::size_t Alignment = 8;

    static void* Allocate(std::size_t size);
    static void Free(void* pointer, std::size_t size) noexcept;
};
