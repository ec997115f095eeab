/*
 * Replaces global operator new and delete to count allocations and track the bytes they hold. The
 * new forms shown go through CountedAllocate and the delete forms through Release; both measure a
 * block with malloc_usable_size, so a block takes off what it added. The totals are shared by all
 * threads, while tracing is switched per thread. The Bench functions read the totals, so a caller
 * compares two readings to see what happened between them.
 */
#include "bench/CountingNew.h"

#include <execinfo.h>  // Required for: backtrace of a traced allocation
#include <malloc.h>    // Required for: malloc_usable_size, mallinfo2

#include <benchmark/benchmark.h>  // Required for: the counters of CountersText

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
// Constant-initialized, so allocations made by other files' static constructors are counted
// correctly too.
std::atomic<long> g_allocations{0};
std::atomic<long> g_live{0};
std::atomic<long> g_peak{0};
bool g_traceWanted = std::getenv("DR_ALLOC_TRACE") != nullptr;
thread_local bool g_tracing = false;
// Stops endless recursion if printing a trace itself allocates through operator new.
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
    // malloc(0) may return null, which would pass for running out of memory, so at least one byte
    // is requested.
    if (void* p = std::malloc(size ? size : 1)) {
        // fetch_add returns the old total, so the block's size is added again: 100 live bytes and
        // a block of 24 give 124.
        const long now = g_live.fetch_add(static_cast<long>(malloc_usable_size(p)), std::memory_order_relaxed) +
                         static_cast<long>(malloc_usable_size(p));
        long peak = g_peak.load(std::memory_order_relaxed);
        // A failed exchange reloads peak, so the loop ends once this thread's total is stored or
        // another thread's is at least as high.
        while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
        }
        return p;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void Release(void* p) noexcept {
    // The size must be read before free, while the block is still valid.
    if (p) g_live.fetch_sub(static_cast<long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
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
long LiveBytes() { return g_live.load(std::memory_order_relaxed); }
long PeakBytes() { return g_peak.load(std::memory_order_relaxed); }
// Starts from the bytes held now, not from zero, so blocks still alive stay in the next peak.
void ResetPeak() { g_peak.store(g_live.load(std::memory_order_relaxed), std::memory_order_relaxed); }
long ProcessHeapBytes() {
    // Blocks that malloc maps directly are counted in hblkhd and not in uordblks, so both are
    // needed.
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long>(m.uordblks + m.hblkhd);
}
void TraceAllocations(bool on) { g_tracing = on && g_traceWanted; }
void MarkTrace(const char* what) {
    if (g_traceWanted) std::fprintf(stderr, "frame: %s\n", what);
}
std::string CountersText(const benchmark::State& state) {
    std::string out;
    for (const auto& [name, counter] : state.counters) {
        char value[64];
        std::snprintf(value, sizeof value, "%g", counter.value);
        out += (out.empty() ? "" : " ") + name + "=" + value;
    }
    return out;
}
}  // namespace Bench
