// Bar set geometry against tools/oracles/plot_bargeometry.py: centres and widths of grouped
// and stacked series over categorical and numeric x, and error bars against matplotlib
// 3.6.3's errorbar, drawn with their caps and data limits.

#include "lib/plot/bargeometry.h"

#include "fixture_p.h"
#include "lib/plot/figure.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <cmath>

using namespace orvane::plot;
using nlohmann::json;
using orvane::test::arraysClose;
using orvane::test::fixtureValues;

namespace {

// Both loops index this by key through a const reference, and nlohmann's const operator[] doesn't
// add a missing key, so "sites" and "errorbars" must exist in the JSON.
const json &fixture()
{
    return orvane::test::plotFixture("bargeometry.json");
}

} // namespace

TEST(PlotBarGeometry, sitesFollowTheLayoutRule)
{
    for (const json &c : fixture()["sites"]) {
        SCOPED_TRACE(c.dump().substr(0, 120));
        // The empty vector only gives both branches one type. For categorical x the call below
        // passes nullptr, not the address of this empty vector.
        const std::vector<double> xnum =
            c["xnum"].is_null() ? std::vector<double>{} : fixtureValues(c["xnum"]);
        const BarSites s =
            barSites(c["xnum"].is_null() ? nullptr : &xnum, c["count"], c["series"], c["stacked"]);
        EXPECT_NEAR(s.width, c["width"].get<double>(), 1e-15);
        EXPECT_TRUE(arraysClose(s.ticks, fixtureValues(c["ticks"]), 0));
        // ASSERT rather than EXPECT: a differing count ends the test here, before the loop indexes
        // the fixture's centres by j.
        ASSERT_EQ(s.centres.size(), c["centres"].size());
        for (size_t j = 0; j < s.centres.size(); ++j)
            EXPECT_TRUE(arraysClose(s.centres[j], fixtureValues(c["centres"][j]), 1e-14, 1e-15));
    }
}

// Rounding a categorical width must never leave bars of width 0; numeric x keeps its width.
TEST(PlotBarGeometry, narrowWidthsAreKept)
{
    // 0.8 / 200 = 0.004, which two decimals would turn into 0.
    EXPECT_DOUBLE_EQ(barSites(nullptr, 2, 200, false).width, 0.004);
    const std::vector<double> x{0, 0.001};
    // The spacing of the two x values, 0.001, is split evenly between the three series.
    EXPECT_DOUBLE_EQ(barSites(&x, 2, 3, false).width, 0.001 / 3);
    // With no finite x there is no spacing to measure, and the width expected is 0.8.
    const std::vector<double> none{NAN, INFINITY};
    EXPECT_DOUBLE_EQ(barSites(&none, 2, 1, true).width, 0.8);
}

// Checks the computed ends first, then the artists drawn from the same ErrorBars, so a failure
// shows which of the two stages is off.
TEST(PlotBarGeometry, errorBarsAreMatplotlibs)
{
    for (const json &c : fixture()["errorbars"]) {
        const bool vertical = c["vertical"];
        SCOPED_TRACE(std::string(vertical ? "vertical" : "horizontal") +
                     (c["base"].empty() ? "" : " stacked"));
        const ErrorBars e = errorBars(fixtureValues(c["centres"]), fixtureValues(c["values"]),
                                      fixtureValues(c["base"]), fixtureValues(c["err"]));
        EXPECT_EQ(e.at, fixtureValues(c["centres"]));
        EXPECT_TRUE(arraysClose(e.lo, fixtureValues(c["lo"]), 1e-15, 1e-15));
        EXPECT_TRUE(arraysClose(e.hi, fixtureValues(c["hi"]), 1e-15, 1e-15));

        // A fresh figure for each case, so the data limits compared below come from this case's
        // error bars alone.
        Figure fig;
        Axes *ax = fig.add_subplot();
        const ErrorBarArtists a = drawErrorBars(*ax, e, vertical);
        const Axes::DataLim &d = ax->dataLim();
        EXPECT_TRUE(
            arraysClose({d.x0, d.x1, d.y0, d.y1}, fixtureValues(c["datalim"]), 1e-15, 1e-15));
        ASSERT_TRUE(a.lines && a.lowCaps && a.highCaps);
        ASSERT_EQ(a.lines->segments.size(), e.at.size());
        // Index 2 is read from the segments and from e, so each fixture case needs at least three
        // bars.
        const LineCollection::Segment &s = a.lines->segments[2];
        // A segment runs from lo to hi along the value axis at a constant centre, so x and y swap
        // places for horizontal bars.
        EXPECT_EQ(std::vector<double>({s.x0, s.y0, s.x1, s.y1}),
                  vertical ? std::vector<double>({e.at[2], e.lo[2], e.at[2], e.hi[2]})
                           : std::vector<double>({e.lo[2], e.at[2], e.hi[2], e.at[2]}));
        // Caps lie across their bar: a flat marker ends a vertical bar, an upright one a
        // horizontal bar.
        EXPECT_EQ(a.lowCaps->marker, vertical ? "_" : "|");
        EXPECT_EQ(vertical ? a.highCaps->ydata : a.highCaps->xdata, e.hi);
        EXPECT_EQ(a.lines->get_label(), "_nolegend_");
    }
}

