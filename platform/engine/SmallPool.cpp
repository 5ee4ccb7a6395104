/*
 * Serves requests of 1 to 1024 bytes from per-arena pools and passes other sizes to the global
 * operator new and delete. An allocation pops its class's free list and cuts from the current
 * chunk only when that list is empty; a free pushes the block back. No size is stored with a
 * block, so a free must pass the size and arena of its allocation.
 */
#include "platform/engine/SmallPool.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {
constexpr std::size_t kGrain = 16;  // every class keeps malloc's alignment
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kChunk = 256 * 1024;

// The sanitizers must see each block's own life, to report use after free.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex lock;
    FreeBlock* free[kClasses] = {};
    char* cursor = nullptr;
    char* end = nullptr;
    std::vector<std::unique_ptr<char[]>> chunks;
};

Pool& Instance(detail::PoolArena arena) {
    // Never destroyed: blocks may be freed by static destructors.
    static Pool* pools = new Pool[static_cast<int>(detail::PoolArena::Count)];
    return pools[static_cast<int>(arena)];
}

// 1 to 16 bytes give class 0, 17 gives 1 and 1024 gives 63. Size 0 would wrap to a huge index, so
// callers divert it first.
std::size_t ClassOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}
}  // namespace

namespace detail {
void* PoolAllocate(std::size_t size, PoolArena arena) {
    if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    const std::size_t bytes = (c + 1) * kGrain;
    Pool& pool = Instance(arena);
    std::lock_guard<std::mutex> hold(pool.lock);
    if (FreeBlock* b = pool.free[c]) {
        pool.free[c] = b->next;
        return b;
    }
    // Both pointers start null, so the first request finds 0 bytes left and makes a chunk.
    if (static_cast<std::size_t>(pool.end - pool.cursor) < bytes) {
        pool.chunks.emplace_back(new char[kChunk]);  // new[] aligns for any fundamental type
        pool.cursor = pool.chunks.back().get();
        pool.end = pool.cursor + kChunk;
    }
    void* p = pool.cursor;
    pool.cursor += bytes;
    return p;
}

void PoolFree(void* p, std::size_t size, PoolArena arena) noexcept {
    if (!p) return;
    if (!kPooled || size == 0 || size > kLargest) {
        ::operator delete(p);
        return;
    }
    Pool& pool = Instance(arena);
    std::lock_guard<std::mutex> hold(pool.lock);
    auto* b = static_cast<FreeBlock*>(p);
    const std::size_t c = ClassOf(size);
    // The link overwrites the block's first bytes, which the smallest class has room for.
    b->next = pool.free[c];
    pool.free[c] = b;
}
}  // namespace detail
