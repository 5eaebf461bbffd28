/*
 * Chooses histogram bin edges as numpy does and counts values into them. histogramBinEdges()
 * settles the range, then turns a count or a named rule into evenly spaced edges; the rules yield
 * a bin width, with 0 meaning a single bin. histogramCounts() counts parts of the data through
 * addToHistogram(), adds the parts up and lets histogramValues() make them doubles or densities.
 * The "stone" rule runs that same counting for each bin count it tries.
 */
#include "lib/plot/histogram.h"

#include "lib/parallel/pool.h"
#include "lib/plot/check_p.h"
#include "lib/plot/pymath_p.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace orvane::plot {

namespace {

double mean(const std::vector<double> &a)
{
    double s = 0;
    for (double v : a)
        s += v;
    return s / double(a.size());
}

// Divides by n and not n - 1, as numpy's std does by default; the rules below depend on that.
double stddev(const std::vector<double> &a)
{
    const double m = mean(a);
    double s = 0;
    for (double v : a)
        s += (v - m) * (v - m);
    return std::sqrt(s / double(a.size()));
}

// numpy.percentile with linear interpolation.
double percentile(std::vector<double> a, double q)
{
    std::sort(a.begin(), a.end());
    // Needs at least one value. Four values at q = 75 give pos 2.25, a quarter of the way from
    // a[2] to a[3]; at q = 100 `hi` is held on the last value.
    const double pos = q / 100.0 * double(a.size() - 1);
    const size_t lo = size_t(std::floor(pos));
    const size_t hi = std::min(lo + 1, a.size() - 1);
    const double frac = pos - double(lo);
    return a[lo] + (a[hi] - a[lo]) * frac;
}

double ptp(const std::vector<double> &a)
{
    // Both iterators are dereferenced, so the data must not be empty.
    const auto [lo, hi] = std::minmax_element(a.begin(), a.end());
    return *hi - *lo;
}

double binWidth(const std::string &rule, const std::vector<double> &x)
{
    // Every rule returns a width, not a count. For "sturges", 64 values spread over 14 give 14 /
    // (6 + 1) = 2, hence 7 bins if the edges span the same 14.
    const double n = double(x.size());
    if (rule == "sqrt")
        return ptp(x) / std::sqrt(n);
    if (rule == "sturges")
        return ptp(x) / (std::log2(n) + 1.0);
    if (rule == "rice")
        return ptp(x) / (2.0 * std::pow(n, 1.0 / 3.0));
    if (rule == "scott")
        return std::pow(24.0 * std::pow(M_PI, 0.5) / n, 1.0 / 3.0) * stddev(x);
    if (rule == "fd") {
        const double iqr = percentile(x, 75) - percentile(x, 25);
        return 2.0 * iqr * std::pow(n, -1.0 / 3.0);
    }
    if (rule == "doane") {
        // With two values sg1 would be 0 and the division by it below meaningless; a sigma of 0
        // would spoil the skewness likewise. Both cases return 0, one bin.
        if (x.size() > 2) {
            const double sg1 = std::sqrt(6.0 * (n - 2) / ((n + 1.0) * (n + 3)));
            const double sigma = stddev(x);
            if (sigma > 0.0) {
                const double m = mean(x);
                double g1 = 0;
                for (double v : x)
                    g1 += std::pow((v - m) / sigma, 3);
                g1 /= n;
                return ptp(x) / (1.0 + std::log2(n) + std::log2(1.0 + std::fabs(g1) / sg1));
            }
        }
        return 0.0;
    }
    if (rule == "auto") {
        const double fd = binWidth("fd", x), sturges = binWidth("sturges", x);
        // The quartiles can coincide in data that still spreads: 0, six 5s and 9 give an fd of 0,
        // and the sturges width 9 / 4 = 2.25 is used instead of falling to one bin.
        return fd ? std::min(fd, sturges) : sturges;
    }
    throw std::invalid_argument(rule + " is not a valid estimator for `bins`");
}

// numpy's "stone" rule: the bin count from 1 to max(100, sqrt(n)) that minimises the
// leave-one-out estimate of the integrated squared error (the first on ties).
double stoneWidth(const std::vector<double> &x, double first, double last)
{
    const size_t n = x.size();
    const double range = ptp(x);
    if (n <= 1 || range == 0)
        return 0.0;
    // Stays at 100 up to 10000 values; 40000 values raise it to 200. Every candidate counts all
    // the data again, so this bounds the cost.
    const int64_t upper = std::max<int64_t>(100, int64_t(std::sqrt(double(n))));
    int64_t best = 1;
    double bestJ = HUGE_VAL;
    for (int64_t nb = 1; nb <= upper; ++nb) {
        const std::vector<double> counts =
            histogramCounts(x, pymath::linspace(first, last, size_t(nb + 1)));
        double dot = 0;
        for (double c : counts)
            dot += (c / double(n)) * (c / double(n));
        // For the values 0 and 1, one bin has dot 1 and j = (2 - 3) / 1 = -1; two bins have dot
        // 0.5 and j = 0.5 / 0.5 = 1, so one bin wins.
        const double j = (2 - double(n + 1) * dot) / (range / double(nb));
        if (j < bestJ) {
            bestJ = j;
            best = nb;
        }
    }
    return range / double(best);
}

} // namespace

