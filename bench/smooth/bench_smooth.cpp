// bench_smooth [job...]: LOWESS against statsmodels on the same samples, and the non-local
// means denoiser (no reference library here). reference.py beside this file times statsmodels.

#include "lib/dsp/nlm.h"
#include "lib/stats/lowess.h"

#include "support/benchsupport.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace orvane;

const std::string kScript = std::string(ORVANE_SOURCE_DIR) + "/bench/smooth/reference.py";
constexpr double kFs = 10000.0;

// A slow sine plus splitmix64 noise of the index; reference.py computes the same numbers.
std::vector<double> samples(size_t n)
{
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i) {
        uint64_t z = uint64_t(i) * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        x[i] = std::sin(double(i) * 1e-3) + double(z >> 11) * 0x1p-53 - 0.5;
    }
    return x;
}

std::vector<double> times(size_t n)
{
    std::vector<double> t(n);
    for (size_t i = 0; i < n; ++i)
        t[i] = double(i) / kFs;
    return t;
}

// A recording-length trace against its time axis with delta at 0.1% of the span.
void lowessDeltaJob(const std::string &args)
{
    const size_t n = 1000000;
    const std::vector<double> y = samples(n), t = times(n);
    stats::LowessOptions o;
    o.frac = 0.05;
    o.delta = 1e-3 * (t.back() - t.front());
    const double ours = bench::timeBest([&] { stats::lowess(y, t, o); }, 3);
    bench::report("lowess_delta", ours, bench::referenceSeconds(kScript, "lowess_delta", args),
                  "1e6 points, frac 0.05, it 3, delta 0.1% of the span");
}

// The denoise dialog's call: statsmodels' defaults but frac, every point fitted.
void lowessJob(const std::string &args)
{
    const size_t n = 20000;
    const std::vector<double> y = samples(n), t = times(n);
    stats::LowessOptions o;
    o.frac = 0.3;
    const double ours = bench::timeBest([&] { stats::lowess(y, t, o); }, 3);
    bench::report("lowess", ours, bench::referenceSeconds(kScript, "lowess", args),
                  "2e4 points, frac 0.3, it 3, delta 0");
}

void nlmJob(const std::string &)
{
    const std::vector<double> y = samples(1000000);
    dsp::NlmOptions o;
    o.block_size_sec = 1.0;
    o.clip_size = 30;
    o.whitening_pctvar = 90;
    o.denom_threshold = 30;
    const double ours = bench::timeBest([&] { dsp::nlm_denoise(y, kFs, o); }, 3);
    bench::report("nlm", ours, std::nullopt, "1e6 samples, 1 s blocks at 10 kHz, clips of 30");
}

} // namespace

int main(int argc, char **argv)
{
    std::set<std::string> wanted;
    std::string args;
    for (int i = 1; i < argc; ++i) {
        wanted.insert(argv[i]);
        args += std::string(" ") + argv[i];
    }
    const std::pair<const char *, void (*)(const std::string &)> jobs[] = {
        {"lowess_delta", lowessDeltaJob}, {"lowess", lowessJob}, {"nlm", nlmJob}};
    for (const auto &[name, job] : jobs)
        if (wanted.empty() || wanted.count(name))
            job(args);
    std::printf("peak memory %.0f MiB\n", bench::peakRssMiB());
    return 0;
}
