#pragma once
// Recycled memory for the small objects a running game makes and drops every few frames (tweens and
// their value plugins, coroutine frames of tasks, game states), so a steady frame does not call the
// heap. Blocks come in size classes of 16 bytes up to kMaxPooledSize and are carved from 4 KB chunks taken
// from the heap when a class runs dry; a freed block goes back to its class's free list for the
// next object of that size. Larger requests go to the heap as usual.
//
// Free lists are per thread (engines may run on several threads); chunks are never returned, and
// stay reachable from a process-wide registry, so leak checkers do not report them.
#include <cstddef>
#include <new>

namespace Platform::Detail {

inline constexpr std::size_t kMaxPooledSize = 512;

// A block of at least `size` bytes, aligned for any standard type.
void* PoolAllocate(std::size_t size);
// Gives back a block from PoolAllocate; `size` must be the size asked for.
void PoolFree(void* block, std::size_t size) noexcept;

// Class-level operator new and delete through the pool: derive from it (derived classes of any size
// share it, the sized delete finds their class) or name it as a member's allocator.
struct Pooled {
    static void* operator new(std::size_t size) { return PoolAllocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { PoolFree(block, size); }
};

// A standard allocator over the pool, for containers and shared states that live and die often.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(PoolAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { PoolFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace Platform::Detail
