#pragma once

#include <string>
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

} // namespace orvane::plot