TEST(PlotBarGeometry, seriesBarsStandOnTheirBase)
{
    for (const bool vertical : {true, false}) {
        Figure fig;
        Axes *ax = fig.add_subplot();
        const std::vector<Rectangle *> r =
            drawBarSeries(*ax, {0, 1, 2}, {2, -1, 3}, 0.5, {1, 1, 0}, toRgba("C1"), "s", vertical);
        ASSERT_EQ(r.size(), 3u);
        const Rectangle &b = *r[1];
        // The bar of -1 from 1 spans 0 .. 1 along the value axis, 0.75 .. 1.25 across it.
        EXPECT_EQ(std::vector<double>({b.x, b.y, b.width, b.height}),
                  vertical ? std::vector<double>({0.75, 1, 0.5, -1})
                           : std::vector<double>({1, 0.75, -1, 0.5}));
        EXPECT_EQ(b.linewidth, 0);
        // Only one legend entry is wanted for a series: the first bar carries the name, and
        // matplotlib's "_nolegend_" label keeps a later one out.
        EXPECT_EQ(r[0]->get_label(), "s");
        EXPECT_EQ(r[2]->get_label(), "_nolegend_");
    }
}

TEST(PlotBarGeometry, resizedBarsKeepTheirCentres)
{
    for (const bool vertical : {true, false}) {
        Figure fig;
        Axes *ax = fig.add_subplot();
        std::vector<Rectangle *> r =
            drawBarSeries(*ax, {1, 3}, {2, 5}, 0.5, {}, toRgba("C0"), "", vertical);
        // The second bar, centred on 3, started at 3 - 0.5 / 2 = 2.75 and must now start at 3 -
        // 0.25 / 2 = 2.875, its length of 5 unchanged.
        resizeBars(r, 0.25, vertical);
        const Rectangle &b = *r[1];
        EXPECT_EQ(std::vector<double>({b.x, b.y, b.width, b.height}),
                  vertical ? std::vector<double>({2.875, 0, 0.25, 5})
                           : std::vector<double>({0, 2.875, 5, 0.25}));
    }
}

TEST(PlotBarGeometry, barAxesNameTheCategories)
{
    const std::vector<std::string> cats{"a", "b"};
    for (const bool vertical : {true, false})
        for (const bool numeric : {false, true}) {
            Figure fig;
            Axes *ax = fig.add_subplot();
            // A null category list stands for numeric x, where the axis keeps automatic ticks
            // instead of one at each given position.
            labelBarAxes(*ax, vertical, "kind", {0, 1}, numeric ? nullptr : &cats);
            const Axis &cat = vertical ? ax->xaxis : ax->yaxis;
            EXPECT_EQ(cat.label, "kind");
            EXPECT_EQ((vertical ? ax->yaxis : ax->xaxis).label, "Value");
            EXPECT_EQ(cat.majorLocator->name(), numeric ? "AutoLocator" : "FixedLocator");
            if (!numeric) {
                // Tick value 1 at position 1 takes the second name.
                EXPECT_EQ(cat.majorFormatter->operator()(1, 1), "b");
            }
            // Horizontal bars turn the y axis over, with numeric x too, so the first category is
            // at the top.
            EXPECT_EQ(ax->yaxis.inverted, !vertical);
        }
}
