// Contour levels against matplotlib 3.6.3 and line vertices against contourpy 1.0.7's mpl2014
// generator (fixture from tools/oracles/plot_contour.py): levels exactly, for contour and
// contourf with default and given counts and extend; the crossing points of every level as a
// set, within 1e-9 of the field's extent.

#include "lib/plot/contour.h"

#include "fixture_p.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace orvane::plot;
using nlohmann::json;

namespace {
const json &fixture()
{
    return orvane::test::plotFixture("contour.json");
}

// Every point of `a` lies within tol of some point of `b`.
bool covered(const std::vector<std::pair<double, double>> &a,
             const std::vector<std::pair<double, double>> &b, double tol)
{
    for (const auto &p : a) {
        bool found = false;
        for (const auto &q : b)
            if (std::fabs(p.first - q.first) <= tol && std::fabs(p.second - q.second) <= tol) {
                found = true;
                break;
            }
        if (!found)
            return false;
    }
    return true;
}
} // namespace

TEST(PlotContour, levelsAndCrossingsMatchMatplotlib)
{
    for (const json &c : fixture()) {
        SCOPED_TRACE(c["name"].get<std::string>());
        const std::vector<double> x = c["x"].get<std::vector<double>>();
        const std::vector<double> y = c["y"].get<std::vector<double>>();
        std::vector<double> z;
        for (const json &row : c["z"])
            for (const json &v : row)
                z.push_back(v.get<double>());
        double zmin = HUGE_VAL, zmax = -HUGE_VAL;
        for (double v : z)
            zmin = std::min(zmin, v), zmax = std::max(zmax, v);
        for (const auto &[n, lv] : c["levels"].items()) {
            const int count = std::stoi(n);
            EXPECT_EQ(contourLevels(zmin, zmax, count), lv["contour"].get<std::vector<double>>());
            EXPECT_EQ(contourLevels(zmin, zmax, count, true),
                      lv["contourf"].get<std::vector<double>>());
            EXPECT_EQ(contourLevels(zmin, zmax, count, true, "both"),
                      lv["contourf_both"].get<std::vector<double>>());
        }
        const double tol = 1e-9 * std::max(x.back() - x.front(), y.back() - y.front());
        for (const double level : c["levels"]["7"]["contour"].get<std::vector<double>>()) {
            std::vector<std::pair<double, double>> ours, theirs;
            for (const ContourSegment &s : contourSegments(x, y, z, level)) {
                ours.push_back({s.x0, s.y0});
                ours.push_back({s.x1, s.y1});
            }
            std::string key = nlohmann::json(level).dump();
            if (key.find('.') == std::string::npos)
                key += ".0";
            ASSERT_TRUE(c["lines"].contains(key)) << key;
            for (const json &p : c["lines"][key])
                theirs.push_back({p[0].get<double>(), p[1].get<double>()});
            EXPECT_EQ(ours.empty(), theirs.empty()) << level;
            EXPECT_TRUE(covered(ours, theirs, tol)) << level;
            EXPECT_TRUE(covered(theirs, ours, tol)) << level;
        }
    }
    EXPECT_EQ(contourLevels(1, 1, 7), std::vector<double>{1.0}); // a flat field: one line at it
    EXPECT_THROW(contourSegments({0, 1}, {0, 1}, {1, 2, 3}, 1.5), std::invalid_argument);
}

// The rows in bands, as the pool traces a level: joined in order they are the whole grid's
// segments to the bit, whatever the cut (an empty band, one of a single row, the last row).
TEST(PlotContour, bandsOfRowsJoinToTheWholeGrid)
{
    const size_t cols = 23, rows = 17;
    std::vector<double> x(cols), y(rows), z(rows * cols);
    for (size_t c = 0; c < cols; ++c)
        x[c] = 0.37 * double(c);
    for (size_t r = 0; r < rows; ++r)
        y[r] = 0.51 * double(r);
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < cols; ++c)
            z[r * cols + c] = std::sin(0.7 * double(r)) * std::cos(0.45 * double(c));
    z[5 * cols + 7] = NAN;
    const auto flat = [](const std::vector<ContourSegment> &segs) {
        std::vector<double> out;
        for (const ContourSegment &s : segs)
            out.insert(out.end(), {s.x0, s.y0, s.x1, s.y1});
        return out;
    };
    for (const double level : {-0.4, 0.0, 0.25}) {
        const std::vector<double> whole = flat(contourSegments(x, y, z, level));
        ASSERT_FALSE(whole.empty());
        for (const std::vector<size_t> &cuts :
             {std::vector<size_t>{0, 16}, {0, 1, 8, 8, 15, 16}, {0, 5, 6, 11, 16}}) {
            std::vector<ContourSegment> joined;
            for (size_t k = 0; k + 1 < cuts.size(); ++k)
                for (const ContourSegment &s :
                     contourSegments(x, y, z, level, cuts[k], cuts[k + 1]))
                    joined.push_back(s);
            EXPECT_EQ(flat(joined), whole) << level;
        }
    }
}

