#pragma once

// What this process uses of the machine, as the system counts it.
namespace orvane::memory {

// User and system processor time of the process, in seconds.
double processCpuSeconds();
// Processor time of the calling thread, in seconds.
double threadCpuSeconds();
// The process's resident memory.
double residentBytes();

// Lowers the calling thread's priority by `steps` nice levels (to the lowest at most), so
// that other threads' work comes first on a busy machine.
void lowerThreadPriority(int steps);
// Hands the pages of freed heap blocks back to the system. Freed blocks stay in the C
// library's per-thread heaps otherwise, so after a long pass the worker threads' heaps keep
// resident what the pass freed. Caches registered with addFreedBlockCache() are emptied too.
void releaseFreedHeap();
// A cache that keeps freed blocks for reuse names how it is emptied, so that
// releaseFreedHeap() gives its pages back with the heap's. `release` must not throw.
void addFreedBlockCache(void (*release)());
// The memory the system could still give without swapping (MemAvailable); 0 when unknown.
double availableMemoryBytes();
// Puts the calling thread's disk reads behind every other thread's (the idle class), where the
// system's scheduler keeps such classes.
void idleThreadReads();

} // namespace orvane::memory
