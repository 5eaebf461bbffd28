#include "lib/plot/contour.h"

#include "lib/plot/ticker.h"

#include <cmath>
#include <stdexcept>

namespace orvane::plot {

std::vector<double> contourLevels(double zmin, double zmax, int n, bool filled,
                                  const std::string &extend)
{
    MaxNLocator::Params p;
    p.nbins = n + 1;
    p.minNTicks = 1;
    const std::vector<double> lev = MaxNLocator(p).tickValues(zmin, zmax);
    // _autolev: trim to one level beyond the data on each side.
    size_t i0 = 0, i1 = lev.size();
    for (size_t i = 0; i < lev.size(); ++i)
        if (lev[i] < zmin)
            i0 = i;
    for (size_t i = 0; i < lev.size(); ++i)
        if (lev[i] > zmax) {
            i1 = i + 1;
            break;
        }
    if (extend == "min" || extend == "both")
        ++i0;
    if (extend == "max" || extend == "both")
        --i1;
    if (i1 < i0 + 3) {
        i0 = 0;
        i1 = lev.size();
    }
    std::vector<double> levels(lev.begin() + long(i0), lev.begin() + long(i1));
    if (!filled) {
        bool inside = false;
        for (double l : levels)
            inside = inside || (l > zmin && l < zmax);
        if (!inside)
            levels = {zmin};
    } else if (levels.size() < 2) {
        throw std::invalid_argument("Filled contours require at least 2 levels.");
    }
    return levels;
}

std::vector<ContourSegment> contourSegments(const std::vector<double> &x,
                                            const std::vector<double> &y,
                                            const std::vector<double> &z, double level)
{
    const size_t cols = x.size(), rows = y.size();
    if (z.size() != rows * cols)
        throw std::invalid_argument("Shapes of x (" + std::to_string(cols) + "), y (" +
                                    std::to_string(rows) + ") and z (" + std::to_string(z.size()) +
                                    " values) do not match");
    std::vector<ContourSegment> out;
    if (rows < 2 || cols < 2)
        return out;
    auto at = [&](size_t r, size_t c) { return z[r * cols + c]; };
    // The crossing on the edge from node a to node b.
    auto cross = [&](double xa, double ya, double za, double xb, double yb, double zb) {
        const double t = (level - za) / (zb - za);
        return std::pair{xa + t * (xb - xa), ya + t * (yb - ya)};
    };
    for (size_t r = 0; r + 1 < rows; ++r)
        for (size_t c = 0; c + 1 < cols; ++c) {
            // Corners counter-clockwise from the lower left.
            const double z0 = at(r, c), z1 = at(r, c + 1), z2 = at(r + 1, c + 1), z3 = at(r + 1, c);
            if (std::isnan(z0) || std::isnan(z1) || std::isnan(z2) || std::isnan(z3))
                continue;
            const int code =
                (z0 > level) | (z1 > level) << 1 | (z2 > level) << 2 | (z3 > level) << 3;
            if (code == 0 || code == 15)
                continue;
            const double xl = x[c], xr = x[c + 1], yb = y[r], yt = y[r + 1];
            // Edges: 0 bottom, 1 right, 2 top, 3 left.
            auto edge = [&](int e) {
                switch (e) {
                case 0:
                    return cross(xl, yb, z0, xr, yb, z1);
                case 1:
                    return cross(xr, yb, z1, xr, yt, z2);
                case 2:
                    return cross(xr, yt, z2, xl, yt, z3);
                default:
                    return cross(xl, yt, z3, xl, yb, z0);
                }
            };
            auto seg = [&](int a, int b) {
                const auto p = edge(a), q = edge(b);
                out.push_back({p.first, p.second, q.first, q.second});
            };
            const bool centreAbove = (z0 + z1 + z2 + z3) / 4 > level;
            switch (code) {
            case 1:
            case 14:
                seg(3, 0);
                break;
            case 2:
            case 13:
                seg(0, 1);
                break;
            case 3:
            case 12:
                seg(3, 1);
                break;
            case 4:
            case 11:
                seg(1, 2);
                break;
            case 6:
            case 9:
                seg(0, 2);
                break;
            case 7:
            case 8:
                seg(3, 2);
                break;
            case 5:
                if (centreAbove)
                    seg(3, 2), seg(0, 1);
                else
                    seg(3, 0), seg(1, 2);
                break;
            case 10:
                if (centreAbove)
                    seg(3, 0), seg(1, 2);
                else
                    seg(3, 2), seg(0, 1);
                break;
            default:
                break;
            }
        }
    return out;
}

} // namespace orvane::plot
