// Spectral jobs of bench_dsp: welch with 65536-sample segments (scipy's other defaults) on
// the bench samples, against scipy.signal.welch in the same run.

#include "lib/dsp/spectral.h"

#include "support/benchsupport.h"

#include <cstdio>
#include <string>
#include <vector>

namespace orvane::bench {

void welchJob(const std::vector<double> &x, const std::string &script, const std::string &args)
{
    const double ours = timeBest([&] { dsp::welch(x, {.nperseg = 65536}); }, 3);
    char extra[64];
    std::snprintf(extra, sizeof extra, "%.2f ns/sample", ours / double(x.size()) * 1e9);
    report("welch", ours, referenceSeconds(script, "welch", args), extra);
}

} // namespace orvane::bench
