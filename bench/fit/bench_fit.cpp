// bench_fit [events [method...]]: leastsq two-state step-response fits, one per synthetic event
// (default 10,000; 0 skips them), spread over every core, against scipy.optimize.leastsq
// fitting the same events one after another in reference.py. Both start from the same
// guesses, so the fitted values must agree; the largest relative difference is printed with
// the timing. Then one Gaussian fit by each named method (every method when none is named)
// through the model layer against lmfit's, each side the median of repeated fits (wall time for
// the ratio, and the fitting thread's CPU time), printed with the load average while they ran.

#include "lib/fit/minimizer.h"
#include "lib/fit/model.h"
#include "lib/fit/vecmath.h"

#include "support/benchsupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace orvane;

const std::string kScript = std::string(ORVANE_SOURCE_DIR) + "/bench/fit/reference.py";
constexpr int kSamples = 300;
constexpr double kDt = 1e-5;

// splitmix64 of the index, as uniform in [0, 1); reference.py computes the same numbers.
double noise(uint64_t i)
{
    uint64_t z = i * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) * 0x1p-53;
}

// Parameter order: mu1, mu2, a, b, tau1, tau2. Before a step its term is exactly 0 (numpy gets
// there through inf * 0 = NaN -> 0), so the exponential is skipped there.
void stepModel(const double *p, const double *t, double *out, int n)
{
    const double mu1 = p[0], mu2 = p[1], a = p[2], b = p[3], tau1 = p[4], tau2 = p[5];
    for (int i = 0; i < n; ++i) {
        const double d1 = t[i] - mu1, d2 = t[i] - mu2;
        double t1 = 0, t2 = 0;
        if (!(d1 < 0)) {
            t1 = (std::exp((mu1 - t[i]) / tau1) - 1) * (d1 > 0 ? 1.0 : (d1 == 0 ? 0.5 : d1));
            if (std::isnan(t1))
                t1 = 0;
        }
        if (!(d2 < 0)) {
            t2 = (1 - std::exp((mu2 - t[i]) / tau2)) * (d2 > 0 ? 1.0 : (d2 == 0 ? 0.5 : d2));
            if (std::isnan(t2))
                t2 = 0;
        }
        out[i] = a * (t1 + t2) + b;
    }
}

struct Event {
    std::vector<double> y;
    double start[6];
};

std::vector<Event> events(int count, const std::vector<double> &t)
{
    std::vector<Event> ev(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        const int i1 = 80 + k % 17, i2 = i1 + 60 + k % 113;
        const double truth[6] = {i1 * kDt, i2 * kDt, 0.6 + 0.05 * (k % 9), 2.0 + 0.01 * (k % 5),
                                 2e-5,     3e-5};
        Event &e = ev[size_t(k)];
        e.y.resize(kSamples);
        stepModel(truth, t.data(), e.y.data(), kSamples);
        for (int i = 0; i < kSamples; ++i)
            e.y[size_t(i)] += 0.2 * (noise(uint64_t(k) * kSamples + uint64_t(i)) - 0.5);
        const double start[6] = {(i1 - 6) * kDt, (i2 + 5) * kDt, 0.5, 1.95, kDt, kDt};
        std::copy(start, start + 6, e.start);
    }
    return ev;
}

// The event fits' settings: six free parameters, NaN residuals passed on, tolerances 1e-7.
std::vector<double> fitAll(const std::vector<Event> &ev, const std::vector<double> &t)
{
    std::vector<double> fitted(ev.size() * 6);
    std::atomic<size_t> next{0};
    const auto worker = [&] {
        for (size_t k; (k = next.fetch_add(1)) < ev.size();) {
            const Event &e = ev[k];
            fit::Parameters p;
            const char *names[6] = {"mu1", "mu2", "a", "b", "tau1", "tau2"};
            for (int j = 0; j < 6; ++j)
                p.add(names[j], e.start[j]);
            std::vector<double> model(kSamples);
            const fit::Objective objective = [&](const fit::Parameters &q, std::span<double> out) {
                double v[6];
                for (size_t j = 0; j < 6; ++j)
                    v[j] = q[j].value();
                stepModel(v, t.data(), out.data(), kSamples);
                for (int i = 0; i < kSamples; ++i)
                    out[size_t(i)] -= e.y[size_t(i)];
            };
            fit::FitOptions o;
            o.xtol = o.ftol = 1e-7;
            o.maxNfev = 50000;
            const auto r =
                fit::Minimizer(objective, p, kSamples, fit::NanPolicy::Propagate).leastsq(o);
            for (size_t j = 0; j < 6; ++j)
                fitted[k * 6 + j] = r.params[j].value();
        }
    };
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i)
        pool.emplace_back(worker);
    for (auto &th : pool)
        th.join();
    return fitted;
}

