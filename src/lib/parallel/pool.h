#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <stdexcept>

namespace orvane::parallel {

// Calls task(i) once for every i in [0, tasks), on the calling thread and up to
// maxThreads - 1 pool workers (0: no limit), and returns when all have ended. Tasks are
// handed out in order as threads come free; after the first exception no further task
// starts, and that exception is rethrown here once the running ones have ended.
// Called from within a task, or while the workers are all busy, it simply runs on fewer
// threads (down to the caller alone), so nested and concurrent calls never wait on each other.
void run(size_t tasks, const std::function<void(size_t)> &task, size_t maxThreads = 0);

// The loops over a range [0, n) the layers use, all on run() and so on the same pool:

// Calls body(begin, end) over consecutive chunks of at least minChunk items (the last one may
// be shorter), about eight chunks per thread on up to 16 threads, handed out in turn so that
// a thread the busy machine delays holds up little. Fewer than 2 * minChunk items, or a call
// from within a task, run as one chunk on the caller. For loops whose cost is even per item.
void forChunks(size_t n, size_t minChunk, const std::function<void(size_t, size_t)> &body);

// Calls body(begin, end) over one consecutive range per thread, on as many threads as give
// each at least minPerThread items; within a task, or when one thread is enough, as one range
// on the caller. For loops with a cost per range (a filter's warm-up, a scratch buffer).
void forThreadRanges(size_t n, size_t minPerThread,
                     const std::function<void(size_t, size_t)> &body);

// Splits [0, n) into exactly `parts` consecutive ranges of near-equal size (fewer when n is
// smaller; at least one) and calls body(begin, end, part) for each, on up to `parts` threads
// (on the caller alone within a task). The split never depends on the machine, so per-part
// results merged in part order give the same answer everywhere.
void forParts(size_t n, size_t parts, const std::function<void(size_t, size_t, size_t)> &body);

// What run() throws once the stop flag of its thread's StopScope is raised: no task starts
// after that (those running end), so long work on the pool stops within a task's time.
class Stopped : public std::runtime_error {
public:
    Stopped() : std::runtime_error("the work was stopped") {}
};

// While it lives, run() on this thread (and runs nested in its tasks, on any thread) stops
// handing out tasks once `stop` is raised, and throws Stopped. The flag may be raised from any
// thread and must outlive the scope.
class StopScope {
public:
    explicit StopScope(const std::atomic<bool> *stop);
    ~StopScope();
    StopScope(const StopScope &) = delete;
    StopScope &operator=(const StopScope &) = delete;

private:
    const std::atomic<bool> *m_outer;
};

// The stop flag of this thread's StopScope (or of the run whose task it runs), or null: serial
// work and other threads' helpers check it between their steps.
const std::atomic<bool> *currentStop();

// Calls this thread's TickScope tick, if any and outside a task: for work handed to other
// threads than run()'s.
void tickHere(size_t ended, size_t tasks);

// While it lives, each run() called on this thread outside a task calls tick(ended, tasks)
// here after every task this thread ran itself, with how many of the run's tasks have ended,
// and once more as the run ends: how far long work has come. An exception tick throws stops
// the run as a task's does.
class TickScope {
public:
    explicit TickScope(const std::function<void(size_t ended, size_t tasks)> *tick);
    ~TickScope();
    TickScope(const TickScope &) = delete;
    TickScope &operator=(const TickScope &) = delete;

private:
    const std::function<void(size_t, size_t)> *m_outer;
};

// True while this thread runs a task of run(): nested parallel loops then run serially.
bool inTask();

// Threads a job can use at most: the pool's workers plus the caller.
size_t threadCount();

// Makes the calling thread a background one for good: its priority is lowered
// (io::lowerThreadPriority) and the loops it calls run on a second pool whose workers are
// lowered alike, so that work nobody watches as it goes (an export) takes only the processors
// the window's own drawing leaves free. For a thread that ends with its work: never the GUI
// thread or a pool worker.
void becomeBackgroundThread();
// Whether this thread is one (made so, or a worker of the second pool).
bool inBackgroundThread();

} // namespace orvane::parallel