// Segments join at equal end points, the first unused segment met there (in their order, the
// first end before the second) taken next; a reference kept as the plain ordered lookup.
TEST(PlotContour, segmentsJoinAtEqualPointsInTheirOrder)
{
    using Point = std::pair<double, double>;
    const auto reference = [](const std::vector<ContourSegment> &segs) {
        std::vector<std::pair<Point, size_t>> ends;
        for (size_t i = 0; i < segs.size(); ++i) {
            ends.push_back({{segs[i].x0, segs[i].y0}, i});
            ends.push_back({{segs[i].x1, segs[i].y1}, i});
        }
        std::vector<char> used(segs.size(), 0);
        auto takeNext = [&](const Point &at) -> std::optional<Point> {
            for (const auto &[p, k] : ends) {
                if (std::isnan(at.first) || std::isnan(at.second) || !(p == at) || used[k])
                    continue;
                used[k] = 1;
                const ContourSegment &s = segs[k];
                return Point{s.x0, s.y0} == at ? Point{s.x1, s.y1} : Point{s.x0, s.y0};
            }
            return std::nullopt;
        };
        std::vector<ContourLine> lines;
        for (size_t i = 0; i < segs.size(); ++i) {
            if (used[i])
                continue;
            used[i] = 1;
            ContourLine line{{segs[i].x0, segs[i].y0}, {segs[i].x1, segs[i].y1}};
            while (auto p = takeNext(line.back()))
                line.push_back(*p);
            if (line.front() != line.back()) {
                ContourLine head;
                while (auto p = takeNext(head.empty() ? line.front() : head.back()))
                    head.push_back(*p);
                line.insert(line.begin(), head.rbegin(), head.rend());
            }
            lines.push_back(std::move(line));
        }
        return lines;
    };
    const auto same = [](const std::vector<ContourLine> &a, const std::vector<ContourLine> &b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].size() != b[i].size())
                return false;
            for (size_t j = 0; j < a[i].size(); ++j)
                if (std::memcmp(&a[i][j], &b[i][j], sizeof(Point)) != 0)
                    return false;
        }
        return true;
    };
    // Ends on a small lattice, so that many segments meet at one point; zeros of both signs
    // and a NaN coordinate among them.
    const double at[] = {-0.0, 0.0, 1.0, 2.5, NAN};
    uint64_t state = 7;
    const auto pick = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return at[(state >> 33) % 5];
    };
    for (size_t n : {1u, 2u, 7u, 40u, 300u}) {
        std::vector<ContourSegment> segs(n);
        for (ContourSegment &s : segs)
            s = {pick(), pick(), pick(), pick()};
        EXPECT_TRUE(same(joinContourSegments(segs), reference(segs))) << n;
    }
    // The real case: the crossings of a field, joined.
    std::vector<double> x(31), y(29), z(31 * 29);
    for (size_t c = 0; c < 31; ++c)
        x[c] = double(c);
    for (size_t r = 0; r < 29; ++r)
        y[r] = double(r);
    for (size_t r = 0; r < 29; ++r)
        for (size_t c = 0; c < 31; ++c)
            z[r * 31 + c] = std::round(3 * std::sin(0.4 * double(r)) * std::cos(0.3 * double(c)));
    for (const double level : {-1.0, 0.0, 0.5}) {
        const std::vector<ContourSegment> segs = contourSegments(x, y, z, level);
        ASSERT_FALSE(segs.empty());
        EXPECT_TRUE(same(joinContourSegments(segs), reference(segs))) << level;
    }
}

