// bench_events: the extraction engine on one synthetic trace with planted blockades.
//   singleStepOriginal: 1e8 float64 samples, 10,000 events, against the numpy reference;
//   singleStepAdept2: the two-state fitted model over 500 events (5e6 samples) against the
//     lmfit reference, then ours alone over the 10,000 events of the long trace;
//   adept2_fits: the two-state fits of 2,000 event windows on one thread (ours only);
//   candidate_search: the three search stages alone over 1e9 float32 samples (ours only).
// Jobs named on the command line run alone.
// Both sides build the same trace (splitmix noise, bench/events/reference.py).

#include "widget/divizadeduvovur/stepfitting/stepfitting.h"
#include "widget/divizadeduvovur/twostatefit.h"

#include "lib/parallel/pool.h"
#include "support/benchsupport.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace orvane;
using namespace orvane::stepfitting;

const std::string kScript = std::string(ORVANE_SOURCE_DIR) + "/bench/events/reference.py";

double noise(uint64_t i)
{
    uint64_t z = i * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) * 0x1p-53;
}

template <class T> std::vector<T> trace(std::size_t n, std::size_t events)
{
    std::vector<T> x(n);
    constexpr std::size_t chunk = std::size_t(1) << 22;
    parallel::run((n + chunk - 1) / chunk, [&](std::size_t t) {
        for (std::size_t i = t * chunk; i < std::min(n, (t + 1) * chunk); ++i)
            x[i] = T(100.0 + 2.0 * (noise(i) - 0.5));
    });
    const std::size_t spacing = n / events;
    for (std::size_t k = 0; k < events; ++k) {
        const std::size_t a = k * spacing + spacing / 3, len = 50 + (k * 37) % 500;
        for (std::size_t i = a; i < a + len; ++i)
            x[i] = T(double(x[i]) - 50.0);
    }
    return x;
}

ValueDict parms(const std::string &model)
{
    return {{"model", model},
            {"initialTime", 0.0},
            {"stepThrehold", 80.0},
            {"baseLine", 100.0},
            {"fluctuation", 10.0},
            {"fluctuation2", 10.0},
            {"fs", 100000},
            {"end_th", 2.0},
            {"base_num", 500},
            {"end_num", 50},
            {"is_up", false},
            {"clusterNum", 2},
            {"kernelSize", 51},
            {"sigma", 3},
            {"prepareParm", ValueDict{{"waveletChecked", false},
                                      {"filterChecked", false},
                                      {"filterNum", "1k Hz"},
                                      {"savgolfilterchecked", false},
                                      {"window_length", 11},
                                      {"polyorder", 3}}},
            {"timethrehold", 10.0},
            {"unit", "pA"}};
}

std::size_t runModel(const std::string &model, const std::vector<double> &x)
{
    SignalExtraction engine(parms(model), x);
    return engine.runanalysis().table.rowCount();
}

void modelJob(const std::string &model, std::size_t n, std::size_t events, int repeats)
{
    const auto x = trace<double>(n, events);
    std::size_t rows = 0;
    const double ours = bench::timeBest([&] { rows = runModel(model, x); }, repeats);
    const auto ref = bench::referenceSeconds(
        kScript, model, model + " " + std::to_string(n) + " " + std::to_string(events));
    char extra[96];
    std::snprintf(extra, sizeof extra, "%zu rows, %.0f events/s", rows, double(rows) / ours);
    bench::report(model, ours, ref, extra);
}

} // namespace

int main(int argc, char **argv)
{
    const std::set<std::string> wanted(argv + 1, argv + argc);
    auto want = [&](const char *j) { return wanted.empty() || wanted.count(j) > 0; };
    if (want("singleStepOriginal"))
        modelJob("singleStepOriginal", 100000000, 10000, 3);
    if (want("singleStepAdept2"))
        modelJob("singleStepAdept2", 5000000, 500, 3);
    if (want("singleStepAdept2_1e8")) {
        const auto x = trace<double>(100000000, 10000);
        std::size_t rows = 0;
        const double ours = bench::timeBest([&] { rows = runModel("singleStepAdept2", x); }, 2);
        char extra[96];
        std::snprintf(extra, sizeof extra, "%zu rows, %.0f events/s", rows, double(rows) / ours);
        bench::report("singleStepAdept2_1e8", ours, std::nullopt, extra);
    }
    if (want("adept2_fits")) {
        // The fits alone, on one thread: windows cut from the long trace as the model cuts
        // them (100 samples of baseline either side), so the figure moves less with the load
        // on the other cores.
        const std::size_t events = 2000, spacing = 10000;
        const auto x = trace<double>(events * spacing, events);
        std::vector<std::vector<double>> windows;
        for (std::size_t k = 0; k < events; ++k) {
            const std::size_t a = k * spacing + spacing / 3, len = 50 + (k * 37) % 500;
            windows.emplace_back(x.begin() + std::ptrdiff_t(a - 100),
                                 x.begin() + std::ptrdiff_t(a + len + 100));
        }
        int failed = 0;
        long nfev = 0;
        const double ours = bench::timeBest(
            [&] {
                failed = 0;
                nfev = 0;
                for (std::size_t k = 0; k < events; ++k) {
                    const auto r = twostatefit::fit_adept2(windows[k], 1e-5, 100.0, 100.0, 100.0,
                                                           50.0, 0.0, 1.0, 1.0, double(k));
                    failed += r.converged ? 0 : 1;
                    nfev += r.nfev;
                }
            },
            3);
        char extra[128];
        std::snprintf(extra, sizeof extra,
                      "%d not converged, %.0f evaluations a fit, %.0f fits/s on one thread", failed,
                      double(nfev) / double(events), double(events) / ours);
        bench::report("adept2_fits", ours, std::nullopt, extra);
    }
    if (want("candidate_search")) {
        const std::size_t n = 1000000000;
        const auto x = trace<float>(n, 100000);
        std::size_t groups = 0;
        const double ours = bench::timeBest(
            [&] { groups = searchCandidates(std::span<const float>(x), 10.0, 80.0, false).size(); },
            3);
        char extra[96];
        std::snprintf(extra, sizeof extra, "%zu groups, %.3g samples/s", groups, double(n) / ours);
        bench::report("candidate_search", ours, std::nullopt, extra);
    }
    return 0;
}
