#pragma once

#include "lib/plot/axes3d.h"

#include <memory>
#include <vector>

namespace orvane::plot {

// A 3-D axes flattened for drawing: 2-D artists in the axes' view coordinates (x and y from
// Axes3D::viewLow to viewHigh) in the order they are drawn: panes, then per axis its line,
// grid, ticks, tick labels, label and offset text, then the artists (collections farthest
// first by depth, then lines and texts). `source` names the model artist each one came from
// (null for the axes' own parts), so a pick on a flat artist finds the model's.
struct Projected3D {
    std::vector<std::unique_ptr<Artist>> artists;
    std::vector<const Artist *> source;
};
Projected3D projectAxes3D(const Axes3D &ax);

} // namespace orvane::plot
