#pragma once

#include <utility>
#include <vector>

namespace orvane::plot {

class Artist;
class Line2D;

// A sloped reference line drawn as a segment reaching `reach` each way from a point: by
// default beyond any view the user will pan to.
struct ReachingLine {
    std::vector<double> x, y;
};
constexpr double kLineReach = 1e7;

// The line through `p` rising `slope` per unit of x.
ReachingLine lineBySlope(std::pair<double, double> p, double slope, double reach = kLineReach);
// The line through two points, reaching `reach` each way from the first along their unit
// direction; std::invalid_argument "ValueError: Cannot draw a line through two identical
// points ..." when they coincide.
ReachingLine lineThrough(std::pair<double, double> p1, std::pair<double, double> p2,
                         double reach = kLineReach);

// Gives a drawn reference line the look of `style` while it keeps its place. An AxLine takes
// the label, colour, width, style and markers it can show; a Line2D the whole look but its data,
// their coordinates, z-order, gid, clipping and pick radius.
void restyleInPlace(Artist &line, const Line2D &style);

} // namespace orvane::plot
