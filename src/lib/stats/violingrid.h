#pragma once

// seaborn 0.12's violinplot densities for groups nested by hue: per group and hue level the
// KDE support over [min - cut·bw, max + cut·bw] and the density scaled as "area" (by the
// largest peak, of the group when scale_hue), "width" (each its own peak) or "count" (its
// own peak, times its count over the largest count), with seaborn's empty and single-value
// cells.

#include "lib/stats/violin.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane::stats {

struct ViolinGridOptions {
    std::string bw = "scott"; // "scott", "silverman", or a factor as text
    double cut = 2;
    int gridsize = 100;
    std::string scale = "area"; // "area", "width", "count"
    bool scaleHue = true;
};

struct ViolinCell {
    ViolinShape shape = ViolinShape::Empty;
    size_t count = 0;
    std::vector<double> support; // empty for Empty, one value for Single
    std::vector<double> density; // {1} for Empty and Single
    std::optional<ViolinBox> box;
    std::vector<double> values; // the finite values, for sticks and points
};

// cells[i][j]: group i, hue level j; `nested` tells a hue apart from one level per group
// (the scalings differ). Throws std::invalid_argument naming "bw", "cut", "gridsize" or
// "scale".
std::vector<std::vector<ViolinCell>>
seabornViolinCells(const std::vector<std::vector<std::vector<double>>> &cells, bool nested,
                   const ViolinGridOptions &options = {});

// seaborn's hue positions: the centre offsets of the levels inside a group of width `width`
// (all 0 without dodge), and the half width of one violin.
std::vector<double> violinHueOffsets(size_t levels, double width, bool dodge);
double violinHalfWidth(size_t levels, double width, bool dodge, bool split);

// The values nested as violinplot groups them: cells[g][h] holds, in their order, the values
// of group `group[i]` and, when `nested`, hue level `hue[i]` of `levels`; a value whose group
// or level is -1 is left out. Not nested, each group is one cell, cells[g][0].
std::vector<std::vector<std::vector<double>>>
violinNesting(std::span<const double> values, std::span<const int> group, size_t groups,
              bool nested, std::span<const int> hue, size_t levels);

// The first support point nearest to `v`, where an inner line meets the violin's outline.
size_t nearestSupport(std::span<const double> support, double v);

} // namespace orvane::stats
