#include "platform/engine/BlockPool.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

namespace Platform::Detail {
namespace {

constexpr std::size_t kGranule = alignof(std::max_align_t);  // 16 on the platforms we build for
constexpr std::size_t kClasses = kMaxPooledSize / kGranule;
constexpr std::size_t kChunkBytes = 4 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Every chunk ever taken, so the memory stays reachable for the whole process.
struct ChunkRegistry {
    std::mutex mutex;
    std::vector<void*> chunks;
};
ChunkRegistry& Registry() {
    static ChunkRegistry* registry = new ChunkRegistry();  // never destroyed: blocks outlive statics
    return *registry;
}

struct ThreadPool {
    std::array<FreeBlock*, kClasses> free{};
};
thread_local ThreadPool t_pool;

std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }

void Refill(std::size_t cls) {
    const std::size_t blockSize = (cls + 1) * kGranule;
    const std::size_t count = std::max<std::size_t>(1, kChunkBytes / blockSize);
    auto* chunk = static_cast<unsigned char*>(::operator new(blockSize * count));
    {
        ChunkRegistry& r = Registry();
        std::lock_guard lock(r.mutex);
        r.chunks.push_back(chunk);
    }
    FreeBlock*& head = t_pool.free[cls];
    for (std::size_t i = count; i-- > 0;) {
        auto* b = reinterpret_cast<FreeBlock*>(chunk + i * blockSize);
        b->next = head;
        head = b;
    }
}

}  // namespace

// Under the address sanitizer every block comes from the heap, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPassThrough = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPassThrough = true;
#else
constexpr bool kPassThrough = false;
#endif
#else
constexpr bool kPassThrough = false;
#endif

void* PoolAllocate(std::size_t size) {
    if (kPassThrough || size > kMaxPooledSize) return ::operator new(size);
    const std::size_t cls = ClassOf(size);
    FreeBlock*& head = t_pool.free[cls];
    if (!head) Refill(cls);
    FreeBlock* b = head;
    head = b->next;
    return b;
}

void PoolFree(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (kPassThrough || size > kMaxPooledSize) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    FreeBlock*& head = t_pool.free[ClassOf(size)];
    b->next = head;
    head = b;
}

}  // namespace Platform::Detail
