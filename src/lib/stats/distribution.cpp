/*
 * Turns columns of numbers into what a distribution plot draws: bin edges and heights, density
 * curves and cumulative steps. displotStats ties the rest together: it checks the options, splits
 * the rows by facet and hue, and fills a DisplotGroup per part through the histogram, density or
 * ECDF functions. With a histogram the density curves are computed first, and the bar loop then
 * finds the same group again to scale its curve to the bars. Stacking and dodging come last,
 * because they rewrite the finished heights, curves and edges in place.
 */
#include "lib/stats/distribution.h"

#include "lib/parallel/pool.h"
#include "lib/stats/gaussiankde.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <numeric>
#include <sstream>
#include <stdexcept>

namespace orvane::stats {

namespace {

// numpy.percentile's linear rule on values sorted at least at its ranks.
double percentileSorted(const std::vector<double> &s, double q)
{
    // The position is fractional: 4 values at q = 75 give 2.25, so the result lies a quarter of
    // the way from s[2] to s[3].
    const double pos = q / 100.0 * double(s.size() - 1);
    const auto [lo, hi] = percentileRanks(s.size(), q);
    const double frac = pos - double(lo);
    return s[lo] + (s[hi] - s[lo]) * frac;
}

// nth_element puts the middle rank's value in place, with nothing larger before it and nothing
// smaller after it, so the other ranks can be settled within their own side. The ranks must be
// ascending and distinct: a second copy of the middle one would fall outside the part searched for
// it.
void selectBetween(std::vector<double> &v, size_t from, size_t to, const size_t *r0,
                   const size_t *r1)
{
    // Ranks [r0, r1) all fall in [from, to); the middle one splits both.
    if (r0 == r1 || to - from < 2)
        return;
    const size_t *mid = r0 + (r1 - r0) / 2;
    const auto begin = v.begin();
    std::nth_element(begin + std::ptrdiff_t(from), begin + std::ptrdiff_t(*mid),
                     begin + std::ptrdiff_t(to));
    selectBetween(v, from, *mid, r0, mid);
    selectBetween(v, *mid + 1, to, mid + 1, r1);
}

// The bin width of a numpy rule; 0 lets the caller fall back to one bin.
double ruleWidth(const std::string &rule, const std::vector<double> &s)
{
    const double n = double(s.size());
    const double ptp = s.back() - s.front();
    const auto sturges = [&] { return ptp / (std::log2(n) + 1.0); };
    const auto fd = [&] {
        const double iqr = percentileSorted(s, 75) - percentileSorted(s, 25);
        return 2.0 * iqr * std::pow(n, -1.0 / 3.0);
    };
    if (rule == "sturges")
        return sturges();
    if (rule == "fd")
        return fd();
    if (rule == "sqrt")
        return ptp / std::sqrt(n);
    if (rule == "rice")
        return ptp / (2.0 * std::pow(n, 1.0 / 3.0));
    if (rule == "scott") {
        const double mean = std::accumulate(s.begin(), s.end(), 0.0) / n;
        double ss = 0;
        for (double v : s)
            ss += (v - mean) * (v - mean);
        return std::pow(24.0 * std::sqrt(M_PI) / n, 1.0 / 3.0) * std::sqrt(ss / n);
    }
    if (rule == "auto") {
        const double f = fd(), st = sturges();
        // The interquartile range is 0 when the middle half of the data is one repeated value; the
        // Sturges width then stands in, so that "auto" still gives several bins.
        return f > 0 ? std::min(f, st) : st;
    }
    throw std::invalid_argument("bins: unknown rule \"" + rule + "\"");
}

// The whole text must be a number: "12" is a count, while "12a", an empty text or a number too
// large for long is not and goes on to be read as a rule name. "-3" does parse, and histBinEdges
// turns it down as below 1.
bool parseCount(const std::string &text, long &out)
{
    const char *end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

// seaborn's stacking: within each facet, groups cumulate from the last hue level up, and
// "fill" divides each position by the facet's total.
void resolveMultiple(std::vector<DisplotGroup> &groups, const std::string &multiple, bool curves)
{
    // Expects the groups of a facet in ascending hue order, since the stacking goes by position in
    // the vector. "layer" and "dodge" change nothing here.
    if (multiple != "stack" && multiple != "fill")
        return;
    std::map<int, std::vector<size_t>> byFacet;
    for (size_t i = 0; i < groups.size(); ++i)
        byFacet[groups[i].facet].push_back(i);
    for (auto &[facet, idx] : byFacet) {
        (void)facet;
        auto top = [&](size_t g) -> std::vector<double> & {
            return curves ? groups[g].curveY : groups[g].heights;
        };
        auto base = [&](size_t g) -> std::vector<double> & {
            return curves ? groups[g].curveBase : groups[g].baselines;
        };
        const size_t n = top(idx.front()).size();
        // The totals are summed before the loop below overwrites the tops with running sums;
        // "fill" needs the original ones.
        std::vector<double> running(n, 0.0), total(n, 0.0);
        for (size_t g : idx) {
            if (top(g).size() != n)
                throw std::invalid_argument("multiple: stacked groups need one grid");
            for (size_t k = 0; k < n; ++k)
                total[k] += top(g)[k];
        }
        for (auto it = idx.rbegin(); it != idx.rend(); ++it) {
            std::vector<double> &t = top(*it);
            std::vector<double> &b = base(*it);
            // The base is the sum of the levels already stacked, copied before this group is
            // added. With heights 2 and 5 in one bin, the last group spans 0 to 5 and the first 5
            // to 7; "fill" then divides by 7.
            b = running;
            for (size_t k = 0; k < n; ++k) {
                running[k] += t[k];
                t[k] = running[k];
            }
        }
        if (multiple == "fill")
            for (size_t g : idx)
                for (size_t k = 0; k < n; ++k) {
                    top(g)[k] /= total[k];
                    base(g)[k] /= total[k];
                }
    }
}

} // namespace

std::pair<size_t, size_t> percentileRanks(size_t n, double q)
{
    // n must be at least 1, as n - 1 is unsigned. The upper rank is held at the last value: for n
    // = 5 and q = 100 both ranks are 4.
    const size_t lo = size_t(std::floor(q / 100.0 * double(n - 1)));
    return {lo, std::min(lo + 1, n - 1)};
}

double percentileBetween(double a, double b, size_t n, double q)
{
    const double frac = q / 100.0 * double(n - 1) - double(percentileRanks(n, q).first);
    // Interpolates from the nearer end, as numpy does, so the rounding matches its results. For a
    // = 10, b = 20, n = 4 and q = 75 the fraction is 0.25 and the result 12.5.
    return frac >= 0.5 ? b - (b - a) * (1 - frac) : a + (b - a) * frac;
}

// Afterwards only the requested ranks are sure to hold their sorted values. Ranks past the end are
// dropped, and the sort and unique give selectBetween the distinct ascending ranks it relies on.
void selectRanks(std::vector<double> &v, std::vector<size_t> ranks)
{
    std::erase_if(ranks, [&](size_t r) { return r >= v.size(); });
    std::sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    selectBetween(v, 0, v.size(), ranks.data(), ranks.data() + ranks.size());
}

std::vector<double> histBinEdges(std::span<const double> x, const std::string &bins)
{
    std::vector<double> s = finiteValues(x);
    if (s.empty())
        throw std::invalid_argument("bins: the data has no finite value");
    long count = 0;
    const bool counted = parseCount(bins, count);
    if (counted || bins == "auto" || bins == "fd" || bins == "sturges" || bins == "sqrt" ||
        bins == "rice") {
        // These read the ends and the quartiles only; "scott" sums in sorted order.
        const size_t n = s.size();
        // Ranks 0 and n - 1 are asked for along with the quartiles because s.front() and s.back()
        // are read below as minimum and maximum.
        const auto [a, b] = percentileRanks(n, 25);
        const auto [c, d] = percentileRanks(n, 75);
        selectRanks(s, {0, n - 1, a, b, c, d});
    } else {
        // Unknown rule names take this branch too and are refused later, in ruleWidth.
        std::sort(s.begin(), s.end());
    }
    double first = s.front(), last = s.back();
    // Data of one repeated value gets a range of width 1 around it: all 3s give edges from 2.5 to
    // 3.5.
    if (first == last) {
        first -= 0.5;
        last += 0.5;
    }
    // Two finite ends can still lie so far apart that their difference overflows to infinity.
    if (!std::isfinite(last - first))
        throw std::invalid_argument("bins: the data's range is too wide for finite-sized bins");
    if (counted) {
        if (count < 1)
            throw std::invalid_argument("bins: " + bins + " must be at least 1");
    } else {
        // A few far outliers beside a narrow spread make a rule ask for millions of bins,
        // which no figure can show and which would hold the window for minutes.
        constexpr double kMostRuleBins = 100000;
        const double width = ruleWidth(bins, s);
        // Eight values from 0 to 7 under "sturges" have a width of 7 / (3 + 1) = 1.75 and so get 4
        // bins. A width of 0 falls back to one bin.
        const double want = width > 0 ? std::ceil((last - first) / width) : 1;
        // Written as a negation so that a NaN is refused as well, before the conversion to long.
        if (!(want <= kMostRuleBins)) {
            std::ostringstream asked;
            asked << want;
            throw std::invalid_argument("bins: the \"" + bins + "\" rule asks for " + asked.str() +
                                        " bins over this data; give a bin count");
        }
        count = std::max(long(want), 1L);
    }
    return linspace(first, last, size_t(count) + 1);
}

std::vector<double> histHeights(std::span<const double> x, const std::vector<double> &edges,
                                const std::string &stat, bool cumulative)
{
    static const char *const stats[] = {"count",   "frequency", "probability",
                                        "percent", "density",   "proportion"};
    if (std::find(std::begin(stats), std::end(stats), stat) == std::end(stats))
        throw std::invalid_argument("stat: unknown statistic \"" + stat + "\"");
    if (edges.size() < 2)
        throw std::invalid_argument("bins: at least two edges are needed");
    const size_t nb = edges.size() - 1;
    std::vector<double> counts(nb, 0.0);
    const double first = edges.front(), last = edges.back();
    // One scale serves the whole range, so the edges must be evenly spaced, as histBinEdges makes
    // them.
    const double norm = double(nb) / (last - first);
    // numpy's uniform-bin count: the index from the scale, then corrected against the edges.
    for (double v : x) {
        // Values outside the edges are left out of the counts and so also out of the total that
        // the normalised statistics divide by.
        if (!std::isfinite(v) || v < first || v > last)
            continue;
        // Bins include their left edge, and the last one also its right edge. With 4 bins from 0
        // to 8, the value 4 goes to bin 2, while 8 computes to 4 and is moved back to bin 3.
        // Rounding in the product can land a value one bin off, which the comparison with the real
        // edges puts right.
        long i = long((v - first) * norm);
        if (i == long(nb))
            --i;
        if (v < edges[size_t(i)])
            --i;
        else if (v >= edges[size_t(i) + 1] && i != long(nb) - 1)
            ++i;
        counts[size_t(i)] += 1;
    }
    std::vector<double> widths(nb);
    for (size_t i = 0; i < nb; ++i)
        widths[i] = edges[i + 1] - edges[i];
    const double total = std::accumulate(counts.begin(), counts.end(), 0.0);
    std::vector<double> h = counts;
    // Counts 1 and 3 in bins of width 0.5 give densities 0.5 and 1.5, probabilities 0.25 and 0.75,
    // percentages 25 and 75, and frequencies 2 and 6. "count" passes through unchanged.
    if (stat == "density")
        for (size_t i = 0; i < nb; ++i)
            h[i] = counts[i] / widths[i] / total;
    else if (stat == "probability" || stat == "proportion")
        for (double &v : h)
            v /= total;
    else if (stat == "percent")
        for (double &v : h)
            v = v / total * 100.0;
    else if (stat == "frequency")
        for (size_t i = 0; i < nb; ++i)
            h[i] = counts[i] / widths[i];
    if (cumulative) {
        double run = 0;
        for (size_t i = 0; i < nb; ++i) {
            // Densities and frequencies are per unit of x, so they are multiplied by the width
            // before summing. A cumulative density thus ends at 1 and a cumulative frequency at
            // the number of values counted.
            run += (stat == "density" || stat == "frequency") ? h[i] * widths[i] : h[i];
            h[i] = run;
        }
    }
    return h;
}

// Approximates the Gaussian density by first spreading the data over an even grid of `bins` nodes
// and then summing kernels over the nodes, so the work per point evaluated no longer grows with
// the data.
std::vector<double> binnedKde(std::span<const double> data, double bw,
                              std::span<const double> points, size_t bins)
{
    if (data.empty() || !(bw > 0) || bins < 2)
        throw std::invalid_argument("binnedKde: data, a positive bandwidth and 2 bins are needed");
    const auto [mn, mx] = std::minmax_element(data.begin(), data.end());
    const double lo = *mn, hi = *mx;
    // The step of 1 for data without spread avoids a division by zero; all the weight then sits on
    // node 0.
    const double h = hi > lo ? (hi - lo) / double(bins - 1) : 1.0;
    std::vector<double> weight(bins, 0.0);
    for (double v : data) {
        const double t = (v - lo) / h;
        // Each value is shared between its two neighbouring nodes by closeness: t = 2.25 gives
        // 0.75 to node 2 and 0.25 to node 3. The maximum has t = bins - 1, and the clamp keeps k +
        // 1 inside the array by giving it a fraction of 1 on the last node.
        const size_t k = std::min(size_t(t), bins - 2);
        const double frac = t - double(k);
        weight[k] += 1 - frac;
        weight[k + 1] += frac;
    }
    const double norm = std::sqrt(2 * M_PI) * bw * double(data.size());
    std::vector<double> out(points.size(), 0.0);
    // The chunks can run in parallel because they only read the weights and each writes its own
    // elements of out.
    parallel::forChunks(points.size(), 1, [&](size_t b, size_t e) {
        for (size_t i = b; i < e; ++i) {
            // Kernels further than 9 bandwidths add less than 1e-17 of their weight.
            const double from = std::floor((points[i] - 9 * bw - lo) / h);
            const double to = std::ceil((points[i] + 9 * bw - lo) / h);
            // The bounds are clamped as doubles before the conversion, since a negative or huge
            // value has no valid size_t. A point far to either side of the data gets an empty
            // range and a density of 0.
            const size_t k0 = from <= 0 ? 0 : size_t(std::min(from, double(bins)));
            const size_t k1 = to < 0 ? 0 : size_t(std::min(to + 1, double(bins)));
            double s = 0;
            for (size_t k = k0; k < k1; ++k) {
                if (weight[k] == 0)
                    continue;
                const double d = (lo + double(k) * h - points[i]) / bw;
                s += weight[k] * std::exp(-d * d / 2.0);
            }
            out[i] = s / norm;
        }
    });
    return out;
}

// The exact sum costs data size times points, so larger data sets go through the binned grid
// instead, with the same bandwidth.
std::vector<double> kdeAt(const GaussianKde &kde, std::span<const double> points)
{
    if (kde.dataset().size() <= kExactKdePoints)
        return kde.evaluate(points);
    return binnedKde(kde.dataset(), kde.bandwidth(), points);
}

namespace {

GaussianKde fitted(std::span<const double> x, const KdeOptions &o)
{
    std::vector<double> data(x.begin(), x.end());
    // The first fit serves only to find the factor that the bandwidth method gives; the second is
    // built with that factor times bwAdjust.
    const double factor = GaussianKde(data, o.bwMethod).factor() * o.bwAdjust;
    return GaussianKde(std::move(data), o.bwMethod, factor);
}

} // namespace

std::vector<double> kdeSupport(std::span<const double> x, const KdeOptions &options)
{
    if (options.gridsize < 2)
        throw std::invalid_argument("gridsize: at least 2 points are needed");
    const GaussianKde k = fitted(x, options);
    // The ends come straight from x, so x must hold at least one value, and missing values must
    // have been removed before.
    const auto [mn, mx] = std::minmax_element(x.begin(), x.end());
    const double bw = k.bandwidth();
    // The cut counts in bandwidths: data from 0 to 10 with a bandwidth of 1 and a cut of 3 gives a
    // grid from -3 to 13.
    return linspace(*mn - bw * options.cut, *mx + bw * options.cut, size_t(options.gridsize));
}

std::vector<double> kdeDensity(std::span<const double> x, std::span<const double> support,
                               const KdeOptions &options)
{
    const GaussianKde k = fitted(x, options);
    if (!options.cumulative)
        return kdeAt(k, support);
    // scipy's integrate_box_1d from the first support point: the mean of the normal CDF
    // differences.
    std::vector<double> out(support.size());
    const double bw = k.bandwidth();
    const double lo = support.empty() ? 0 : support.front();
    const std::vector<double> &d = k.dataset();
    // Half of erfc(-z / sqrt 2) is the normal CDF at z. Subtracting its value at the first support
    // point makes the curve start at exactly 0, and mass to the left of the grid is not counted.
    for (size_t i = 0; i < support.size(); ++i) {
        double s = 0;
        for (double xi : d)
            s += 0.5 * (std::erfc(-(support[i] - xi) / bw / M_SQRT2) -
                        std::erfc(-(lo - xi) / bw / M_SQRT2));
        out[i] = s / double(d.size());
    }
    return out;
}

EcdfSteps ecdfSteps(std::span<const double> x, bool complementary)
{
    std::vector<double> s = finiteValues(x);
    std::stable_sort(s.begin(), s.end());
    EcdfSteps out;
    out.x.reserve(s.size() + 1);
    out.y.reserve(s.size() + 1);
    // The leading point at minus infinity starts the steps at 0. The values 1, 2, 2 give heights
    // 0, 1/3, 2/3, 1, with a step for each tie; complementary turns them into 1, 2/3, 1/3, 0.
    // Without finite data this point is the only one.
    out.x.push_back(-std::numeric_limits<double>::infinity());
    out.y.push_back(0);
    const double n = double(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        out.x.push_back(s[i]);
        out.y.push_back(double(i + 1) / n);
    }
    if (complementary)
        for (double &v : out.y)
            v = 1 - v;
    return out;
}

DisplotStats displotStats(const DisplotData &data, const DisplotOptions &o)
{
    const size_t n = data.x.size();
    if (!data.hue.empty() && data.hue.size() != n)
        throw std::invalid_argument("hue: " + std::to_string(data.hue.size()) +
                                    " rows for a column of " + std::to_string(n));
    if (!data.facet.empty() && data.facet.size() != n)
        throw std::invalid_argument("row/col: " + std::to_string(data.facet.size()) +
                                    " rows for a column of " + std::to_string(n));
    if (o.kind != "hist" && o.kind != "kde" && o.kind != "ecdf")
        throw std::invalid_argument("kind: unknown plot kind \"" + o.kind + "\"");
    static const char *const multiples[] = {"layer", "stack", "fill", "dodge"};
    if (std::find(std::begin(multiples), std::end(multiples), o.multiple) == std::end(multiples))
        throw std::invalid_argument("multiple: unknown layering \"" + o.multiple + "\"");
    if (o.kind == "kde" && o.multiple == "dodge")
        throw std::invalid_argument("multiple: \"dodge\" is for histograms only");

    const bool hasHue = !data.hue.empty();
    // Sharing a grid, bins or a norm matters only when the rows are split, so the common options
    // below are tied to this flag.
    const bool subsets = hasHue || data.facets > 1 || !data.facet.empty();
    // The rows kept (dropna) and the groups in seaborn's order: facets, then hue levels.
    std::vector<double> all;
    // The key holds the facet first and the hue second, so walking the map yields the groups in
    // the order wanted.
    std::map<std::pair<int, int>, std::vector<double>> parts;
    for (size_t i = 0; i < n; ++i) {
        // Without a hue column every row gets -1, which the filter below lets through; with one, a
        // negative level marks a missing hue and drops the row.
        const int h = hasHue ? data.hue[i] : -1;
        const int f = data.facet.empty() ? 0 : data.facet[i];
        if (!std::isfinite(data.x[i]) || (hasHue && h < 0) || f < 0)
            continue;
        all.push_back(data.x[i]);
        parts[{f, h}].push_back(data.x[i]);
    }
    DisplotStats out;
    if (all.empty())
        return out;
    // Counts only the rows kept, so the group shares taken from it add up to 1.
    const double whole = double(all.size());

    if (o.kind == "ecdf") {
        for (auto &[key, xs] : parts) {
            DisplotGroup g;
            g.facet = key.first;
            g.hue = key.second;
            const EcdfSteps e = ecdfSteps(xs);
            g.curveX = e.x;
            g.curveY = e.y;
            g.curveBase.assign(e.y.size(), 0.0);
            g.hasCurve = true;
            out.groups.push_back(std::move(g));
        }
        return out;
    }

    // The density curves, as kdeplot draws them or as a histogram's line (cut 0, the grid
    // shared when the bins are).
    const auto densities = [&](bool commonNorm, bool commonGrid, const KdeOptions &ko,
                               std::vector<DisplotGroup> &groups) {
        // An empty shared grid tells the loop below to give each group a grid of its own.
        std::vector<double> shared;
        if (subsets && commonGrid)
            shared = kdeSupport(all, ko);
        for (auto &[key, xs] : parts) {
            DisplotGroup *g = nullptr;
            for (DisplotGroup &c : groups)
                if (c.facet == key.first && c.hue == key.second)
                    g = &c;
            if (!g) {
                groups.push_back(
                    DisplotGroup{key.second, key.first, {}, {}, {}, {}, {}, {}, {}, false});
                g = &groups.back();
            }
            double mean = 0, var = 0;
            for (double v : xs)
                mean += v;
            mean /= double(xs.size());
            for (double v : xs)
                var += (v - mean) * (v - mean);
            // Too few points or no spread: seaborn skips the curve.
            if (xs.size() < 2 || var == 0)
                continue;
            // A fit can still refuse data that passed the check above; clearing both vectors keeps
            // the group from holding a grid without a curve.
            try {
                g->curveX = shared.empty() ? kdeSupport(xs, ko) : shared;
                g->curveY = kdeDensity(xs, g->curveX, ko);
            } catch (const std::invalid_argument &) {
                g->curveX.clear();
                g->curveY.clear();
                continue;
            }
            // Weights the curve by the group's share of the rows: 30 rows out of 120 leave an area
            // of 0.25.
            if (commonNorm && subsets)
                for (double &v : g->curveY)
                    v *= double(xs.size()) / whole;
            g->curveBase.assign(g->curveY.size(), 0.0);
            g->hasCurve = true;
        }
    };

    if (o.kind == "kde") {
        // Stacking adds the curves point by point, so it forces a common grid even when commonGrid
        // is off.
        const bool grid =
            o.commonGrid || (subsets && (o.multiple == "stack" || o.multiple == "fill"));
        KdeOptions ko = o.kdeOptions;
        ko.cumulative = o.cumulative;
        densities(o.commonNorm, grid, ko, out.groups);
        // Groups without a curve are removed before stacking, as their empty vectors would fail
        // the one-grid check in resolveMultiple.
        std::vector<DisplotGroup> drawn;
        for (DisplotGroup &g : out.groups)
            if (g.hasCurve)
                drawn.push_back(std::move(g));
        out.groups = std::move(drawn);
        resolveMultiple(out.groups, o.multiple, true);
        return out;
    }

    // Histograms.
    const bool commonNorm = o.commonNorm && o.stat != "count" && subsets;
    // If this is skipped, binEdges stays empty, which the bar loop takes as the sign to bin each
    // group by itself.
    if (subsets && o.commonBins)
        out.binEdges = histBinEdges(all, o.bins);
    if (o.kde) {
        KdeOptions ko = o.kdeOptions;
        ko.cut = 0;
        ko.cumulative = o.cumulative;
        densities(commonNorm, o.commonBins, ko, out.groups);
    }
    for (auto &[key, xs] : parts) {
        // With o.kde the group is already there, even if its curve was skipped; otherwise it is
        // created here.
        DisplotGroup *g = nullptr;
        for (DisplotGroup &c : out.groups)
            if (c.facet == key.first && c.hue == key.second)
                g = &c;
        if (!g) {
            out.groups.push_back(
                DisplotGroup{key.second, key.first, {}, {}, {}, {}, {}, {}, {}, false});
            g = &out.groups.back();
        }
        const std::vector<double> edges =
            out.binEdges.empty() ? histBinEdges(xs, o.bins) : out.binEdges;
        std::vector<double> h = histHeights(xs, edges, o.stat, o.cumulative);
        std::vector<double> w(h.size());
        for (size_t i = 0; i < h.size(); ++i)
            w[i] = edges[i + 1] - edges[i];
        // Scales the density to the bars: heights 4 and 6 of width 0.5 have an area of 5, so the
        // curve is multiplied by 5. A cumulative curve is matched to the tallest bar instead. This
        // must precede both the shrinking of the widths and the share applied to h below, since
        // densities has already put that share into the curve.
        if (g->hasCurve) {
            double norm = 0;
            if (o.cumulative)
                norm = *std::max_element(h.begin(), h.end());
            else
                for (size_t i = 0; i < h.size(); ++i)
                    norm += h[i] * w[i];
            for (double &v : g->curveY)
                v *= norm;
        }
        g->edges.resize(h.size());
        for (size_t i = 0; i < h.size(); ++i) {
            // The bar stays centred in its bin: a bin from 0 to 10 with shrink 0.8 gets a bar from
            // 1 to 9. The shift uses the full width, so it comes before the width is reduced.
            g->edges[i] = edges[i] + (1 - o.shrink) / 2 * w[i];
            w[i] *= o.shrink;
        }
        if (commonNorm)
            for (double &v : h)
                v *= double(xs.size()) / whole;
        g->heights = std::move(h);
        g->widths = std::move(w);
        g->baselines.assign(g->heights.size(), 0.0);
    }
    std::sort(out.groups.begin(), out.groups.end(),
              [](const DisplotGroup &a, const DisplotGroup &b) {
                  return std::pair(a.facet, a.hue) < std::pair(b.facet, b.hue);
              });
    if (hasHue) {
        resolveMultiple(out.groups, o.multiple, false);
        if (o.kde) {
            // The curves are stacked on copies of the groups that have one, since a group without
            // a curve would break the equal sizes that resolveMultiple demands. The index list
            // leads each result back to its group.
            std::vector<size_t> withCurve;
            std::vector<DisplotGroup> curves;
            for (size_t i = 0; i < out.groups.size(); ++i)
                if (out.groups[i].hasCurve) {
                    withCurve.push_back(i);
                    curves.push_back(out.groups[i]);
                }
            if (o.multiple != "dodge")
                resolveMultiple(curves, o.multiple, true);
            for (size_t k = 0; k < withCurve.size(); ++k) {
                // The line over a histogram is drawn alone: its stacked top, no bottom.
                out.groups[withCurve[k]].curveY = curves[k].curveY;
            }
        }
        if (o.multiple == "dodge")
            for (DisplotGroup &g : out.groups)
                for (size_t i = 0; i < g.widths.size(); ++i) {
                    // The width is divided first because the shift counts in the narrowed bars:
                    // with 3 levels and a width of 9, level 2 moves right by 6 and is 3 wide.
                    g.widths[i] /= double(data.hueLevels);
                    g.edges[i] += double(g.hue) * g.widths[i];
                }
    }
    return out;
}

void toLog10(std::vector<double> &x)
{
    // Zero, negative and missing values become NaN, which displotStats then drops as not finite.
    for (double &v : x)
        v = v > 0 ? std::log10(v) : std::nan("");
}

std::vector<int> facetIndex(size_t n, const std::vector<int> &rows, const std::vector<int> &cols,
                            int ncols)
{
    std::vector<int> facet;
    facet.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const int r = rows.empty() ? 0 : rows[i], c = cols.empty() ? 0 : cols[i];
        // Cells are numbered row by row: row 1, column 2 of 4 columns is facet 6. An empty rows or
        // cols vector counts as index 0 throughout, and a negative index in either gives -1, which
        // displotStats leaves out.
        facet.push_back(r < 0 || c < 0 ? -1 : r * ncols + c);
    }
    return facet;
}

} // namespace orvane::stats
