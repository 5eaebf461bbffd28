#include "lib/stats/violin.h"
#include "lib/stats/violin_p.h"

#include "lib/parallel/pool.h"
#include "lib/stats/distribution.h"
#include "lib/stats/gaussiankde.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace orvane::stats {

namespace {

// numpy.percentile, linear interpolation, over data whose two ranks it reads stand where a
// sort puts them.
double percentile(const std::vector<double> &sorted, double q)
{
    const auto [lo, hi] = percentileRanks(sorted.size(), q);
    return percentileBetween(sorted[lo], sorted[hi], sorted.size(), q);
}

// colorsys.rgb_to_hls / hls_to_rgb.
void rgbToHls(const Rgb &c, double &h, double &l, double &s)
{
    const double maxc = std::max({c[0], c[1], c[2]}), minc = std::min({c[0], c[1], c[2]});
    const double sumc = maxc + minc, rangec = maxc - minc;
    l = sumc / 2.0;
    if (minc == maxc) {
        h = s = 0;
        return;
    }
    s = l <= 0.5 ? rangec / sumc : rangec / (2.0 - maxc - minc);
    const double rc = (maxc - c[0]) / rangec, gc = (maxc - c[1]) / rangec,
                 bc = (maxc - c[2]) / rangec;
    if (c[0] == maxc)
        h = bc - gc;
    else if (c[1] == maxc)
        h = 2.0 + rc - bc;
    else
        h = 4.0 + gc - rc;
    h = h / 6.0;
    h = h - std::floor(h); // Python's (h / 6.0) % 1.0
}

double hlsValue(double m1, double m2, double hue)
{
    hue = hue - std::floor(hue);
    if (hue < 1.0 / 6.0)
        return m1 + (m2 - m1) * hue * 6.0;
    if (hue < 0.5)
        return m2;
    if (hue < 2.0 / 3.0)
        return m1 + (m2 - m1) * (2.0 / 3.0 - hue) * 6.0;
    return m1;
}

Rgb hlsToRgb(double h, double l, double s)
{
    if (s == 0)
        return {l, l, l};
    const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - (l * s);
    const double m1 = 2.0 * l - m2;
    return {hlsValue(m1, m2, h + 1.0 / 3.0), hlsValue(m1, m2, h), hlsValue(m1, m2, h - 1.0 / 3.0)};
}

} // namespace

ViolinBox violinBox(std::span<const double> x)
{
    std::vector<double> s = finiteValues(x);
    if (s.empty())
        throw std::invalid_argument("violin box: no finite value");
    // The ranks the percentiles read, where a sort would put them: a sort's values without
    // the sort.
    std::vector<size_t> ranks;
    for (double q : {25.0, 50.0, 75.0}) {
        const auto [lo, hi] = percentileRanks(s.size(), q);
        ranks.insert(ranks.end(), {lo, hi});
    }
    selectRanks(s, std::move(ranks));
    ViolinBox b;
    b.q25 = percentile(s, 25);
    b.q50 = percentile(s, 50);
    b.q75 = percentile(s, 75);
    // The least value at or above the low reach and the greatest at or below the high one
    // (the values at the quartiles' ranks lie within both reaches, so both exist).
    const double lim = 1.5 * (b.q75 - b.q25), low = b.q25 - lim, high = b.q75 + lim;
    b.whislo = HUGE_VAL;
    b.whishi = -HUGE_VAL;
    for (double v : s) {
        if (v >= low && v < b.whislo)
            b.whislo = v;
        if (v <= high && v > b.whishi)
            b.whishi = v;
    }
    return b;
}

