// Superlet job of bench_dsp: a map of 1e6 samples (or all, when fewer) at 100 frequencies up
// to a quarter of the rate, adaptive orders 1..30, against the numpy transcription of the
// definition (tools/oracles/signalfrequency_superlets.py) on the same samples.

#include "lib/dsp/superlet.h"

#include "support/benchsupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace orvane::bench {

void superletJob(const std::vector<double> &x, const std::string &args)
{
    const std::vector<double> head(x.begin(), x.begin() + std::min<size_t>(x.size(), 1000000));
    dsp::SuperletOptions o;
    o.fs = 20000;
    for (int k = 1; k <= 100; ++k)
        o.frequencies.push_back(50.0 * k);
    o.orderMin = 1;
    o.orderMax = 30;
    o.c1 = 5;
    o.ds = 1000;
    const double ours = timeBest([&] { dsp::superlet(head, o); }, 3);
    report("superlet", ours,
           referenceSeconds(std::string(ORVANE_SOURCE_DIR) + "/bench/dsp/reference_superlet.py",
                            "superlet", args),
           std::to_string(head.size()) + " samples x 100 frequencies");
}

} // namespace orvane::bench
