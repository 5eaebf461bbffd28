// bench_baseline [job...]: baseline methods on 1e6 samples, the ones whose cost grows faster
// than the data's length (cwt_br, swima) on 1e5 and 1e6, and the engine's chunked fit of
// a 1e8-sample float32 channel in segments of 1e6 on one core and on all. The reference
// library cannot be installed here, so every job reports "reference unavailable".

#include "apps/preprocessing/baseline.h"
#include "lib/baseline/baseline.h"
#include "lib/parallel/pool.h"

#include "support/benchsupport.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace orvane;

// A drifting baseline with blockade-like dips and noise (splitmix64 of the index).
template <typename T> std::vector<T> samples(size_t n)
{
    std::vector<T> y(n);
    for (size_t i = 0; i < n; ++i) {
        uint64_t z = uint64_t(i) * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        const double t = double(i % 1000000) / 1e6;
        const double noise = double(z >> 11) * 0x1p-53 - 0.5;
        const double dip = (i % 20000) < 300 ? -20.0 : 0.0;
        y[i] = T(100 + 5 * std::sin(6.28 * t) + 3 * t + dip + noise);
    }
    return y;
}

void methodJob(const char *method, const ValueDict &kwargs)
{
    const size_t n = 1000000;
    const std::vector<double> y = samples<double>(n);
    const double ours = bench::timeBest([&] { baseline::fit(method, y, {}, kwargs); }, 3);
    char extra[96];
    std::snprintf(extra, sizeof extra, "1e6 samples, one core, %.3g samples/s", double(n) / ours);
    bench::report(method, ours, std::nullopt, extra);
}

// "cwt_br_1e5" for 100000 samples.
std::string sizedName(const char *method, size_t n)
{
    return std::string(method) + "_1e" + std::to_string(int(std::lround(std::log10(double(n)))));
}

// One run each. cwt_br's defaults try scales from n / 500 up to the entropy's first minimum,
// about n / 10 on these data: some n / 10 FFTs of the padded data, seconds at 1e5 but hours
// at 1e6, so cwt_br_1e6 runs only when named; the `_scales` jobs time a fixed run of 20
// scales from n / 500.
void sizedJob(const std::string &job, const char *method, size_t n, const ValueDict &kwargs)
{
    const std::vector<double> y = samples<double>(n);
    const double ours = bench::timeBest([&] { baseline::fit(method, y, {}, kwargs); }, 1);
    char extra[128];
    std::snprintf(extra, sizeof extra, "%zu samples, %s, %zu thread(s), %.3g samples/s", n,
                  kwargs.empty() ? "defaults" : "scales n/500 + 0..19",
                  std::string(method) == "cwt_br" ? parallel::threadCount() : size_t(1),
                  double(n) / ours);
    bench::report(job, ours, std::nullopt, extra);
}

ValueDict twentyScales(size_t n)
{
    ValueList scales;
    for (size_t s = n / 500; s < n / 500 + 20; ++s)
        scales.push_back(Value(int64_t(s)));
    return {{"scales", Value(scales)}};
}

void engineJob(size_t threads)
{
    const size_t n = 100000000;
    const std::vector<float> y = samples<float>(n);
    const double ours = bench::timeBest(
        [&] {
            Value parm(ValueDict{{"segment", Value(1000000)},
                                 {"method", Value("whittaker")},
                                 {"func", Value("asls")},
                                 {"lam", Value(1e6)}});
            Orvbaseline engine(SampleView(), SampleView(std::span<const float>(y)), parm);
            engine.setMaxThreads(threads);
            bool ok = false;
            QObject::connect(&engine, &Orvbaseline::resultsignal,
                             [&](const QVariantList &r) { ok = r.value(0).toBool(); });
            engine.run();
            if (!ok)
                std::fprintf(stderr, "engine fit failed\n");
        },
        1);
    char extra[128];
    std::snprintf(extra, sizeof extra,
                  "1e8 float32 samples, segment 1e6, asls, %zu thread(s), %.3g samples/s",
                  threads ? threads : parallel::threadCount(), double(n) / ours);
    bench::report(threads == 1 ? "engine_asls_1core" : "engine_asls_allcores", ours, std::nullopt,
                  extra);
}

} // namespace

int main(int argc, char **argv)
{
    std::set<std::string> jobs(argv + 1, argv + argc);
    auto want = [&](const char *j) { return jobs.empty() || jobs.count(j); };
    const std::vector<std::pair<const char *, ValueDict>> methods = {
        {"asls", {{"lam", Value(1e6)}}},
        {"arpls", {}},
        {"airpls", {}},
        {"mor", {{"half_window", Value(50)}}},
        {"snip", {{"max_half_window", Value(40)}}},
        {"poly", {}},
        {"pspline_asls", {}},
    };
    for (const auto &[m, kw] : methods)
        if (want(m))
            methodJob(m, kw);
    for (size_t n : {size_t(100000), size_t(1000000)}) {
        if (want(sizedName("cwt_br_scales", n).c_str()))
            sizedJob(sizedName("cwt_br_scales", n), "cwt_br", n, twentyScales(n));
        for (const char *m : {"cwt_br", "swima"}) {
            const std::string job = sizedName(m, n);
            if (job == "cwt_br_1e6" ? jobs.count(job) > 0 : want(job.c_str()))
                sizedJob(job, m, n, {});
        }
    }
    if (want("engine")) {
        engineJob(1);
        engineJob(0);
    }
    return 0;
}
