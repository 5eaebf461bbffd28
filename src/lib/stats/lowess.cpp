#include "lib/stats/lowess.h"

#include "lib/numpy/argsort.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <utility>

namespace orvane::stats {

namespace {

using Index = std::ptrdiff_t;

// numpy's float order for sorting: NaN after everything.
inline bool npLess(double a, double b)
{
    return a < b || (b != b && a == a);
}

// numpy's argsort, so that equal x values come out in numpy's order: which of several points
// at one x fall inside a neighbourhood, and which y a failed fit keeps, depend on it.
std::vector<Index> argsort(const std::vector<double> &v)
{
    std::vector<Index> order(v.size());
    std::iota(order.begin(), order.end(), Index(0));
    const double *x = v.data();
    numpy::aquicksort(order.data(), Index(order.size()),
                      [x](Index a, Index b) { return npLess(x[a], x[b]); });
    return order;
}

// np.median: NaN when any value is NaN, the mean of the two middle values for an even count.
double npMedian(std::vector<double> v)
{
    for (double t : v)
        if (std::isnan(t))
            return t;
    const size_t n = v.size();
    const size_t hi = n / 2;
    std::nth_element(v.begin(), v.begin() + Index(hi), v.end());
    const double upper = v[hi];
    if (n % 2 == 1)
        return upper;
    const double lower = *std::max_element(v.begin(), v.begin() + Index(hi));
    return (lower + upper) / 2.0;
}

// Where regressions run and how the points between them are filled: it depends on the x
// values and delta only, so one walk serves every robustness iteration and the fits can run
// in any order.
struct Plan {
    std::vector<Index> fit;    // points with a regression, ascending
    std::vector<Index> left;   // first point of each one's neighbourhood
    std::vector<Index> prev;   // last point filled before it (-1 at the start)
    std::vector<Index> tieEnd; // last point at the same x, which copies its value
};

Plan walk(const std::vector<double> &x, Index k, double delta)
{
    Plan plan;
    const Index n = Index(x.size());
    Index i = 0, last = -1, leftEnd = 0, rightEnd = k;
    for (;;) {
        const double xval = x[size_t(i)];
        while (rightEnd < n && xval > (x[size_t(leftEnd)] + x[size_t(rightEnd)]) / 2.0) {
            ++leftEnd;
            ++rightEnd;
        }
        plan.fit.push_back(i);
        plan.left.push_back(leftEnd);
        plan.prev.push_back(last);
        // Skip ahead to the last point within delta, letting equal x values share this fit;
        // the loop variable keeps its last value when the loop runs out, as in statsmodels.
        last = i;
        Index j = last;
        const double cutpoint = x[size_t(last)] + delta;
        for (Index t = last + 1; t < n; ++t) {
            j = t;
            if (x[size_t(t)] > cutpoint)
                break;
            if (x[size_t(t)] == x[size_t(last)])
                last = t;
        }
        plan.tieEnd.push_back(last);
        i = std::max(j - 1, last + 1);
        if (last >= n - 1)
            break;
    }
    return plan;
}

// Four local regressions at once, one per lane of a vector: every lane does exactly the
// scalar arithmetic of the original in the same order, so each value is bit-identical to a
// one-at-a-time fit, while the four running sums hide each other's latency. Every function
// passing these vectors lives in this file and is built for both targets, so the ABI note
// about AVX vectors does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
using V4 = double __attribute__((vector_size(4 * sizeof(double)), aligned(32)));
using V4i = long long __attribute__((vector_size(4 * sizeof(long long)), aligned(32)));
constexpr int kLanes = 4;

// Built for AVX2 and for plain x86-64, chosen when the program starts; neither contracts
// a multiply and an add, so both give the same values.
#define ORVANE_LANES_TARGETS __attribute__((target_clones("avx2", "default")))

// numpy's pairwise summation, over its 8192-element buffers as np.sum runs it.
ORVANE_LANES_TARGETS void pairwiseSum(const V4 *a, Index n, V4 *sum)
{
    if (n < 8) {
        V4 res = {0.0, 0.0, 0.0, 0.0};
        for (Index i = 0; i < n; ++i)
            res += a[i];
        *sum = res;
        return;
    }
    if (n <= 128) {
        V4 r[8];
        for (int j = 0; j < 8; ++j)
            r[j] = a[j];
        Index i = 8;
        for (; i < n - (n % 8); i += 8)
            for (int j = 0; j < 8; ++j)
                r[j] += a[i + j];
        V4 res = ((r[0] + r[1]) + (r[2] + r[3])) + ((r[4] + r[5]) + (r[6] + r[7]));
        for (; i < n; ++i)
            res += a[i];
        *sum = res;
        return;
    }
    Index n2 = n / 2;
    n2 -= n2 % 8;
    V4 lo, hi;
    pairwiseSum(a, n2, &lo);
    pairwiseSum(a + n2, n - n2, &hi);
    *sum = lo + hi;
}

ORVANE_LANES_TARGETS void npSum(const V4 *a, Index n, V4 *sum)
{
    constexpr Index kBuffer = 8192;
    V4 res, part;
    pairwiseSum(a, std::min(n, kBuffer), &res);
    for (Index b = kBuffer; b < n; b += kBuffer) {
        pairwiseSum(a + b, std::min(kBuffer, n - b), &part);
        res += part;
    }
    *sum = res;
}

// The four neighbourhoods side by side, 32-byte aligned for the AVX2 build.
struct Lanes {
    explicit Lanes(Index k) : store(size_t(k) * 3 * kLanes + kLanes)
    {
        const auto at = (reinterpret_cast<uintptr_t>(store.data()) + 31) & ~uintptr_t(31);
        x = reinterpret_cast<V4 *>(at);
        y = x + k;
        w = y + k;
    }
    std::vector<double> store;
    V4 *x, *y, *w;
};

// Regressions at x[point[p]] over [left[p], left[p] + k) for the four lanes p.
ORVANE_LANES_TARGETS void fitLanes(const double *x, const double *y, const double *rw,
                                   const Index *point, const Index *left, Index k, Lanes &s,
                                   double *out)
{
    V4 xval, radius;
    for (int p = 0; p < kLanes; ++p) {
        xval[p] = x[point[p]];
        radius[p] = std::fmax(xval[p] - x[left[p]], x[left[p] + k - 1] - xval[p]);
    }
    // Neighbourhoods that start one point apart are read straight from the arrays with
    // unaligned loads; any other four are copied side by side first.
    bool shifted = true;
    for (int p = 1; p < kLanes; ++p)
        shifted = shifted && left[p] == left[0] + p;
    V4 *W = s.w;
    const auto fit = [&](auto X, auto Y, auto RW) __attribute__((always_inline))
    {
        V4i nonzero = {0, 0, 0, 0};
        const V4 tiny = {1e-12, 1e-12, 1e-12, 1e-12};
        for (Index j = 0; j < k; ++j) {
            V4 d = X(j) - xval;
            d = d < 0 ? -d : d;
            d /= radius;
            d = 1.0 - d * d * d;
            W[j] = d * d * d * RW(j);
            nonzero -= W[j] > tiny;
        }
        V4 sum;
        npSum(W, k, &sum);
        for (Index j = 0; j < k; ++j)
            W[j] /= sum;
        V4 mean = {0.0, 0.0, 0.0, 0.0};
        for (Index j = 0; j < k; ++j)
            mean += W[j] * X(j);
        V4 sq = {0.0, 0.0, 0.0, 0.0};
        for (Index j = 0; j < k; ++j) {
            const V4 dx = X(j) - mean;
            sq += W[j] * (dx * dx);
        }
        for (int p = 0; p < kLanes; ++p)
            sq[p] = std::fmax(sq[p], 1e-12);
        const V4 offset = xval - mean;
        V4 acc = {0.0, 0.0, 0.0, 0.0};
        for (Index j = 0; j < k; ++j) {
            const V4 q = W[j] * (1.0 + offset * (X(j) - mean) / sq);
            acc += q * Y(j);
        }
        // Fewer than two points with weight give no line: the point keeps its own value.
        for (int p = 0; p < kLanes; ++p)
            out[p] = nonzero[p] < 2 ? y[point[p]] : acc[p];
    };
    if (shifted) {
        const auto at = [&](const double *a) {
            return [a = a + left[0]](Index j) __attribute__((always_inline))
            {
                V4 v;
                std::memcpy(&v, a + j, sizeof v);
                return v;
            };
        };
        fit(at(x), at(y), at(rw));
        return;
    }
    V4 *X = s.x, *Y = s.y;
    for (Index j = 0; j < k; ++j)
        for (int p = 0; p < kLanes; ++p) {
            X[j][p] = x[left[p] + j];
            Y[j][p] = y[left[p] + j];
            W[j][p] = rw[left[p] + j];
        }
    const auto from = [](const V4 *a) {
        return [a](Index j) __attribute__((always_inline))
        {
            return a[j];
        };
    };
    fit(from(X), from(Y), from(W));
}

// Calls job(begin, end) over consecutive chunks of [0, n) on up to one thread per core;
// the first exception is rethrown after all chunks end.
template <class Job> void splitOverCores(size_t n, size_t chunks, const Job &job)
{
    chunks = std::max<size_t>(1, std::min(chunks, n));
    if (chunks == 1) {
        job(size_t(0), n);
        return;
    }
    parallel::run(
        chunks, [&](size_t t) { job(n * t / chunks, n * (t + 1) / chunks); }, chunks);
}

// The smooth of ascending x: statsmodels' _lowess with xvals = x.
std::vector<double> smoothSorted(const std::vector<double> &x, const std::vector<double> &y,
                                 double frac, int it, double delta)
{
    const Index n = Index(x.size());
    auto k = Index(frac * double(n) + 1e-10);
    k = std::min(std::max<Index>(k, 2), n);
    const Plan plan = walk(x, k, delta);
    const size_t fits = plan.fit.size();
    // A chunk per core once the regressions outweigh starting a thread many times over.
    const size_t cores = parallel::threadCount();
    const double work = double(fits) * double(k);
    // Each chunk holds three vectors of k lanes; keep them within about 512 MiB together.
    const size_t byMemory = std::max<size_t>(1, (size_t(512) << 20) / (3 * sizeof(V4) * size_t(k)));
    const size_t chunks = std::min({cores, size_t(work / 2e5) + 1, byMemory});

    std::vector<double> rw(size_t(n), 1.0), yfit(size_t(n), 0.0), fitted(fits);
    for (int iter = 0; iter <= it; ++iter) {
        splitOverCores(fits, chunks, [&](size_t b, size_t e) {
            Lanes lanes(k);
            for (size_t f = b; f < e; f += kLanes) {
                // A short last group repeats its final point in the spare lanes.
                Index point[kLanes], left[kLanes];
                double out[kLanes];
                for (size_t p = 0; p < size_t(kLanes); ++p) {
                    const size_t g = std::min(f + p, e - 1);
                    point[p] = plan.fit[g];
                    left[p] = plan.left[g];
                }
                fitLanes(x.data(), y.data(), rw.data(), point, left, k, lanes, out);
                for (size_t p = 0; p < size_t(kLanes) && f + p < e; ++p)
                    fitted[f + p] = out[p];
            }
        });
        for (size_t f = 0; f < fits; ++f) {
            const Index i = plan.fit[f], last = plan.prev[f];
            yfit[size_t(i)] = fitted[f];
            if (last < i - 1) {
                const double denom = x[size_t(i)] - x[size_t(last)];
                for (Index j = last + 1; j < i; ++j) {
                    const double a = (x[size_t(j)] - x[size_t(last)]) / denom;
                    yfit[size_t(j)] = a * yfit[size_t(i)] + (1.0 - a) * yfit[size_t(last)];
                }
            }
            for (Index j = i + 1; j <= plan.tieEnd[f]; ++j)
                yfit[size_t(j)] = yfit[size_t(i)];
        }
        if (iter == it)
            break;
        std::vector<double> r(static_cast<size_t>(n));
        for (size_t j = 0; j < size_t(n); ++j)
            r[j] = std::fabs(y[j] - yfit[j]);
        const double median = npMedian(r);
        if (median == 0) {
            for (double &t : r)
                t = double(t > 0);
        } else {
            const double scale = 6.0 * median;
            for (double &t : r)
                t /= scale;
        }
        for (size_t j = 0; j < size_t(n); ++j) {
            const double t = r[j] > 1 ? 1.0 : r[j];
            const double b = 1.0 - t * t;
            rw[j] = b * b;
        }
    }
    return yfit;
}

} // namespace

LowessResult lowess(std::span<const double> endog, std::span<const double> exog,
                    const LowessOptions &options)
{
    if (endog.size() != exog.size())
        throw std::invalid_argument("exog and endog must have same length");
    if (!(options.frac >= 0 && options.frac <= 1))
        throw std::invalid_argument("Lowess `frac` must be in the range [0,1]!");
    if (options.it < 0)
        throw std::invalid_argument("Lowess `it` must not be negative");
    if (std::isnan(options.delta))
        throw std::invalid_argument("Lowess `delta` must be a number");

    const size_t total = endog.size();
    std::vector<char> valid(total, 1);
    bool allValid = true;
    if (options.missing == Missing::Drop) {
        for (size_t i = 0; i < total; ++i) {
            valid[i] = std::isfinite(exog[i]) && std::isfinite(endog[i]);
            allValid = allValid && valid[i];
        }
    }
    std::vector<double> x, y;
    x.reserve(total);
    y.reserve(total);
    for (size_t i = 0; i < total; ++i) {
        if (valid[i]) {
            x.push_back(exog[i]);
            y.push_back(endog[i]);
        }
    }
    if (x.empty())
        throw std::invalid_argument(total == 0 ? "Lowess needs at least one point"
                                               : "Lowess: no point with finite x and y");
    std::vector<Index> order;
    if (!options.isSorted) {
        order = argsort(x);
        std::vector<double> xs(x.size()), ys(y.size());
        for (size_t j = 0; j < order.size(); ++j) {
            xs[j] = x[size_t(order[j])];
            ys[j] = y[size_t(order[j])];
        }
        x = std::move(xs);
        y = std::move(ys);
    }
    std::vector<double> fit = smoothSorted(x, y, options.frac, options.it, options.delta);

    LowessResult result;
    if (options.returnSorted) {
        result.x = std::move(x);
        result.fitted = std::move(fit);
        return result;
    }
    if (!options.isSorted) {
        std::vector<double> back(fit.size());
        for (size_t j = 0; j < order.size(); ++j)
            back[size_t(order[j])] = fit[j];
        fit = std::move(back);
    }
    if (!allValid) {
        std::vector<double> full(total, std::nan(""));
        for (size_t i = 0, j = 0; i < total; ++i)
            if (valid[i])
                full[i] = fit[j++];
        fit = std::move(full);
    }
    result.fitted = std::move(fit);
    return result;
}

} // namespace orvane::stats
