#include "lib/dsp/parallel_p.h"

#include "lib/memory/hugemap.h"
#include "lib/parallel/pool.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace orvane::dsp {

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
        parallel::forThreadRanges(n, size_t(1) << 20, [d](size_t b, size_t e) {
            std::memset(static_cast<void *>(d + b), 0, (e - b) * sizeof(double));
        });
    }
    v.resize(n);
    return v;
}

std::vector<double> reservedOutput(size_t n)
{
    std::vector<double> v;
    v.reserve(n);
    // Huge pages take a recording's worth of first touches in a few faults on the writing
    // thread itself; the pool stays free for the interface's frames meanwhile.
    if (n * sizeof(double) >= 4 * memory::kHugePage)
        memory::adviseHugePages(v.data(), n * sizeof(double));
    return v;
}

} // namespace orvane::dsp
