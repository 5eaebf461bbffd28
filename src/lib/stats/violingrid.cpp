/*
 * Builds violin cells in two passes. The first cleans the values of a cell, sorts a copy and picks
 * one of three outcomes (empty, one distinct value, or a kernel density over an even grid), noting
 * the peak of the density. The second rescales the densities, which needs the peaks and counts of
 * the whole grid and so cannot start earlier. The remaining functions nest flat values into such
 * cells, place hue levels inside a group, and find the grid point where an inner line meets the
 * outline.
 */
#include "lib/stats/violingrid.h"

#include "lib/stats/distribution.h"
#include "lib/stats/gaussiankde.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace orvane::stats {

namespace {

// A text other than the two rule names must parse as a factor to its last character, so "0.5"
// passes while "0.5x", "0", "inf" and an empty text throw.
GaussianKde fit(const std::vector<double> &x, const std::string &bw)
{
    if (bw == "scott" || bw == "silverman")
        return GaussianKde(x, bw);
    double factor = 0;
    const char *end = bw.data() + bw.size();
    const auto r = std::from_chars(bw.data(), end, factor);
    if (r.ec != std::errc() || r.ptr != end || !(factor > 0) || !std::isfinite(factor))
        throw std::invalid_argument("bw: \"" + bw + "\" is no rule (scott, silverman) or factor");
    return GaussianKde(x, "scott", factor);
}

// An empty density gives 0 because max_element would return the end iterator, which must not be
// dereferenced.
double peak(const std::vector<double> &d)
{
    return d.empty() ? 0 : *std::max_element(d.begin(), d.end());
}

} // namespace

std::vector<std::vector<ViolinCell>>
seabornViolinCells(const std::vector<std::vector<std::vector<double>>> &cells, bool nested,
                   const ViolinGridOptions &o)
{
    // The negated comparison also refuses NaN, which would pass a plain cut < 0 test.
    if (!(o.cut >= 0) || !std::isfinite(o.cut))
        throw std::invalid_argument("cut: must be a finite number of 0 or more");
    if (o.gridsize < 2)
        throw std::invalid_argument("gridsize: at least 2 points are needed");
    if (o.scale != "area" && o.scale != "width" && o.scale != "count")
        throw std::invalid_argument("scale: unknown scale \"" + o.scale +
                                    "\" (area, width, count)");
    // Fitting a two-value sample makes a bad factor throw up front, even when no cell gets as far
    // as a density fit.
    if (o.bw != "scott" && o.bw != "silverman")
        fit({0.0, 1.0}, o.bw); // checks the factor text
    std::vector<std::vector<ViolinCell>> out(cells.size());
    std::vector<std::vector<double>> maxDensity(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        for (const std::vector<double> &raw : cells[i]) {
            ViolinCell c;
            c.values = finiteValues(raw);
            // The sorting works on a copy, so c.values keeps the order finiteValues returned.
            std::vector<double> sorted = c.values;
            std::sort(sorted.begin(), sorted.end());
            // Stays 0 for empty and single-value cells, which keeps their placeholder density of 1
            // out of the peaks used by "area".
            double maxd = 0;
            if (sorted.empty()) {
                c.density = {1.0};
            } else if (sorted.front() == sorted.back()) {
                c.shape = ViolinShape::Single;
                // Repeats of one value count once here: {3, 3, 3} enters the "count" scaling with
                // 1, not 3.
                c.count = 1;
                c.support = {sorted.front()};
                c.density = {1.0};
                c.box = violinBox(sorted);
            } else {
                const GaussianKde k = fit(sorted, o.bw);
                const double bw = k.bandwidth();
                c.shape = ViolinShape::Kde;
                c.count = sorted.size();
                c.support = linspace(sorted.front() - bw * o.cut, sorted.back() + bw * o.cut,
                                     size_t(o.gridsize));
                c.density = kdeAt(k, c.support);
                c.box = violinBox(sorted);
                maxd = peak(c.density);
            }
            maxDensity[i].push_back(maxd);
            out[i].push_back(std::move(c));
        }
    }
    double allMax = 0;
    size_t allCount = 0;
    for (size_t i = 0; i < out.size(); ++i)
        for (size_t j = 0; j < out[i].size(); ++j) {
            allMax = std::max(allMax, maxDensity[i][j]);
            allCount = std::max(allCount, out[i][j].count);
        }
    for (size_t i = 0; i < out.size(); ++i) {
        const double groupMax = maxDensity[i].empty()
                                    ? 0
                                    : *std::max_element(maxDensity[i].begin(), maxDensity[i].end());
        size_t groupCount = 0;
        for (const ViolinCell &c : out[i])
            groupCount = std::max(groupCount, c.count);
        for (ViolinCell &c : out[i]) {
            std::vector<double> &d = c.density;
            if (o.scale == "area") {
                // Without a hue the grid-wide peak is used whatever scaleHue says.
                const double m = nested && o.scaleHue ? groupMax : allMax;
                // One-point densities keep their 1. The test also avoids dividing by a peak of 0
                // where no cell has a curve, since curves have at least two points.
                if (d.size() > 1)
                    for (double &v : d)
                        v /= m;
            } else if (o.scale == "width") {
                const double m = peak(d);
                for (double &v : d)
                    v /= m;
            } else {
                // With no values at all in the range compared, the division below would be 0 / 0,
                // so the densities are left as they are.
                const size_t most = nested ? groupCount : allCount;
                if (most == 0)
                    continue;
                const double m = peak(d);
                // A cell with 50 values beside a largest count of 100 gets 0.5, so its curve peaks
                // at half width.
                const double scaler =
                    double(c.count) / double(nested && o.scaleHue ? groupCount : allCount);
                for (double &v : d)
                    v = v / m * scaler;
            }
        }
    }
    return out;
}

