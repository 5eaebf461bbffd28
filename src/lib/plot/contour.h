#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orvane::plot {

// The levels contour()/contourf() pick for n (MaxNLocator(n + 1, min_n_ticks=1) over the data
// range, trimmed to one level beyond it; extend drops the outer ones); for lines, [zmin] when
// none falls inside the data. Throws std::invalid_argument for a constant field when filled.
std::vector<double> contourLevels(double zmin, double zmax, int n = 7, bool filled = false,
                                  const std::string &extend = "neither");

// Marching squares over a rectilinear grid: z is rows × cols (row-major, rows along y), x has
// cols and y rows coordinates. Each segment joins two points where the level crosses cell
// edges (linear along the edge); cells touching NaN give none. Saddles join by the cell mean.
struct ContourSegment {
    double x0, y0, x1, y1;
};
std::vector<ContourSegment> contourSegments(const std::vector<double> &x,
                                            const std::vector<double> &y,
                                            const std::vector<double> &z, double level);
// The same for the cells of rows [rowFrom, rowTo) only (a cell's row is its lower node's).
std::vector<ContourSegment> contourSegments(const std::vector<double> &x,
                                            const std::vector<double> &y,
                                            const std::vector<double> &z, double level,
                                            size_t rowFrom, size_t rowTo);

using ContourLine = std::vector<std::pair<double, double>>;

// The region lo < z <= hi of a filled contour's band (lo may be -inf, hi +inf) as polygons,
// counter-clockwise when x and y increase: each cell's piece bounded by chords between the
// edge crossings, as the lines run (a saddle split by the cell mean), and each run of cells of a
// row wholly inside the band one rectangle. Cells touching NaN give none. Filled together with
// the nonzero rule they make the band, their shared edges leaving no seam.
std::vector<ContourLine> contourBand(const std::vector<double> &x, const std::vector<double> &y,
                                     const std::vector<double> &z, double lo, double hi);
// The same for the cells of rows [rowFrom, rowTo) only: parts of consecutive rows joined in
// order are the whole band's polygons.
std::vector<ContourLine> contourBand(const std::vector<double> &x, const std::vector<double> &y,
                                     const std::vector<double> &z, double lo, double hi,
                                     size_t rowFrom, size_t rowTo);

// The segments joined end to end into lines (closed ones repeat their first point).
std::vector<ContourLine> joinContourSegments(const std::vector<ContourSegment> &segments);

// matplotlib's contour label placement on one line in screen pixels (y up), for a label
// `width` pixels wide. contourLabelFits is print_label: long enough for a label.
bool contourLabelFits(const ContourLine &line, double width);
struct ContourLabelPlace {
    double x, y;     // pixels
    size_t index;    // vertex the label sits on
    double rotation; // degrees, turned right side up
    // With inline: the line's stretches outside the label and `spacing` pixels each side, in the
    // coordinates of `dataLine` (the same line in data coordinates).
    std::vector<ContourLine> stretches;
};
// locate_label then calc_label_rot_and_inline: the middle of the straightest block of `width`
// vertices not within 1.2 widths of an earlier label (`placed`), else the straightest.
ContourLabelPlace placeContourLabel(const ContourLine &line, double width,
                                    const std::vector<std::pair<double, double>> &placed,
                                    const ContourLine *dataLine = nullptr, double spacing = 5);

} // namespace orvane::plot