namespace {

// The groups [from, to) of seabornViolins, before the area scaling.
void violinBatch(const std::vector<std::vector<double>> &groups, size_t from, size_t to,
                 const ViolinOptions &o, std::vector<ViolinGroup> &out)
{
    // Each group's values, box and kernel side by side; the densities after.
    std::vector<std::optional<GaussianKde>> kdes(to - from);
    parallel::run(to - from, [&](size_t i) {
        std::vector<double> x = finiteValues(groups[from + i]);
        ViolinGroup &g = out[from + i];
        g.count = x.size();
        if (x.empty()) {
            g.density = {1.0};
            return;
        }
        g.box = violinBox(x);
        const auto [mn, mx] = std::minmax_element(x.begin(), x.end());
        if (*mn == *mx) {
            g.shape = ViolinShape::Single;
            g.support = {*mn};
            g.density = {1.0};
            return;
        }
        const double lo = *mn, hi = *mx;
        kdes[i].emplace(std::move(x), o.bw, o.bwFactor);
        g.shape = ViolinShape::Kde;
        g.bandwidth = kdes[i]->bandwidth();
        g.support =
            linspace(lo - g.bandwidth * o.cut, hi + g.bandwidth * o.cut, size_t(o.gridsize));
    });
    // Every group's points in one round of the pool: the groups' sums are long, and one round
    // each would wait on its slowest point as many times.
    // Small sums stay on the caller, as one estimate's do.
    // A task takes four points of a group, whose sums run side by side.
    std::vector<size_t> starts{0};
    size_t work = 0;
    for (size_t i = 0; i < kdes.size(); ++i) {
        const size_t points = kdes[i] ? out[from + i].support.size() : 0;
        if (kdes[i]) {
            out[from + i].density.assign(points, 0.0);
            work += points * kdes[i]->dataset().size();
        }
        starts.push_back(starts.back() + (points + 3) / 4);
    }
    parallel::run(
        starts.back(),
        [&](size_t t) {
            const size_t i =
                size_t(std::upper_bound(starts.begin(), starts.end(), t) - starts.begin()) - 1;
            ViolinGroup &g = out[from + i];
            const size_t at = 4 * (t - starts[i]), n = std::min<size_t>(4, g.support.size() - at);
            kdes[i]->densitiesAt(std::span<const double>(g.support).subspan(at, n),
                                 std::span<double>(g.density).subspan(at, n));
        },
        work > GaussianKde::kPoolFrom ? 0 : 1);
}

} // namespace

std::vector<ViolinGroup> seabornViolins(const std::vector<std::vector<double>> &groups,
                                        const ViolinOptions &o)
{
    // What the batches hold beside the data (finite copies, kernels) stays a fraction of it.
    return detail::seabornViolinsInBatches(groups, o, size_t(1) << 24);
}

std::vector<ViolinGroup>
detail::seabornViolinsInBatches(const std::vector<std::vector<double>> &groups,
                                const ViolinOptions &o, size_t batchValues)
{
    if (!o.bwFactor && o.bw != "scott" && o.bw != "silverman")
        throw std::invalid_argument("violin option 'bw': '" + o.bw +
                                    "' is neither 'scott', 'silverman' nor a number");
    if (!(o.cut >= 0) || !std::isfinite(o.cut))
        throw std::invalid_argument("violin option 'cut' must be finite and at least 0");
    if (o.gridsize < 2)
        throw std::invalid_argument("violin option 'gridsize' must be at least 2");
    std::vector<ViolinGroup> out(groups.size());
    for (size_t from = 0; from < groups.size();) {
        size_t to = from + 1, values = groups[from].size();
        while (to < groups.size() && values + groups[to].size() <= batchValues)
            values += groups[to++].size();
        violinBatch(groups, from, to, o, out);
        from = to;
    }
    double maxDensity = 0;
    for (const ViolinGroup &g : out)
        if (g.shape == ViolinShape::Kde)
            maxDensity =
                std::max(maxDensity, *std::max_element(g.density.begin(), g.density.end()));
    // "area": each density keeps its integral; the highest peak of all reaches 1.
    for (ViolinGroup &g : out)
        if (g.density.size() > 1)
            for (double &d : g.density)
                d /= maxDensity;
    return out;
}

ViolinGlyph violinGlyph(const ViolinGroup &g, double c, double halfWidth)
{
    ViolinGlyph out;
    if (g.shape == ViolinShape::Empty)
        return out;
    if (g.shape == ViolinShape::Single) {
        const double d = g.density.front() * halfWidth, v = g.support.front();
        out.lineCat = {c - d, c + d};
        out.lineVal = {v, v};
        return out;
    }
    const size_t n = g.support.size();
    out.bodyCat.reserve(2 * n);
    out.bodyVal.reserve(2 * n);
    for (size_t k = 0; k < n; ++k) {
        out.bodyCat.push_back(c - g.density[k] * halfWidth);
        out.bodyVal.push_back(g.support[k]);
    }
    for (size_t k = n; k-- > 0;) {
        out.bodyCat.push_back(c + g.density[k] * halfWidth);
        out.bodyVal.push_back(g.support[k]);
    }
    const ViolinBox &b = *g.box;
    out.lineCat = {c, c};
    out.lineVal = {b.whislo, b.whishi};
    out.boxVal = {b.q25, b.q75};
    out.median = b.q50;
    return out;
}

Rgb desaturate(const Rgb &rgb, double prop)
{
    double h, l, s;
    rgbToHls(rgb, h, l, s);
    return hlsToRgb(h, l, s * prop);
}

Rgb violinGray(const std::vector<Rgb> &fills)
{
    double lum = 1;
    for (const Rgb &c : fills) {
        double h, l, s;
        rgbToHls(c, h, l, s);
        lum = std::min(lum, l);
    }
    lum *= 0.6;
    // rgb2hex rounds each channel to 8 bits; the colour read back from the hex string.
    const double v = std::round(lum * 255) / 255;
    return {v, v, v};
}

} // namespace orvane::stats
