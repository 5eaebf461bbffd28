// Histogram shaping against tools/oracles/plot_bargeometry.py: weighted and cumulative counts
// (numpy 1.24, matplotlib 3.6.3), the bars of Axes.hist narrowed by rwidth, the step outline,
// the view limits of drawn histograms, and per-column histograms over common edges.

#include "lib/plot/histogrambars.h"

#include "fixture_p.h"
#include "lib/plot/figure.h"
#include "lib/plot/histogram.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <cmath>

using namespace orvane::plot;
using nlohmann::json;
using orvane::test::arraysClose;
using orvane::test::fixtureValues;

namespace {

// Returns a reference into plotFixture's static cache. The loops below iterate over an element of
// it, which would dangle if this returned a copy.
const json &fixture()
{
    return orvane::test::plotFixture("bargeometry.json");
}

// The order, x pair then y pair, has to match the fixture's "limits" lists.
std::vector<double> limits(const Axes &ax)
{
    const auto [x0, x1] = ax.get_xlim();
    const auto [y0, y1] = ax.get_ylim();
    return {x0, x1, y0, y1};
}

} // namespace

TEST(PlotHistogramBars, countsAreNumpys)
{
    for (const json &c : fixture()["counts"]) {
        const bool density = c["density"];
        SCOPED_TRACE(c["edges"].dump() + (density ? " density" : ""));
        const std::vector<double> x = fixtureValues(c["x"]), edges = fixtureValues(c["edges"]);
        EXPECT_TRUE(arraysClose(weightedHistogramCounts(x, fixtureValues(c["w"]), edges, density),
                                fixtureValues(c["weighted"]), 1e-13, 1e-15));
        // The plain counts are compared first because accumulateHistogram then overwrites the same
        // vector with running totals: without density, counts of 3 and 1 become 3 and 4.
        std::vector<double> run = histogramCounts(x, edges, density);
        EXPECT_TRUE(arraysClose(run, fixtureValues(c["plain"]), 1e-13, 1e-15));
        accumulateHistogram(run, edges, density);
        EXPECT_TRUE(arraysClose(run, fixtureValues(c["cumulative"]), 1e-13, 1e-15));
    }
}

TEST(PlotHistogramBars, barsAndStepsAreMatplotlibs)
{
    for (const json &c : fixture()["bars"]) {
        const double rwidth = c["rwidth"];
        SCOPED_TRACE(c["edges"].dump() + " rwidth " + std::to_string(rwidth));
        const std::vector<double> edges = fixtureValues(c["edges"]),
                                  counts = fixtureValues(c["counts"]);
        const HistogramBars b = histogramBars(edges, rwidth);
        EXPECT_TRUE(arraysClose(b.at, fixtureValues(c["at"]), 1e-15, 1e-15));
        EXPECT_TRUE(arraysClose(b.width, fixtureValues(c["width"]), 1e-15, 1e-15));
        const HistogramStep s = histogramStep(edges, counts);
        // The outline's coordinates must match exactly, while the bars' positions and widths above
        // are allowed rounding.
        EXPECT_EQ(s.along, fixtureValues(c["stepx"]));
        EXPECT_EQ(s.across, fixtureValues(c["stepy"]));

        HistogramLook look;
        look.face = toRgba("C0");
        look.label = "h";
        // Each kind gets a new figure, so its limits come from that one drawing and not from
        // artists an earlier kind left behind.
        for (const char *kind : {"bar", "barh", "step"}) {
            Figure fig;
            Axes *ax = fig.add_subplot();
            // The std::string makes this compare the text; two plain char pointers would be
            // compared by address.
            const bool step = kind == std::string("step"), horizontal = kind == std::string("barh");
            const std::vector<Artist *> drawn =
                drawHistogram(*ax, edges, counts, step, false, rwidth, horizontal, look);
            // A step is one outline for the whole histogram, a bar chart one artist per bin;
            // either way the first artist carries the label.
            EXPECT_EQ(drawn.size(), step ? 1 : counts.size());
            EXPECT_EQ(drawn.front()->get_label(), "h");
            // Narrowed bars keep the whole edges in the limits (matplotlib's follow the bars).
            if (step || rwidth == 1) {
                EXPECT_TRUE(
                    arraysClose(limits(*ax), fixtureValues(c["limits"][kind]), 1e-14, 1e-14))
                    << kind;
            }
        }
    }
}

TEST(PlotHistogramBars, stepOutlineTakesTheFaceForAMissingEdge)
{
    Figure fig;
    Axes *ax = fig.add_subplot();
    HistogramLook look;
    look.face = toRgba("#ff0000");
    // The cast is unchecked and holds only because the step form is asked for here. The look sets
    // a face and no edge colour, which is the case under test.
    const auto *p = static_cast<const Polygon *>(
        drawHistogram(*ax, {0, 1, 2}, {3, 1}, true, true, 1, true, look).front());
    EXPECT_TRUE(p->fill);
    EXPECT_EQ(p->edgecolor, look.face);
    // Horizontal, so counts run along x and edges along y. Edges 0, 1, 2 with counts 3, 1 go from
    // (0, 0) out to (3, 0), up to (3, 1), in to (1, 1), up to (1, 2) and back to the baseline at
    // (0, 2).
    EXPECT_EQ(p->x, (std::vector<double>{0, 3, 3, 1, 1, 0}));
    EXPECT_EQ(p->y, (std::vector<double>{0, 0, 1, 1, 2, 2}));
}

