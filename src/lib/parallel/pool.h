#pragma once

#include <cstddef>
#include <functional>

namespace orvane::parallel {

// Calls task(i) once for every i in [0, tasks), on the calling thread and up to
// maxThreads - 1 pool workers (0: no limit), and returns when all have ended. Tasks are
// handed out in order as threads come free; after the first exception no further task
// starts, and that exception is rethrown here once the running ones have ended.
// Called from within a task, or while the workers are all busy, it simply runs on fewer
// threads (down to the caller alone), so nested and concurrent calls never wait on each other.
void run(size_t tasks, const std::function<void(size_t)> &task, size_t maxThreads = 0);

// True while this thread runs a task of run(): nested parallel loops then run serially.
bool inTask();

// Threads a job can use at most: the pool's workers plus the caller.
size_t threadCount();

} // namespace orvane::parallel
