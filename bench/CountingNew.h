#pragma once
// A process-wide count of C++ heap allocations, for benchmarks that must show a steady frame allocates
// nothing. Link bench/CountingNew.cpp into the benchmark: it replaces the global operator new.
//
// With DR_ALLOC_TRACE=1 in the environment, every allocation made while tracing is on prints a
// backtrace to stderr (addresses; resolve them with addr2line -fCe <binary>), to find what allocates.
namespace Bench {
// Allocations so far in this process.
long Allocations();
// Turns the backtraces on or off (no effect unless DR_ALLOC_TRACE is set).
void TraceAllocations(bool on);
// Writes "frame: <what>" after the backtraces of a frame, so a reader can tell frames apart.
void MarkTrace(const char* what);
}  // namespace Bench