// The polygons of each filled band, the outer ones beyond the end levels included, cover the
// area contourpy's mpl2014 generator fills there (fixture from tools/oracles/plot_contourf.py:
// a smooth field and one of coarse cells full of saddles), each wound counter-clockwise, and
// together the whole grid.
TEST(PlotContour, bandPolygonsCoverContourpysAreas)
{
    const auto area = [](const ContourLine &p) {
        double a = 0;
        for (size_t i = 0; i < p.size(); ++i) {
            const auto &[x0, y0] = p[i];
            const auto &[x1, y1] = p[(i + 1) % p.size()];
            a += 0.5 * (x0 * y1 - x1 * y0);
        }
        return a;
    };
    for (const json &c : orvane::test::plotFixture("contourf.json")["bandAreas"]) {
        const auto x = c["x"].get<std::vector<double>>(), y = c["y"].get<std::vector<double>>();
        const auto z = c["z"].get<std::vector<double>>();
        std::vector<double> bounds = c["levels"].get<std::vector<double>>();
        bounds.insert(bounds.begin(), -HUGE_VAL);
        bounds.push_back(HUGE_VAL);
        const std::vector<double> areas = c["areas"].get<std::vector<double>>();
        const double grid = (x.back() - x.front()) * (y.back() - y.front());
        double total = 0;
        for (size_t b = 0; b + 1 < bounds.size(); ++b) {
            SCOPED_TRACE(std::to_string(bounds[b]) + " .. " + std::to_string(bounds[b + 1]));
            double sum = 0, smallest = HUGE_VAL;
            for (const ContourLine &p : contourBand(x, y, z, bounds[b], bounds[b + 1])) {
                const double a = area(p);
                smallest = std::min(smallest, a);
                sum += a;
            }
            EXPECT_NEAR(sum, areas[b], 1e-12 * grid);
            EXPECT_GE(smallest, -1e-15 * grid);
            total += sum;
        }
        EXPECT_NEAR(total, grid, 1e-12 * grid);
    }
}

