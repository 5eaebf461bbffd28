#include "lib/dsp/parallel_p.h"

#include "lib/memory/hugemap.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orvane::dsp {

void parallelRanges(size_t n, size_t minPerThread, const std::function<void(size_t, size_t)> &job)
{
    if (n == 0)
        return;
    const size_t byWork = std::max<size_t>(1, n / std::max<size_t>(1, minPerThread));
    const size_t parts = std::min(parallel::threadCount(), byWork);
    if (parts <= 1 || parallel::inTask()) {
        job(0, n);
        return;
    }
    parallel::run(parts, [&](size_t t) { job(n * t / parts, n * (t + 1) / parts); });
}

std::vector<double> outputVector(size_t n)
{
    std::vector<double> v;
    v.reserve(n);
    const size_t bytes = n * sizeof(double);
    if (bytes >= 4 * memory::kHugePage) {
        memory::adviseHugePages(v.data(), bytes);
        // The kernel clears each page as it is first touched; touching from every core
        // spreads that work, and the zeroing by resize below then only streams memory.
        double *d = v.data();
        parallelRanges(n, size_t(1) << 20, [d](size_t b, size_t e) {
            std::memset(static_cast<void *>(d + b), 0, (e - b) * sizeof(double));
        });
    }
    v.resize(n);
    return v;
}

} // namespace orvane::dsp
