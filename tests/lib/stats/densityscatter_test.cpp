// The density scatter's points: the drawing order against scipy 1.10 gaussian_kde at the
// clouds' own points (fixture from tools/oracles/stats_kde2d.py), ascending and stable among
// ties, with the densities min-max scaled in that order; the colouring that sorts sizes along
// and leaves a given colour column or a degenerate cloud alone; the stored columns.

#include "lib/stats/densityscatter.h"
#include "lib/stats/gaussiankde2d.h"

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using namespace orvane::stats;
using nlohmann::json;

// Checks how points are put in drawing order, sparse first and dense last, and how their columns
// follow. densityOrder returns a permutation and the scaled densities in that order, reorder
// applies such a permutation to a column, and colourByDensity combines them on a DensityScatter in
// place. The tests therefore keep a copy or compute the order before calling it. Reference
// densities come from a JSON file; the large clouds are compared with a stable sort instead.
TEST(StatsDensityOrder, ordersAndScalesAsScipysDensities)
{
    const json j = json::parse(orvane::test::readFile(orvane::test::dataPath("stats/kde2d.json")));
    int checked = 0;
    for (const json &c : j["kde"]) {
        // densityOrder takes no bandwidth, so only the records made with Scott's rule apply to it.
        if (c["bw"] != "scott")
            continue;
        SCOPED_TRACE(c["name"].get<std::string>());
        const auto x = c["x"].get<std::vector<double>>(), y = c["y"].get<std::vector<double>>();
        const auto ref = c["density"].get<std::vector<double>>();
        const auto refOrder = c["order"].get<std::vector<size_t>>();
        const DensityOrder d = densityOrder(x, y);
        // Asserted, not just expected, because the loop below indexes both vectors up to x.size().
        ASSERT_EQ(d.order.size(), x.size());
        ASSERT_EQ(d.scaled.size(), x.size());
        const auto [lo, hi] = std::minmax_element(ref.begin(), ref.end());
        for (size_t i = 0; i < x.size(); ++i) {
            // Ties may fall either way in numpy's argsort.
            if (i + 1 < x.size() && ref[refOrder[i]] != ref[refOrder[i + 1]]) {
                EXPECT_EQ(d.order[i], refOrder[i]) << i;
            }
            // Looks up the reference density of the point the library put at i, so the check holds
            // whichever way ties fall. Densities 2, 5 and 8 would scale to 0, 0.5 and 1.
            EXPECT_NEAR(d.scaled[i], (ref[d.order[i]] - *lo) / (*hi - *lo), 1e-12) << i;
        }
        // The ends are exact, not approximate: (lo - lo) / range is 0 and range / range is 1.
        EXPECT_EQ(d.scaled.front(), 0.0);
        EXPECT_EQ(d.scaled.back(), 1.0);
        ++checked;
    }
    // Shows that the filter on the bandwidth name did not quietly skip the records.
    EXPECT_EQ(checked, 4);
}

// A large cloud is ordered by its bits, not by comparisons: the order must still be the stable
// one of its densities, ties (repeated points) in their first order.
TEST(StatsDensityOrder, aLargeCloudKeepsTheStableOrderOfItsDensities)
{
    for (const size_t n : {size_t(6000), size_t(30000)}) {
        SCOPED_TRACE(n);
        std::vector<double> x(n), y(n);
        for (size_t i = 0; i < n; ++i) {
            // The coordinates repeat every 1500 points, so each point occurs 4 times among 6000
            // and 20 times among 30000, giving many exact ties.
            const double k = double(i % 1500);
            x[i] = std::sin(k * 0.37) + 0.01 * k;
            y[i] = std::cos(k * 0.91) * 2;
        }
        // The expected order rests on these densities bit for bit, so they must be the very values
        // densityOrder sorts by; a last-digit difference could swap neighbours.
        const std::vector<double> density = kdeAtPoints(x, y);
        std::vector<size_t> expected(n);
        for (size_t i = 0; i < n; ++i)
            expected[i] = i;
        std::stable_sort(expected.begin(), expected.end(),
                         [&](size_t a, size_t b) { return density[a] < density[b]; });
        EXPECT_EQ(densityOrder(x, y).order, expected);
    }
}

TEST(StatsDensityOrder, cloudsWithoutDensityAreRefused)
{
    // Identical and collinear points do not span the plane; one point has no covariance.
    const std::vector<std::pair<std::vector<double>, std::vector<double>>> clouds = {
        {{1, 1, 1}, {2, 2, 2}}, {{0, 1, 2, 3}, {0, 2, 4, 6}}};
    for (const auto &[x, y] : clouds)
        EXPECT_THROW(densityOrder(x, y), DegenerateCloud);
    EXPECT_THROW(densityOrder({1}, {1}), std::invalid_argument);
}