namespace {

// The band and a level's crossings as they were traced before the rows' sides were scanned
// first: each cell on its own.
std::vector<ContourSegment> cellByCellSegments(const std::vector<double> &x,
                                               const std::vector<double> &y,
                                               const std::vector<double> &z, double level,
                                               size_t rowFrom, size_t rowTo)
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
    for (size_t r = rowFrom; r + 1 < std::min(rows, rowTo + 1); ++r)
        for (size_t c = 0; c + 1 < cols; ++c) {
            // Corners counter-clockwise from the lower left.
            const double z0 = at(r, c), z1 = at(r, c + 1), z2 = at(r + 1, c + 1), z3 = at(r + 1, c);
            // A missing corner (NaN or infinite, masked alike) leaves the cell out.
            if (!std::isfinite(z0) || !std::isfinite(z1) || !std::isfinite(z2) ||
                !std::isfinite(z3))
                continue;
            const int code =
                (z0 > level) | (z1 > level) << 1 | (z2 > level) << 2 | (z3 > level) << 3;
            if (code == 0 || code == 15)
                continue;
            const double xl = x[c], xr = x[c + 1], yb = y[r], yt = y[r + 1];
            // Edges: 0 bottom, 1 right, 2 top, 3 left. Each crossing is worked out from the
            // edge's left or lower node, so the two cells sharing an edge get the same point
            // to the bit and their segments join.
            auto edge = [&](int e) {
                switch (e) {
                case 0:
                    return cross(xl, yb, z0, xr, yb, z1);
                case 1:
                    return cross(xr, yb, z1, xr, yt, z2);
                case 2:
                    return cross(xl, yt, z3, xr, yt, z2);
                default:
                    return cross(xl, yb, z0, xl, yt, z3);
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

std::vector<ContourLine> cellByCellBand(const std::vector<double> &x, const std::vector<double> &y,
                                        const std::vector<double> &z, double lo, double hi)
{
    const size_t cols = x.size(), rows = y.size();
    if (z.size() != rows * cols)
        throw std::invalid_argument("Shapes of x (" + std::to_string(cols) + "), y (" +
                                    std::to_string(rows) + ") and z (" + std::to_string(z.size()) +
                                    " values) do not match");
    std::vector<ContourLine> out;
    if (rows < 2 || cols < 2)
        return out;
    using Point = std::pair<double, double>;
    const auto side = [&](double v) { return v <= lo ? -1 : v > hi ? 1 : 0; };
    // Worked out from the edge's left or lower node, so that two cells sharing an edge get the
    // same point to the bit.
    const auto cross = [](double level, Point a, double za, Point b, double zb) {
        const double t = (level - za) / (zb - za);
        return Point{a.first + t * (b.first - a.first), a.second + t * (b.second - a.second)};
    };
    struct Mark {
        Point p;
        int kind; // 0 a corner inside, 1 where the boundary enters the band, -1 where it leaves
        int gap;  // leaving: 1 above hi, -1 below lo
    };
    std::vector<Mark> ring;
    std::vector<size_t> arcStart;
    for (size_t r = 0; r + 1 < rows; ++r) {
        size_t runFrom = 0;
        bool inRun = false;
        const auto closeRun = [&](size_t end) {
            if (inRun)
                out.push_back({{x[runFrom], y[r]},
                               {x[end], y[r]},
                               {x[end], y[r + 1]},
                               {x[runFrom], y[r + 1]}});
            inRun = false;
        };
        for (size_t c = 0; c + 1 < cols; ++c) {
            // Corners counter-clockwise from the lower left, each edge with its left or lower
            // node first.
            const size_t node[4] = {r * cols + c, r * cols + c + 1, (r + 1) * cols + c + 1,
                                    (r + 1) * cols + c};
            const Point at[4] = {
                {x[c], y[r]}, {x[c + 1], y[r]}, {x[c + 1], y[r + 1]}, {x[c], y[r + 1]}};
            double zc[4];
            bool missing = false;
            for (int k = 0; k < 4; ++k) {
                zc[k] = z[node[k]];
                missing = missing || !std::isfinite(zc[k]);
            }
            int sides[4];
            for (int k = 0; k < 4; ++k)
                sides[k] = missing ? 2 : side(zc[k]);
            const bool whole = !missing && !sides[0] && !sides[1] && !sides[2] && !sides[3];
            if (whole) {
                if (!inRun)
                    runFrom = c;
                inRun = true;
                continue;
            }
            closeRun(c);
            if (missing)
                continue;
            ring.clear();
            for (int k = 0; k < 4; ++k) {
                const int n = (k + 1) % 4;
                if (!sides[k])
                    ring.push_back({at[k], 0, 0});
                if (sides[k] == sides[n])
                    continue;
                // Edges 0 and 1 run from their first node, 2 and 3 from their second.
                const bool forward = k < 2;
                const int a = forward ? k : n, b = forward ? n : k;
                const auto point = [&](double level) {
                    return cross(level, at[a], zc[a], at[b], zc[b]);
                };
                const int from = sides[k], to = sides[n];
                // Below to above, or back, passes through the band on the edge: in, then out.
                if (from != 0)
                    ring.push_back({point(from < 0 ? lo : hi), 1, 0});
                if (to != 0)
                    ring.push_back({point(to < 0 ? lo : hi), -1, to});
            }
            if (ring.empty())
                continue;
            // The arcs of the cell's boundary inside the band, each from where it enters to
            // where it leaves; between two arcs lies a gap above or below.
            const auto entry =
                std::find_if(ring.begin(), ring.end(), [](const Mark &m) { return m.kind == 1; });
            std::rotate(ring.begin(), entry, ring.end());
            arcStart.clear();
            for (size_t i = 0; i < ring.size(); ++i)
                if (ring[i].kind == 1)
                    arcStart.push_back(i);
            const size_t arcs = arcStart.size();
            std::vector<int> gapOf(arcs);
            for (size_t a = 0; a < arcs; ++a) {
                const size_t end = a + 1 < arcs ? arcStart[a + 1] : ring.size();
                gapOf[a] = ring[end - 1].gap;
            }
            // Two gaps on the side the cell's mean lies on meet through the middle: the arc
            // before one then continues after the other.
            const int middle = side((zc[0] + zc[1] + zc[2] + zc[3]) / 4);
            std::vector<size_t> next(arcs);
            for (size_t a = 0; a < arcs; ++a)
                next[a] = (a + 1) % arcs;
            if (middle != 0 && std::count(gapOf.begin(), gapOf.end(), middle) == 2) {
                const size_t g0 =
                    size_t(std::find(gapOf.begin(), gapOf.end(), middle) - gapOf.begin());
                const size_t g1 = size_t(
                    std::find(gapOf.begin() + long(g0) + 1, gapOf.end(), middle) - gapOf.begin());
                std::swap(next[g0], next[g1]);
            }
            std::vector<char> used(arcs, 0);
            for (size_t a0 = 0; a0 < arcs; ++a0) {
                if (used[a0])
                    continue;
                ContourLine poly;
                for (size_t a = a0; !used[a]; a = next[a]) {
                    used[a] = 1;
                    const size_t end = a + 1 < arcs ? arcStart[a + 1] : ring.size();
                    for (size_t i = arcStart[a]; i < end; ++i)
                        poly.push_back(ring[i].p);
                }
                out.push_back(std::move(poly));
            }
        }
        closeRun(cols - 1);
    }
    return out;
}

} // namespace

// A band's polygons and a level's segments are those of the cell-by-cell trace to the bit and in
// order, whole or as blocks of rows joined: fields of whole numbers with levels on them (a node on
// a level lies below the band above it), long runs of cells on one side, NaN and infinite nodes,
// bands open below and above.
TEST(PlotContour, rowsScannedFirstGiveTheCellByCellTrace)
{
    uint64_t state = 11;
    const auto next = [&](uint64_t n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % n;
    };
    const auto bits = [](const std::vector<ContourLine> &polys) {
        std::vector<uint64_t> out;
        for (const ContourLine &p : polys) {
            out.push_back(p.size());
            for (const auto &[px, py] : p) {
                uint64_t a, b;
                std::memcpy(&a, &px, sizeof a);
                std::memcpy(&b, &py, sizeof b);
                out.insert(out.end(), {a, b});
            }
        }
        return out;
    };
    for (int field = 0; field < 60; ++field) {
        const size_t cols = 2 + next(40), rows = 2 + next(30);
        std::vector<double> x(cols), y(rows), z(rows * cols);
        for (size_t c = 0; c < cols; ++c)
            x[c] = 0.5 * double(c) - 3;
        for (size_t r = 0; r < rows; ++r)
            y[r] = 1.25 * double(r);
        const bool whole = field % 2 == 0;
        for (size_t i = 0; i < z.size(); ++i) {
            const double r = double(i / cols), c = double(i % cols);
            // Every third field slow along the rows: long runs of cells on one side.
            const double v = 4 * std::sin(0.3 * r + 0.1 * double(field)) *
                             std::cos((field % 3 == 0 ? 0.04 : 0.4) * c);
            z[i] = whole ? std::round(v) : v;
            const uint64_t odd = next(60);
            if (odd == 0)
                z[i] = NAN;
            else if (odd == 1)
                z[i] = next(2) ? HUGE_VAL : -HUGE_VAL;
        }
        const std::vector<std::pair<double, double>> bands = {
            {-HUGE_VAL, -2}, {-2, -1}, {-1, 0}, {-0.5, 1.5}, {1, 3}, {3, HUGE_VAL}, {-5, 5}};
        for (const auto &[lo, hi] : bands) {
            SCOPED_TRACE(std::to_string(field) + ": " + std::to_string(lo) + " .. " +
                         std::to_string(hi));
            const std::vector<uint64_t> want = bits(cellByCellBand(x, y, z, lo, hi));
            EXPECT_EQ(bits(contourBand(x, y, z, lo, hi)), want);
            std::vector<size_t> cuts{0, rows - 1};
            for (int k = 0; k < 3; ++k)
                cuts.push_back(next(rows));
            std::sort(cuts.begin(), cuts.end());
            std::vector<ContourLine> joined;
            for (size_t k = 0; k + 1 < cuts.size(); ++k)
                for (ContourLine &p : contourBand(x, y, z, lo, hi, cuts[k], cuts[k + 1]))
                    joined.push_back(std::move(p));
            EXPECT_EQ(bits(joined), want);
        }
        for (const double level : {-2.0, 0.0, 0.5, 3.0}) {
            const auto flat = [](const std::vector<ContourSegment> &segs) {
                std::vector<ContourLine> out;
                for (const ContourSegment &s : segs)
                    out.push_back({{s.x0, s.y0}, {s.x1, s.y1}});
                return out;
            };
            const size_t from = next(rows), to = from + next(rows);
            EXPECT_EQ(bits(flat(contourSegments(x, y, z, level, from, to))),
                      bits(flat(cellByCellSegments(x, y, z, level, from, to))))
                << field << ": " << level;
        }
    }
}
