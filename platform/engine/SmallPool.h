#pragma once
// Memory for the many small objects the frame loop walks every frame (behaviours, routine
// frames, routine tasks). Blocks of one size class are cut from large chunks in the order they
// are asked for, so objects made one after another sit side by side and a pass over 100,000 of
// them streams through memory instead of jumping across the heap. Freed blocks are reused by
// their class; chunks are kept for the life of the process. Any thread may call.
#include <cstddef>

namespace detail {
// Each arena cuts its own chunks, so what one pass walks lies densely together: behaviours and
// their routines (the frame's passes), scene objects and their other components (an unload's),
// and handles' shared state.
enum class PoolArena { Objects, World, Handles, Count };
void* PoolAllocate(std::size_t size, PoolArena arena = PoolArena::Objects);
void PoolFree(void* p, std::size_t size, PoolArena arena = PoolArena::Objects) noexcept;

// For a container of such an object, so its buffer lies with it.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(PoolAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { PoolFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const {
        return true;
    }
};
}  // namespace detail
