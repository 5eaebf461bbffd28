/*
 * Chooses tick positions and labels for a linear axis from its range and its length in pixels.
 * classicTickSpacing picks the spacings, coarsest first, classicTickValues turns each into
 * positions and drops those a coarser level has taken, and classicTickStrings formats the
 * positions of one level. Positions are worked out in scaled units and returned in the axis's own,
 * so the formatter takes the same scale again.
 */
#include "lib/plot/classicticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orvane::plot {

std::vector<std::pair<double, double>> classicTickSpacing(double minVal, double maxVal, double size,
                                                          int maxTickLevel)
{
    const double dif = std::fabs(maxVal - minVal);
    if (dif == 0 || !std::isfinite(dif) || !(size > 0))
        return {};
    // A range of 0 to 10 over 400 pixels: ln(400) is 5.99, so the optimum is 1.67 and the unit 1.
    // The levels are then 10 and 2, and 1 joins them since its 10 ticks stay within 400 / 20 = 20.
    const double optimalTickCount = std::max(2.0, std::log(size));
    const double optimalSpacing = dif / optimalTickCount;
    const double p10unit = std::pow(10.0, std::floor(std::log10(optimalSpacing)));
    const double intervals[5] = {1 * p10unit, 2 * p10unit, 10 * p10unit, 20 * p10unit,
                                 100 * p10unit};
    int minorIndex = 0;
    // The power of ten is at most the optimum, so 10 x is above it and this stops by index 1;
    // the bound only keeps the levels inside the table.
    while (minorIndex < 2 && intervals[minorIndex + 1] <= optimalSpacing)
        ++minorIndex;
    std::vector<std::pair<double, double>> levels{{intervals[minorIndex + 2], 0},
                                                  {intervals[minorIndex + 1], 0}};
    if (maxTickLevel >= 2) {
        const double minSpacing = std::min(size / 20.0, 30.0);
        const double maxTickCount = size / minSpacing;
        if (dif / intervals[minorIndex] <= maxTickCount)
            levels.emplace_back(intervals[minorIndex], 0);
    }
    return levels;
}

std::vector<TickLevel> classicTickValues(double minVal, double maxVal, double size, double scale,
                                         int maxTickLevel)
{
    if (minVal > maxVal)
        std::swap(minVal, maxVal);
    minVal *= scale;
    maxVal *= scale;
    std::vector<TickLevel> ticks;
    std::vector<double> all;
    for (const auto &[spacing, offset] : classicTickSpacing(minVal, maxVal, size, maxTickLevel)) {
        // The first multiple can pass maxVal, but by less than one spacing, so num is still at
        // least 1: 1 to 9 at spacing 10 gives the single tick 10.
        const double start = std::ceil((minVal - offset) / spacing) * spacing + offset;
        // int() truncates toward zero.
        const long long num = (long long)std::trunc((maxVal - start) / spacing) + 1;
        TickLevel level{spacing / scale, {}};
        const double tol = spacing / scale * 0.01;
        for (long long i = 0; i < num; ++i) {
            const double v = (double(i) * spacing + start) / scale;
            const bool close = std::any_of(all.begin(), all.end(),
                                           [&](double a) { return std::fabs(a - v) <= tol; });
            if (!close)
                level.values.push_back(v);
        }
        // Added after the level is finished, so a value is compared with coarser levels and not
        // with its own.
        all.insert(all.end(), level.values.begin(), level.values.end());
        ticks.push_back(std::move(level));
    }
    return ticks;
}

std::string classicTickString(double vs, double scale, double spacing)
{
    // A spacing of 0.2 gives ceil(0.7) = 1 decimal; 20 gives -1, raised to 0.
    const int places = std::max(0, int(std::ceil(-std::log10(spacing * scale))));
    char buf[64];
    // Zero takes this branch too and prints as "0", whatever the decimals.
    if (std::fabs(vs) < 0.001 || std::fabs(vs) >= 10000)
        std::snprintf(buf, sizeof buf, "%g", vs);
    else
        std::snprintf(buf, sizeof buf, "%0.*f", places, vs);
    return buf;
}

std::vector<std::string> classicTickStrings(const std::vector<double> &values, double scale,
                                            double spacing)
{
    std::vector<std::string> out;
    out.reserve(values.size());
    for (double v : values)
        out.push_back(classicTickString(v * scale, scale, spacing));
    return out;
}

} // namespace orvane::plot