TEST(PlotHistogramBars, columnHistogramsAreNumpys)
{
    for (const json &c : fixture()["columns"]) {
        SCOPED_TRACE(c["edges"].dump() + (c["density"].get<bool>() ? " density" : ""));
        std::vector<std::vector<double>> cols;
        for (const json &col : c["columns"])
            cols.push_back(fixtureValues(col));
        // The spans only view the columns, so cols must outlive them and stay unchanged from here
        // on.
        const std::vector<std::span<const double>> spans(cols.begin(), cols.end());
        EXPECT_TRUE(arraysClose(columnHistograms(spans, fixtureValues(c["edges"]), c["density"]),
                                fixtureValues(c["matrix"]), 1e-13, 1e-15));
    }
}

TEST(PlotHistogramBars, finiteRangeSkipsWhatIsNotFinite)
{
    // The high extreme sits in the very last element, so a scan that drops its tail would miss it,
    // and -infinity would win as the low if it were not skipped.
    std::vector<double> big(300000, 1.0);
    big[12345] = -4;
    big[299999] = 7;
    big[7] = NAN;
    big[8] = -INFINITY;
    const std::vector<double> odd{INFINITY, NAN};
    const std::vector<double> small{2.5, -0.0};
    EXPECT_EQ(finiteRange({big, odd, small}), std::make_pair(-4.0, 7.0));
    // With nothing finite the pair comes back reversed, low at +infinity and high at -infinity, so
    // low > high tells a caller there was no data; an empty list gives the same.
    EXPECT_EQ(finiteRange({odd}), std::make_pair(double(HUGE_VAL), -double(HUGE_VAL)));
    EXPECT_EQ(finiteRange({}), std::make_pair(double(HUGE_VAL), -double(HUGE_VAL)));
}

// Columns long enough to be counted in many stretches at once must count as one pass does.
TEST(PlotHistogramBars, longColumnsCountAsOnePass)
{
    // Three different columns: a sine reaching past the edges on both sides, a shorter one with
    // NaN among its values, and a third left empty.
    std::vector<std::vector<double>> cols(3);
    for (size_t i = 0; i < 300001; ++i) {
        cols[0].push_back(std::sin(double(i)) * 3);
        if (i % 3 == 0)
            cols[1].push_back(i % 7 == 0 ? NAN : std::fmod(double(i) * 0.37, 4.0) - 2);
    }
    // No data is needed as the range is given: 40 bins over -2.5 to 2.5, each 0.125 wide.
    const std::vector<double> edges = histogramBinEdges({}, "40", std::pair{-2.5, 2.5});
    const std::vector<std::span<const double>> spans(cols.begin(), cols.end());
    for (const bool density : {false, true}) {
        const std::vector<double> m = columnHistograms(spans, edges, density);
        for (size_t j = 0; j < cols.size(); ++j) {
            std::vector<double> finite;
            for (double v : cols[j])
                if (std::isfinite(v))
                    finite.push_back(v);
            // An empty column must give zeros with density too, where dividing by a total of 0
            // would yield NaN.
            std::vector<double> one(40, 0.0), got;
            if (!finite.empty())
                one = histogramCounts(finite, edges, density);
            // The matrix is flat, bin after bin with the columns side by side: with 3 columns, bin
            // 2 of column 1 is at 2 * 3 + 1 = 7.
            for (size_t i = 0; i < 40; ++i)
                got.push_back(m[i * cols.size() + j]);
            EXPECT_EQ(got, one) << "column " << j;
        }
    }
}

// Of 0 and -0 as the extremes, the first one met is kept, as a single pass keeps it.
TEST(PlotHistogramBars, finiteRangeKeepsTheFirstOfEqualExtremes)
{
    for (const bool negativeFirst : {false, true}) {
        SCOPED_TRACE(negativeFirst ? "-0 first" : "0 first");
        const double first = negativeFirst ? -0.0 : 0.0, second = negativeFirst ? 0.0 : -0.0;
        // The filler of 1 makes the zeros the minimum, that of -1 makes them the maximum.
        std::vector<double> low(100003, 1.0), high(100003, -1.0);
        low[70002] = first;
        low[70005] = second; // an earlier lane of the same stretch
        high[6] = first;
        high[9] = second;
        high[99999] = second; // a later stretch
        const auto [lo, lohi] = finiteRange({low});
        EXPECT_EQ(std::signbit(lo), negativeFirst);
        // 0 and -0 compare equal, so only the sign bit above can tell which was kept; an ordinary
        // comparison is enough for the filler.
        EXPECT_EQ(lohi, 1.0);
        const auto [hilo, hi] = finiteRange({high});
        EXPECT_EQ(std::signbit(hi), negativeFirst);
        EXPECT_EQ(hilo, -1.0);
    }
}
