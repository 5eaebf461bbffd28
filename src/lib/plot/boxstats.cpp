#include "lib/plot/boxstats.h"

#include "lib/plot/pymath_p.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace orvane::plot {

namespace {

// The two ranks numpy.percentile's linear interpolation reads for q in a dataset of n.
std::pair<size_t, size_t> percentileRanks(size_t n, double q)
{
    const double pos = q / 100.0 * double(n - 1);
    const size_t lo = size_t(std::floor(pos));
    return {lo, std::min(lo + 1, n - 1)};
}

// numpy.percentile, linear interpolation, over data whose percentileRanks are in place.
double percentile(const std::vector<double> &sorted, double q)
{
    const double pos = q / 100.0 * double(sorted.size() - 1);
    const auto [lo, hi] = percentileRanks(sorted.size(), q);
    const double frac = pos - double(lo);
    // numpy's _lerp: a + (b - a) * t, from the far end when t >= 0.5.
    const double a = sorted[lo], b = sorted[hi];
    return frac >= 0.5 ? b - (b - a) * (1 - frac) : a + (b - a) * frac;
}

// Puts the values of the given ranks where a full sort would, each by a selection over what
// the previous one left above it: a few linear passes where sorting a million values was most of
// a box figure's first frame.
void selectRanks(std::vector<double> &v, std::vector<size_t> ranks)
{
    std::sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    auto from = v.begin();
    for (size_t r : ranks) {
        if (r >= v.size())
            break;
        const auto at = v.begin() + std::ptrdiff_t(r);
        std::nth_element(from, at, v.end());
        from = at + 1;
    }
}

double mean(const std::vector<double> &x)
{
    // numpy's pairwise sum matters little here; a plain sum as numpy does for short arrays.
    double s = 0;
    for (double v : x)
        s += v;
    return s / double(x.size());
}

} // namespace

BoxStats boxplotStats(const std::vector<double> &x, double whis,
                      std::optional<std::pair<double, double>> whisPercentiles, bool autorange)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    BoxStats s{nan, nan, nan, nan, nan, nan, nan, nan, nan, {}};
    if (x.empty())
        return s;
    std::vector<double> sorted = x;
    std::vector<size_t> ranks;
    std::vector<double> qs{25, 50, 75};
    if (whisPercentiles)
        qs.insert(qs.end(), {whisPercentiles->first, whisPercentiles->second});
    // The box may fall back to the whole range: its ends are ranks too.
    qs.insert(qs.end(), {0.0, 100.0});
    for (double q : qs) {
        const auto [lo, hi] = percentileRanks(x.size(), q);
        ranks.insert(ranks.end(), {lo, hi});
    }
    selectRanks(sorted, std::move(ranks));
    s.mean = mean(x);
    s.q1 = percentile(sorted, 25);
    s.med = percentile(sorted, 50);
    s.q3 = percentile(sorted, 75);
    s.iqr = s.q3 - s.q1;
    if (s.iqr == 0 && autorange)
        whisPercentiles = std::pair{0.0, 100.0};
    const double half = 1.57 * s.iqr / std::sqrt(double(x.size()));
    s.cilo = s.med - half;
    s.cihi = s.med + half;
    double loval, hival;
    if (whisPercentiles) {
        loval = percentile(sorted, whisPercentiles->first);
        hival = percentile(sorted, whisPercentiles->second);
    } else {
        loval = s.q1 - whis * s.iqr;
        hival = s.q3 + whis * s.iqr;
    }
    double hi = -HUGE_VAL, lo = HUGE_VAL;
    bool anyHi = false, anyLo = false;
    for (double v : x) {
        if (v <= hival)
            hi = std::max(hi, v), anyHi = true;
        if (v >= loval)
            lo = std::min(lo, v), anyLo = true;
    }
    s.whishi = !anyHi || hi < s.q3 ? s.q3 : hi;
    s.whislo = !anyLo || lo > s.q1 ? s.q1 : lo;
    for (double v : x)
        if (v < s.whislo)
            s.fliers.push_back(v);
    for (double v : x)
        if (v > s.whishi)
            s.fliers.push_back(v);
    return s;
}

ViolinStats violinStats(const std::vector<double> &x, const std::string &bw,
                        std::optional<double> factor, int points)
{
    if (x.empty())
        throw std::invalid_argument("violin_stats needs at least one value");
    std::vector<double> sorted = x;
    const auto [mlo, mhi] = percentileRanks(x.size(), 50);
    selectRanks(sorted, {0, x.size() - 1, mlo, mhi});
    ViolinStats v;
    v.min = sorted.front();
    v.max = sorted.back();
    v.mean = mean(x);
    v.median = percentile(sorted, 50);
    v.coords = pymath::linspace(v.min, v.max, size_t(std::max(points, 1)));
    v.vals = GaussianKde(x, bw, factor).evaluate(v.coords);
    return v;
}

} // namespace orvane::plot
