#pragma once

// How many artists a figure may make from its data, worked out before anything is allocated
// or drawn. A figure that makes one artist, group or facet per distinct value (hue levels,
// violins and boxes per group, label groups, facets, categories) or per column or row (boxes,
// violins, density curves, raster rows, bars, wedges) grows with the square of a long column
// when it is handed a continuous one: a violin plot of 1e4 distinct x, y and hue values asks
// for 1e8 cells. Past these limits the figure is refused with a message naming the column and
// the count, as the pair grid and the bin rules refuse theirs.

#include "lib/plot/hist2dbins.h"
#include "utils/orvbase/orvarray.h"

#include <cstddef>
#include <string>

namespace orvane::visualization {

// Hue levels, groups and categories of one axes; boxes, violins, curves and raster rows.
inline constexpr size_t kMostGroups = 100;
// Groups of the scatter by label: a clustering view shows one per cluster, hundreds of them.
inline constexpr size_t kMostLabelGroups = 1000;
// Facets along the rows or along the columns of a facet grid (each 5 x 5 inches).
inline constexpr size_t kMostFacets = 10;
// Bars of a bar set, all series together, and histogram bars of one figure.
inline constexpr size_t kMostBars = 10000;
// Density points of all violins of one figure together.
inline constexpr size_t kMostGridPoints = 10000000;
// Wedges of a pie.
inline constexpr size_t kMostWedges = 1000;
// Lines (or stacked bands, or axes) of a line figure: one per Y column.
inline constexpr size_t kMostLines = 100;
// Cells of the images of a bivariate histogram, all groups together: the mesh's own limit.
inline constexpr size_t kMostCells = plot::kMostHist2dCells;

// "1,234,567": a count as the messages show it.
std::string countText(size_t n);

// Refuses `count` past `most`: std::invalid_argument
// "<role>: <count> distinct values in '<column>'; at most <most> <what>".
void checkDistinct(const std::string &role, const std::string &column, size_t count,
                   size_t most = kMostGroups, const std::string &what = "groups");

// Refuses `count` past `most` with "<role>: <count> <counted>; at most <most> <what>", for
// counts that are no distinct values (columns of a block, bars of a bar set).
void checkCount(const std::string &role, size_t count, const std::string &counted, size_t most,
                const std::string &what);

// Refuses more Y columns than a line figure draws lines: "<figure>: <count> Y columns
// selected; at most <most> <what>".
void checkYColumns(const std::string &figure, size_t count, const std::string &what = "lines");

// The distinct values of a column, missing ones (none, NaN, empty text) left out and -0.0 one
// with 0.0; a number column is counted by its numbers, in memory of its length.
size_t distinctValues(const OrvSeriers &column);

} // namespace orvane::visualization