std::vector<double> histogramBinEdges(const std::vector<double> &x, const std::string &bins,
                                      std::optional<std::pair<double, double>> range)
{
    double first, last;
    if (range) {
        first = range->first;
        last = range->second;
        if (first > last)
            throw std::invalid_argument("max must be larger than min in range parameter.");
        // A NaN end gets past the comparison above and is caught here.
        if (!std::isfinite(first) || !std::isfinite(last))
            throw std::invalid_argument("supplied range of [" + std::to_string(first) + ", " +
                                        std::to_string(last) + "] is not finite");
    } else if (x.empty()) {
        first = 0;
        last = 1;
    } else {
        const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
        first = *lo;
        last = *hi;
        if (!std::isfinite(first) || !std::isfinite(last))
            throw std::invalid_argument("autodetected range of [" + std::to_string(first) + ", " +
                                        std::to_string(last) + "] is not finite");
    }
    // A range of no width is opened by half a unit each way, so data that are all 3 get edges over
    // 2.5..3.5.
    if (first == last) {
        first -= 0.5;
        last += 0.5;
    }
    int64_t n;
    // A string of digits alone is a bin count; anything else, a sign included, is taken as a
    // rule's name.
    const bool numeric = !bins.empty() && std::all_of(bins.begin(), bins.end(),
                                                      [](char c) { return c >= '0' && c <= '9'; });
    if (numeric) {
        n = std::stoll(bins);
        if (n < 1)
            throw std::invalid_argument("`bins` must be positive, when an integer");
    } else {
        // Only values inside the range shape the automatic width, so outliers cut off by `range`
        // do not affect it.
        std::vector<double> kept;
        for (double v : x)
            if (v >= first && v <= last)
                kept.push_back(v);
        if (kept.empty()) {
            n = 1;
        } else {
            const double width =
                bins == "stone" ? stoneWidth(kept, first, last) : binWidth(bins, kept);
            // Rounds up so that bins are no wider than the rule asks: a range of 10 at width 3
            // gives 4 bins of 2.5.
            n = width ? int64_t(std::ceil((last - first) / width)) : 1;
        }
    }
    // Checked for given counts and rules alike, before the n + 1 edges are allocated.
    if (n > 100000000)
        throw std::invalid_argument("the bin rule asks for " + std::to_string(n) +
                                    " bins; give a bin count or a range");
    return pymath::linspace(first, last, size_t(n + 1));
}

std::vector<double> histogramCounts(const std::vector<double> &x, const std::vector<double> &edges,
                                    bool density)
{
    // The explicit span selects the other overload; passing `x` itself would call this one again.
    return histogramCounts(std::span<const double>(x), edges, density);
}

void addToHistogram(std::span<const double> x, const std::vector<double> &edges, uint64_t *bins)
{
    // Needs two or more ascending edges and room for one count fewer in `bins`. Counts are added
    // to what is there, so the caller zeroes them first or carries on from earlier data.
    const size_t nb = edges.size() - 1;
    const double first = edges.front(), last = edges.back();
    // A guess from even spacing, then walked to the bin whose edges hold the value: the bin a
    // search over the edges finds, in about one step where edges are even (numpy's way too).
    const double perBin = double(nb) / (last - first);
    // Edges that all coincide make perBin infinite; the walk then starts from bin 0.
    const bool guess = std::isfinite(perBin) && perBin > 0;
    for (const double v : x) {
        // Written as a negation so that NaN, which fails both comparisons, is skipped along with
        // values out of range.
        if (!(v >= first && v <= last))
            continue;
        // For edges 0, 3, 4 the value 2.5 is guessed in bin 1 and walked down to bin 0. The cap
        // keeps a value on the last edge, which would come out as nb, in the last bin.
        size_t i = guess ? size_t(std::min((v - first) * perBin, double(nb - 1))) : 0;
        while (i > 0 && v < edges[i])
            --i;
        while (i + 1 < nb && v >= edges[i + 1])
            ++i; // the last bin includes its right edge
        ++bins[i];
    }
}

std::vector<double> histogramValues(std::span<const uint64_t> bins,
                                    const std::vector<double> &edges, bool density)
{
    const size_t nb = bins.size();
    std::vector<double> counts(nb, 0.0);
    for (size_t i = 0; i < nb; ++i)
        counts[i] = double(bins[i]);
    if (density) {
        double total = 0;
        for (double c : counts)
            total += c;
        // Makes the bars' areas sum to 1: counts 2 and 6 in bins 1 and 3 wide both become 0.25.
        // With nothing counted, 0 / 0 leaves NaN in the bins.
        for (size_t i = 0; i < nb; ++i)
            counts[i] = counts[i] / total / (edges[i + 1] - edges[i]);
    }
    return counts;
}

std::vector<double> histogramCounts(std::span<const double> x, const std::vector<double> &edges,
                                    bool density)
{
    if (edges.size() < 2)
        throw std::invalid_argument("`bins` must have at least two edges");
    const size_t nb = edges.size() - 1;
    // Whole counts add up alike in any order, so large data is counted in parts on the pool,
    // each with bins of its own while those stay small.
    constexpr size_t kPartFrom = size_t(1) << 16, kMostPartBins = size_t(1) << 16;
    // 200000 values make 3 parts, and there are never more than 16. Above 65536 bins one part does
    // all, as a set of bins for each part would cost more memory and adding up.
    const size_t parts =
        nb > kMostPartBins ? 1 : std::min<size_t>(16, std::max<size_t>(1, x.size() / kPartFrom));
    std::vector<std::vector<uint64_t>> partCounts(parts, std::vector<uint64_t>(nb, 0));
    // Each part writes only to its own vector, so the counting needs no lock; the sums below need
    // every part finished.
    parallel::forParts(x.size(), parts, [&](size_t begin, size_t end, size_t part) {
        addToHistogram(x.subspan(begin, end - begin), edges, partCounts[part].data());
    });
    std::vector<uint64_t> total(nb, 0);
    for (size_t i = 0; i < nb; ++i)
        for (const std::vector<uint64_t> &p : partCounts)
            total[i] += p[i];
    return histogramValues(total, edges, density);
}

} // namespace orvane::plot