// Spaces the levels evenly, then subtracts their mean so they straddle the group's centre. Two
// levels in a width of 0.8 start at 0 and 0.4 and end at -0.2 and 0.2.
std::vector<double> violinHueOffsets(size_t levels, double width, bool dodge)
{
    std::vector<double> out(levels, 0.0);
    if (!dodge || levels == 0)
        return out;
    const double each = width / double(levels);
    out = linspace(0, width - each, levels);
    double mean = 0;
    for (double v : out)
        mean += v;
    mean /= double(levels);
    for (double &v : out)
        v -= mean;
    return out;
}

// With a width of 0.8 and two dodged levels this gives 0.2; split halves share one position and
// get 0.4. Testing for zero levels first avoids a division by zero.
double violinHalfWidth(size_t levels, double width, bool dodge, bool split)
{
    if (levels == 0 || !dodge || split)
        return width / 2;
    return width / (2 * double(levels));
}

// `hue` is read only when nested, so it may be empty otherwise. Callers must keep the indices
// below `groups` and `levels`, and give `group` at least as many entries as `values`.
std::vector<std::vector<std::vector<double>>> violinNesting(std::span<const double> values,
                                                            std::span<const int> group,
                                                            size_t groups, bool nested,
                                                            std::span<const int> hue, size_t levels)
{
    std::vector<std::vector<std::vector<double>>> cells(
        groups, std::vector<std::vector<double>>(nested ? levels : 1));
    for (size_t i = 0; i < values.size(); ++i) {
        if (group[i] < 0 || (nested && hue[i] < 0))
            continue;
        cells[size_t(group[i])][nested ? size_t(hue[i]) : 0].push_back(values[i]);
    }
    return cells;
}

// The strict comparison keeps the earlier point on a tie. An empty support gives 0, which is then
// no valid index.
size_t nearestSupport(std::span<const double> support, double v)
{
    size_t idx = 0;
    for (size_t k = 1; k < support.size(); ++k)
        if (std::abs(support[k] - v) < std::abs(support[idx] - v))
            idx = k;
    return idx;
}

} // namespace orvane::stats