TEST(StatsDensityOrder, reorderPermutesAndLeavesEmptyColumns)
{
    // order[i] is the old position of the value that moves to i: {v[2], v[0], v[1]} is {30, 10,
    // 20}. Applying the inverse by mistake would give {20, 30, 10}.
    const std::vector<size_t> order{2, 0, 1};
    std::vector<double> v{10, 20, 30}, none;
    reorder(v, order);
    EXPECT_EQ(v, (std::vector<double>{30, 10, 20}));
    // An empty column means the scatter has none, so it must stay empty and not be indexed by the
    // order.
    reorder(none, order);
    EXPECT_TRUE(none.empty());
}

TEST(StatsDensityScatter, colouringSortsSizesAlongAndKeepsGivenColours)
{
    const json j = json::parse(orvane::test::readFile(orvane::test::dataPath("stats/kde2d.json")));
    const json &tiny = j["kde"][5];
    // The record is picked by position, so its name is checked in case the fixture's order
    // changes.
    ASSERT_EQ(tiny["name"], "tiny");
    DensityScatter p;
    p.x = tiny["x"].get<std::vector<double>>();
    p.y = tiny["y"].get<std::vector<double>>();
    // Five distinct sizes for five points, so a size that lost its point is noticed.
    p.size = {10, 11, 12, 13, 14};
    // Must come before colourByDensity, which rewrites p.x and p.y and would leave only the sorted
    // points to order.
    const std::vector<size_t> order = densityOrder(p.x, p.y).order;
    const DensityScatter before = p;
    colourByDensity(p);
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(p.x[i], before.x[order[i]]);
        EXPECT_EQ(p.size[i], before.size[order[i]]);
    }
    // The densest point comes last and has the top of the scale.
    EXPECT_EQ(p.color.back(), 1.0);

    DensityScatter given = before;
    // A colour column that is already filled switches the density off, and the points then keep
    // their order too.
    given.color = {5, 4, 3, 2, 1};
    colourByDensity(given);
    EXPECT_EQ(given.x, before.x);
    EXPECT_EQ(given.color, (std::vector<double>{5, 4, 3, 2, 1}));

    DensityScatter line;
    line.x = {0, 1, 2};
    line.y = {0, 1, 2};
    EXPECT_THROW(colourByDensity(line), DegenerateCloud);
    // The failure must come before anything is stored, so the caller still has a scatter without
    // colours.
    EXPECT_TRUE(line.color.empty());
}

TEST(StatsDensityScatter, columnsOfAnotherLengthAreNamed)
{
    struct Case {
        DensityScatter p;
        const char *message;
    };
    // The braces fill x, y, color and size in that order, so the second case is wrong in size and
    // the third in color.
    const Case cases[] = {
        {{{1, 2, 3}, {1, 2}, {}, {}}, "x holds 3 values and y 2"},
        {{{1, 2, 3}, {1, 2, 4}, {}, {1}}, "the size column holds 1 values for 3 points"},
        {{{1, 2, 3}, {1, 2, 4}, {1, 2}, {}}, "the colour column holds 2 values for 3 points"},
    };
    for (const Case &c : cases) {
        // Works on a copy because colourByDensity changes its argument and the cases are const.
        DensityScatter p = c.p;
        try {
            colourByDensity(p);
            ADD_FAILURE() << c.message;
        } catch (const std::length_error &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(StatsDensityScatter, storedColumnsAndAreas)
{
    DensityScatter p{{1, 2}, {3, 4}, {0, 1}, {}};
    EXPECT_EQ(p.columnNames(), (std::vector<std::string>{"x", "y", "color"}));
    // Without a size column one area, the scale itself, serves all points.
    EXPECT_EQ(p.areas(3), (std::vector<double>{3}));
    p.size = {-2, 0.5};
    EXPECT_EQ(p.columnNames(), (std::vector<std::string>{"x", "y", "color", "size"}));
    // An area is the size's magnitude times the scale: |-2| * 2 = 4 and 0.5 * 2 = 1.
    EXPECT_EQ(p.areas(2), (std::vector<double>{4, 1}));
    for (const std::string &n : p.columnNames())
        EXPECT_NE(p.column(n), nullptr) << n;
    // The result points at the member itself, not at a copy; an unknown name gives null.
    EXPECT_EQ(p.column("size"), &p.size);
    EXPECT_EQ(p.column("weight"), nullptr);
}
