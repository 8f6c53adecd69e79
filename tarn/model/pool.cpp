#include "tarn/model/internal/pool.h"

#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TARN_POOL_ASIDE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARN_POOL_ASIDE 1
#endif
#endif

#ifndef TARN_POOL_ASIDE

namespace {

constexpr std::size_t kClasses = RmPool::MaxSize / RmPool::Alignment;
// Each chunk holds many slots of one size; the first slot's room keeps the link
// to the next chunk, so that every chunk stays reachable.
constexpr std::size_t kChunkSize = 1024 * 1024;

struct Slot {
    Slot* next;
};

// What one thread holds of a size: freed slots, then the unused rest of its last
// chunk. Plain data, so that a thread reaches it without a guard.
struct Cache {
    Slot* free;
    Slot* last; // the free list's last slot, so that it is handed on whole
    char* bump;
    char* end;
};

// The default (dynamic) thread-local model: a host may load the library at run
// time, where static thread-local storage is not guaranteed to be left.
thread_local Cache tCaches[kClasses];
thread_local bool tEnded;

// Slots that ended threads left, and all chunks, under one lock: it is taken once per
// chunk or on a thread's end, not per object.
struct Shared {
    std::mutex mutex;
    Slot* free[kClasses] = {};
    Slot* chunks = nullptr;
};

Shared& TheShared() {
    // Never destroyed: objects in static storage may be freed after every other
    // destructor has run.
    static Shared* shared = new Shared;
    return *shared;
}

std::size_t ClassOf(std::size_t size) {
    return (size + RmPool::Alignment - 1) / RmPool::Alignment - 1;
}

std::size_t SlotSize(std::size_t index) {
    return (index + 1) * RmPool::Alignment;
}

// One slot, or null; with all slots the cache takes the whole shared list.
Slot* TakeShared(std::size_t index, bool all) {
    Shared& shared = TheShared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    Slot* slot = shared.free[index];
    if (slot)
        shared.free[index] = all ? nullptr : slot->next;
    return slot;
}

void GiveShared(void* pointer, std::size_t index) {
    Shared& shared = TheShared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    Slot* slot = static_cast<Slot*>(pointer);
    slot->next = shared.free[index];
    shared.free[index] = slot;
}

// Hands the thread's slots to the shared lists when the thread ends.
struct Farewell {
    Farewell() = default;
    Farewell(const Farewell&) = delete;
    Farewell& operator=(const Farewell&) = delete;
    ~Farewell() {
        tEnded = true;
        Shared& shared = TheShared();
        std::lock_guard<std::mutex> lock(shared.mutex);
        for (std::size_t index = 0; index < kClasses; ++index) {
            Cache& cache = tCaches[index];
            const std::size_t size = SlotSize(index);
            for (; cache.bump && cache.bump + size <= cache.end; cache.bump += size) {
                Slot* slot = reinterpret_cast<Slot*>(cache.bump);
                slot->next = shared.free[index];
                shared.free[index] = slot;
            }
            if (cache.free) {
                cache.last->next = shared.free[index];
                shared.free[index] = cache.free;
            }
            cache = Cache{};
        }
    }
};

void* Refill(std::size_t index) {
    if (tEnded) {
        // The thread's caches are gone; what it frees from now on goes to the
        // shared lists, so a slot of the heap joins the pool when it is freed.
        if (Slot* slot = TakeShared(index, false))
            return slot;
        return ::operator new(SlotSize(index));
    }
    static thread_local Farewell farewell;
    (void)farewell;
    if (Slot* slot = TakeShared(index, true)) {
        Cache& cache = tCaches[index];
        cache.free = slot->next;
        if (cache.free) {
            // Taken over whole: its end is found once, here, not on every free.
            Slot* last = cache.free;
            while (last->next)
                last = last->next;
            cache.last = last;
        }
        return slot;
    }
    char* chunk = static_cast<char*>(::operator new(kChunkSize));
    {
        Shared& shared = TheShared();
        std::lock_guard<std::mutex> lock(shared.mutex);
        Slot* link = reinterpret_cast<Slot*>(chunk);
        link->next = shared.chunks;
        shared.chunks = link;
    }
    const std::size_t size = SlotSize(index);
    // The first slot's room holds the chunk link (a slot is at least as big).
    Cache& cache = tCaches[index];
    cache.bump = chunk + size;
    cache.end = chunk + kChunkSize;
    void* slot = cache.bump;
    cache.bump += size;
    return slot;
}

} // namespace

void* RmPool::Allocate(std::size_t size) {
    if (size == 0 || size > MaxSize)
        return ::operator new(size);
    const std::size_t index = ClassOf(size);
    Cache& cache = tCaches[index];
    if (Slot* slot = cache.free) {
        cache.free = slot->next;
        return slot;
    }
    const std::size_t slotSize = SlotSize(index);
    if (cache.bump && static_cast<std::size_t>(cache.end - cache.bump) >= slotSize) {
        void* slot = cache.bump;
        cache.bump += slotSize;
        return slot;
    }
    return Refill(index);
}

void RmPool::Free(void* pointer, std::size_t size) noexcept {
    if (!pointer)
        return;
    if (size == 0 || size > MaxSize) {
        ::operator delete(pointer);
        return;
    }
    const std::size_t index = ClassOf(size);
    if (tEnded) {
        GiveShared(pointer, index);
        return;
    }
    Slot* slot = static_cast<Slot*>(pointer);
    Cache& cache = tCaches[index];
    if (!cache.free)
        cache.last = slot;
    slot->next = cache.free;
    cache.free = slot;
}

#else

void* RmPool::Allocate(std::size_t size) {
    return ::operator new(size);
}

void RmPool::Free(void* pointer, std::size_t) noexcept {
    ::operator delete(pointer);
}

#endif