// The one-minute load average: figures on a shared machine mean little without it.
double loadAverage()
{
    double l[1] = {0};
    return getloadavg(l, 1) == 1 ? l[0] : 0.0;
}

double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

const std::string kScalarScript = std::string(ORVANE_SOURCE_DIR) + "/bench/fit/reference_scalar.py";

// x then y of the reference's `n` points as reference_scalar.py makes them (read once), or
// nothing when the script cannot write them.
const std::vector<double> &referenceData(int n)
{
    return bench::referenceDoubles(kScalarScript, n, 2 * size_t(n));
}

// One Gaussian-peak fit of `n` points by one method through the model layer, against
// lmfit's.
void scalarJob(const std::string &method, int n, bool boxed = false)
{
    std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    const double s2pi = std::sqrt(2 * 3.141592653589793);
    const auto gauss = [&](double xi, double amp, double cen, double sig) {
        const double d = xi - cen;
        return amp / std::max(1e-15, s2pi * sig) *
               std::exp(-(d * d) / std::max(1e-15, 2 * sig * sig));
    };
    // the reference's own data (numpy's linspace, exp and sin differ from these in the last
    // bits at a few per cent of the points), so that both sides fit the same problem and take
    // the same path; the formula only where the script cannot write them
    const std::vector<double> &given = referenceData(n);
    const bool theirs = !given.empty();
    if (theirs) {
        std::copy(given.begin(), given.begin() + n, x.begin());
        std::copy(given.begin() + n, given.end(), y.begin());
    } else {
        for (int i = 0; i < n; ++i) {
            x[size_t(i)] = -5 + 10.0 * i / (n - 1);
            y[size_t(i)] =
                gauss(x[size_t(i)], 4.0, 0.7, 1.1) + 0.3 + 0.03 * std::sin(37.0 * x[size_t(i)]);
        }
    }
    fit::Parameters p;
    if (boxed) {
        p.add("amp", 3.0, true, 1, 6);
        p.add("cen", 0.5, true, -1, 1);
        p.add("sig", 1.0, true, 0.2, 3);
        p.add("c", 0.1, true, -1, 1);
    } else {
        p.add("amp", 3.0);
        p.add("cen", 0.5);
        p.add("sig", 1.0, true, 0.0);
        p.add("c", 0.1);
    }
    // through the model layer, as the fitting window fits: a peak plus a constant
    // as the fitting window's Gaussian: the shape (exponent and vector exp in one pass) by
    // the centre and width, times the scale
    fit::Model peak = fit::Model::scaled(
        "gaussian", {"amp", "cen", "sig"},
        [&](std::span<const double> xs, std::span<const double> q, std::span<double> out) {
            fit::gaussianInto(xs, q[1], std::max(1e-15, 2 * q[2] * q[2]), 1.0, out);
        },
        [&](std::span<const double> q) { return q[0] / std::max(1e-15, s2pi * q[2]); }, {1, 2});
    peak.setPointwise();
    const fit::Model model = peak + fit::Model::constant("constant", "c");
    fit::ModelFitOptions options;
    options.method = method;
    int nfev = 0;
    // medians of repeats on both sides (fewer of the global methods' long runs), of the wall
    // time and of the fitting thread's CPU time, which waits for no other process
    const int repeats = boxed ? 5 : 15;
    std::vector<double> wall, cpu;
    for (int i = 0; i < repeats; ++i) {
        const double c0 = threadSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        nfev = model.fit(y, p, x, options).nfev;
        wall.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        cpu.push_back(threadSeconds() - c0);
    }
    const double loadBefore = loadAverage();
    const std::string args = method + " " + std::to_string(n) + " " +
                             std::to_string(boxed ? 3 : 7) + (boxed ? " boxed" : "");
    const auto ref = bench::referenceSeconds(kScalarScript, method, args);
    const auto refCpu = bench::referenceSeconds(kScalarScript, method + "_cpu", args);
    std::string extra = std::to_string(n) + " points" + (theirs ? "" : " (not the reference's)") +
                        ", " + std::to_string(nfev) + " evaluations";
    char buf[96];
    if (refCpu) {
        std::snprintf(buf, sizeof buf, ", thread CPU ratio %.3g", *refCpu / median(cpu));
        extra += buf;
    }
    std::snprintf(buf, sizeof buf, ", %s, load %.1f", fit::mathPath(),
                  (loadBefore + loadAverage()) / 2);
    bench::report(method, median(wall), ref, extra + buf);
}

} // namespace

