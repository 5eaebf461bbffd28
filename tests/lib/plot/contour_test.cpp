// Contour levels against matplotlib 3.6.3 and line vertices against contourpy 1.0.7's mpl2014
// generator (fixture from tools/oracles/plot_contour.py): levels exactly, for contour and
// contourf with default and given counts and extend; the crossing points of every level as a
// set, within 1e-9 of the field's extent.

#include "lib/plot/contour.h"

#include "fixture_p.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <cmath>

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
