#include "bench/CountingNew.h"

#include <execinfo.h>  // Required for: backtrace of a traced allocation

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
bool g_traceWanted = std::getenv("DR_ALLOC_TRACE") != nullptr;
thread_local bool g_tracing = false;
thread_local bool g_inTrace = false;

// Out of line, so the compiler does not pair the replaced operators with malloc and free itself.
[[gnu::noinline]] void* CountedAllocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing && !g_inTrace) {
        g_inTrace = true;
        void* frames[24];
        int n = backtrace(frames, 24);
        std::fprintf(stderr, "allocation of %zu bytes:\n", size);
        backtrace_symbols_fd(frames, n, 2);
        g_inTrace = false;
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAllocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace Bench {
long Allocations() { return g_allocations.load(std::memory_order_relaxed); }
void TraceAllocations(bool on) { g_tracing = on && g_traceWanted; }
void MarkTrace(const char* what) {
    if (g_traceWanted) std::fprintf(stderr, "frame: %s\n", what);
}
}  // namespace Bench