int main(int argc, char **argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    // which clone of the kernels runs, beside what the processor offers
    std::printf("kernels: %s (cpu:%s%s%s)\n", fit::mathPath(),
                __builtin_cpu_supports("avx512f") ? " avx512f" : "",
                __builtin_cpu_supports("avx2") ? " avx2" : "",
                __builtin_cpu_supports("fma") ? " fma" : "");
    // further arguments name the scalar jobs to run (all when none)
    const std::vector<std::string> only(argv + std::min(argc, 2), argv + argc);
    const auto want = [&](const std::string &m) {
        return only.empty() || std::find(only.begin(), only.end(), m) != only.end();
    };
    if (count > 0) {
        std::vector<double> t(kSamples);
        for (int i = 0; i < kSamples; ++i)
            t[size_t(i)] = i * kDt;
        const auto ev = events(count, t);

        std::vector<double> fitted;
        const double ours = bench::timeMedian([&] { fitted = fitAll(ev, t); }, 5);

        const std::string out = "/tmp/orvane_bench_fit_" + std::to_string(::getpid()) + ".f64";
        const std::string args = std::to_string(count) + " " + out;
        const auto ref = bench::referenceSeconds(kScript, "step_fits", args);

        std::string extra = std::to_string(count) + " fits on " +
                            std::to_string(std::max(1u, std::thread::hardware_concurrency())) +
                            " threads";
        std::ifstream in(out, std::ios::binary);
        std::vector<double> theirs(fitted.size());
        if (in.read(reinterpret_cast<char *>(theirs.data()), std::streamsize(theirs.size() * 8))) {
            double worst = 0;
            for (size_t i = 0; i < fitted.size(); ++i)
                worst = std::max(worst, std::fabs(fitted[i] - theirs[i]) /
                                            std::max(std::fabs(theirs[i]), 1e-300));
            char buf[64];
            std::snprintf(buf, sizeof buf, ", largest relative difference %.2g", worst);
            extra += buf;
        }
        if (std::getenv("ORVANE_BENCH_KEEP")) {
            std::ofstream keep(std::getenv("ORVANE_BENCH_KEEP"), std::ios::binary);
            keep.write(reinterpret_cast<const char *>(fitted.data()),
                       std::streamsize(fitted.size() * 8));
        }
        std::remove(out.c_str());
        bench::report("step_fits", ours, ref, extra);
    }
    for (const char *method : {"leastsq", "least_squares", "nelder", "bfgs", "cg", "lbfgsb",
                               "powell", "cobyla", "tnc", "slsqp", "trust-constr", "basinhopping"})
        if (want(method))
            scalarJob(method, 10000);
    // the global methods that need finite bounds (brute's 20^4 grid would take minutes in
    // lmfit; emcee has no reference here)
    for (const char *method : {"differential_evolution", "dual_annealing", "ampgo", "shgo"})
        if (want(method))
            scalarJob(method, 10000, true);
    return 0;
}
