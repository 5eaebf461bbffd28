// Wavelet jobs of bench_dsp: the denoiser's multilevel transform (db4, deepest level,
// "symmetric") and its inverse, against pywt on the same samples.

#include "lib/dsp/wavelet.h"

#include "support/benchsupport.h"

#include <cstdio>
#include <string>
#include <vector>

namespace orvane::bench {

namespace {

const std::string kWaveletScript =
    std::string(ORVANE_SOURCE_DIR) + "/bench/dsp/reference_wavelet.py";

std::string perSample(double seconds, size_t n)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f ns/sample", seconds / double(n) * 1e9);
    return buf;
}

} // namespace

void wavedecJob(const std::vector<double> &x, const std::string &args)
{
    const double ours = timeBest([&] { dsp::wavedec(x, "db4", "symmetric"); }, 3);
    report("wavedec", ours, referenceSeconds(kWaveletScript, "wavedec", args),
           perSample(ours, x.size()));
}

void waverecJob(const std::vector<double> &x, const std::string &args)
{
    const std::vector<std::vector<double>> c = dsp::wavedec(x, "db4", "symmetric");
    const double ours = timeBest([&] { dsp::waverec(c, "db4", "symmetric"); }, 3);
    report("waverec", ours, referenceSeconds(kWaveletScript, "waverec", args),
           perSample(ours, x.size()));
}

} // namespace orvane::bench
