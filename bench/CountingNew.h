#pragma once
// A process-wide count of C++ heap allocations, for benchmarks that must show a steady frame allocates
// nothing. Link bench/CountingNew.cpp into the benchmark: it replaces the global operator new.
//
// With DR_ALLOC_TRACE=1 in the environment, every allocation made while tracing is on prints a
// backtrace to stderr (addresses; resolve them with addr2line -fCe <binary>), to find what allocates.
#include <string>

namespace benchmark {
class State;
}

namespace Bench {
// "name=value ..." of the state's counters: a failed benchmark prints no counters, so its message
// carries them.
std::string CountersText(const benchmark::State& state);
// Allocations so far in this process.
long Allocations();
// Bytes held through operator new now, and the most held at once since the last ResetPeak (the
// game's own heap; a GL driver or other C libraries allocate with malloc and are not in it).
long LiveBytes();
long PeakBytes();
void ResetPeak();
// Bytes the C allocator hands out now, to every caller (the game's heap plus the drivers').
long ProcessHeapBytes();
// Turns the backtraces on or off (no effect unless DR_ALLOC_TRACE is set).
void TraceAllocations(bool on);
// Writes "frame: <what>" after the backtraces of a frame, so a reader can tell frames apart.
void MarkTrace(const char* what);
}  // namespace Bench
