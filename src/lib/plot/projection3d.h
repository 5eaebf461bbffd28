#pragma once

#include "lib/plot/axes3d.h"

#include <memory>
#include <vector>

namespace orvane::plot {

// Filled polygons drawn one after another in their own colours, each edged in its face colour:
// a projected surface's faces, farthest first, in one flat artist. Polygon k runs over x and y
// from starts[k] to starts[k + 1]. Its kind is registered at first use.
class PolyCollection : public Artist {
public:
    PolyCollection() : Artist(1) {}
    static Kind kindId();
    Kind kind() const override { return kindId(); }
    std::unique_ptr<Artist> clone() const override
    {
        return std::make_unique<PolyCollection>(*this);
    }
    std::vector<double> x, y;
    std::vector<size_t> starts{0};
    std::vector<Rgba> facecolors; // one per polygon
    double linewidth = 0;         // of the edges; 0: none
    size_t count() const { return starts.size() - 1; }
};

// A 3-D axes flattened for drawing: 2-D artists in the axes' view coordinates (x and y from
// Axes3D::viewLow to viewHigh) in the order they are drawn: panes, then per axis its line,
// grid, ticks, tick labels, label and offset text, then the artists by z-order (collections
// take 2.5, 3.5, ... farthest first, above lines at 2 and interleaved with texts at 3). `source`
// names the model artist each one came from (null for the axes' own parts), so a pick on a flat
// artist finds the model's.
struct Projected3D {
    std::vector<std::unique_ptr<Artist>> artists;
    std::vector<const Artist *> source;
};
Projected3D projectAxes3D(const Axes3D &ax);

} // namespace orvane::plot
