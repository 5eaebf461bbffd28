#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace orvane::dsp {

// Calls job(begin, end) over consecutive blocks of [0, n), one per core, on the worker pool;
// short ranges (below minPerThread per thread) use fewer threads, and a call from within a
// pool task runs as one block. After the first exception a block throws no further block
// starts; it is rethrown here once the running ones have ended.
void parallelRanges(size_t n, size_t minPerThread, const std::function<void(size_t, size_t)> &job);

// A zeroed vector of n doubles. Large ones ask the kernel for huge pages before the first
// touch, and take their page faults on every core: a recording's worth of faults on one
// thread otherwise costs more than the filtering.
std::vector<double> outputVector(size_t n);

} // namespace orvane::dsp
