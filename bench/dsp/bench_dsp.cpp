// bench_dsp [samples [job...]]: the signal layer's hot paths against scipy.signal on the same
// samples (default 1e8 float64, every job). reference.py beside this file times scipy.

#include "lib/dsp/filtering.h"
#include "lib/dsp/savgol.h"

#include "support/benchsupport.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace orvane;

const std::string kScript = std::string(ORVANE_SOURCE_DIR) + "/bench/dsp/reference.py";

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

std::string perSample(double seconds, size_t n)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f ns/sample", seconds / double(n) * 1e9);
    return buf;
}

void filtfiltJob(const std::vector<double> &x, const std::string &args)
{
    const dsp::Ba ba = dsp::butter(4, {0.1}).ba;
    const double ours = bench::timeBest([&] { dsp::filtfilt(ba.b, ba.a, x); }, 3);
    bench::report("filtfilt", ours, bench::referenceSeconds(kScript, "filtfilt", args),
                  perSample(ours, x.size()));
}

void savgolJob(const std::vector<double> &x, const std::string &args)
{
    const double ours = bench::timeBest([&] { dsp::savgol_filter(x, 51, 3); }, 3);
    bench::report("savgol", ours, bench::referenceSeconds(kScript, "savgol", args),
                  perSample(ours, x.size()));
}

void medfiltJob(const std::vector<double> &x, const std::string &args)
{
    const double ours = bench::timeBest([&] { dsp::medfilt(x, 51); }, 3);
    bench::report("medfilt", ours, bench::referenceSeconds(kScript, "medfilt", args),
                  perSample(ours, x.size()));
}

} // namespace

namespace orvane::bench {
void welchJob(const std::vector<double> &x, const std::string &script, const std::string &args);
void wavedecJob(const std::vector<double> &x, const std::string &args);
void waverecJob(const std::vector<double> &x, const std::string &args);
void superletJob(const std::vector<double> &x, const std::string &args);
}

int main(int argc, char **argv)
{
    const size_t n = argc > 1 ? size_t(std::stod(argv[1])) : size_t(100000000);
    std::set<std::string> wanted;
    std::string args = std::to_string(n);
    for (int i = 2; i < argc; ++i) {
        wanted.insert(argv[i]);
        args += std::string(" ") + argv[i];
    }
    const std::vector<double> x = samples(n);
    const std::pair<const char *, void (*)(const std::vector<double> &, const std::string &)>
        jobs[] = {{"filtfilt", filtfiltJob},
                  {"savgol", savgolJob},
                  {"medfilt", medfiltJob},
                  {"welch", [](const auto &v, const auto &a) { bench::welchJob(v, kScript, a); }},
                  {"wavedec", bench::wavedecJob},
                  {"waverec", bench::waverecJob},
                  {"superlet", bench::superletJob}};
    for (const auto &[name, job] : jobs)
        if (wanted.empty() || wanted.count(name))
            job(x, args);
    std::printf("peak memory %.0f MiB\n", bench::peakRssMiB());
    return 0;
}
