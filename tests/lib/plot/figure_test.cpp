// The figure model against matplotlib 3.6.3 (fixture from tools/oracles/plot_figure.py): axes
// positions for grid specs with ratios, spans, subplot parameters and nesting (exact), active
// positions of equal-aspect axes, autoscaled limits with margins and sticky edges and the tick
// labels they give, and numpy's histogram bin rules.

#include "lib/plot/figure.h"
#include "lib/plot/histogram.h"

#include "fixture_p.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

using namespace orvane::plot;
using nlohmann::json;
using orvane::test::arraysClose;

namespace {

// The tests read the fixture through this const reference, and nlohmann's const operator[] neither
// adds a key nor checks for one. A key read directly must therefore exist; keys that may be absent
// go through opt().
const json &fixture()
{
    return orvane::test::plotFixture("figure.json");
}

// Left, bottom, width and height, the order of matplotlib's own bounds and of the fixture's
// positions, rather than the two corners a Bbox stores.
std::vector<double> bounds(const Bbox &b)
{
    return {b.x0, b.y0, b.width(), b.height()};
}

// An absent key becomes nullopt, which is not the same as 0: the parameter stays unset and the
// library's own default applies. The contains() test has to come first because j is const.
std::optional<double> opt(const json &j, const char *key)
{
    if (j.contains(key))
        return j[key].get<double>();
    return std::nullopt;
}

// Whole numbers in the JSON convert to double, but a null element makes get() throw, so lists that
// may hold nulls are converted by hand, as the densities in histogramBinRulesEqualNumpys are.
std::vector<double> vec(const json &j)
{
    return j.get<std::vector<double>>();
}

} // namespace

TEST(PlotFigure, gridSpecPositionsEqualMatplotlibs)
{
    // Each case gets a figure of its own, so neither subplot parameters nor axes carry over from
    // one grid to the next.
    for (const json &c : fixture()["layout"]["grids"]) {
        SCOPED_TRACE(c["gs"].dump() + c["adjust"].dump());
        Figure fig(c["size"][0].get<double>(), c["size"][1].get<double>());
        const json &a = c["adjust"];
        // An empty "adjust" makes no call at all, which leaves the subplot parameters as the
        // constructor set them.
        if (!a.empty())
            fig.subplots_adjust(opt(a, "left"), opt(a, "bottom"), opt(a, "right"), opt(a, "top"),
                                opt(a, "wspace"), opt(a, "hspace"));
        // The fields stay unset unless the case names them, so a grid's own left or wspace can be
        // told from one taken from the figure.
        GridSpec::Params p;
        const json &g = c["gs"];
        p.left = opt(g, "left");
        p.right = opt(g, "right");
        p.bottom = opt(g, "bottom");
        p.top = opt(g, "top");
        p.wspace = opt(g, "wspace");
        p.hspace = opt(g, "hspace");
        // Ratios are assigned only when given: vec() cannot be handed a missing key, and an empty
        // list is how the parameters say that none were set.
        if (g.contains("width_ratios"))
            p.widthRatios = vec(g["width_ratios"]);
        if (g.contains("height_ratios"))
            p.heightRatios = vec(g["height_ratios"]);
        const auto gs = fig.add_gridspec(c["rows"].get<int>(), c["cols"].get<int>(), p);
        // "spans" and "positions" are parallel lists: entry i of the second is the box expected
        // for entry i of the first.
        for (size_t i = 0; i < c["spans"].size(); ++i) {
            const json &s = c["spans"][i];
            Axes *ax = fig.add_subplot(
                gs->span(s[0].get<int>(), s[1].get<int>(), s[2].get<int>(), s[3].get<int>()));
            // Figure fractions lie around 0 to 1, where 1e-15 is only a few units in the last
            // place, so a formula that adds or divides in another order may already fail here.
            EXPECT_TRUE(
                arraysClose(bounds(ax->get_position()), vec(c["positions"][i]), 1e-15, 1e-16));
        }
    }
    // The nested and numbered cases are fixed here in code; the fixture holds just their expected
    // positions, so a change to the grids below needs a new fixture.
    const json &n = fixture()["layout"]["nested"];
    Figure fig;
    const auto outer = fig.add_gridspec(1, 2);
    GridSpec::Params ip;
    // Only the inner grid's column gap is set. Its other parameters stay unset, and the outer grid
    // has no parameters of its own.
    ip.wspace = 0.4;
    // The inner 2 x 2 grid is laid out inside the second cell of the outer row, not inside the
    // whole figure.
    const auto inner = GridSpec::nested(2, 2, outer->cell(0, 1), ip);
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(arraysClose(bounds(fig.add_subplot(inner->flat(k))->get_position()),
                                vec(n["positions"][size_t(k)]), 1e-15, 1e-16));
    // Subplot numbers count from one along the rows, as in matplotlib, so 3 of a 2 x 2 grid is the
    // first cell of the second row. The four nested axes already in the figure must not affect it.
    const json &num = fixture()["layout"]["numbered"];
    EXPECT_TRUE(arraysClose(bounds(fig.add_subplot(2, 2, 3)->get_position()), vec(num["position"]),
                            1e-15, 1e-16));
}

// The box depends on the figure's size, the limits imshow leaves and the aspect, so all three are
// set before get_position() is read.
TEST(PlotFigure, equalAspectShrinksTheBoxAsMatplotlib)
{
    for (const json &c : fixture()["aspect"]) {
        Figure fig(c["size"][0].get<double>(), c["size"][1].get<double>());
        Axes *ax = fig.add_subplot();
        const int rows = c["shape"][0].get<int>(), cols = c["shape"][1].get<int>();
        // Without an extent imshow has to derive the limits from the rows and columns alone; with
        // one, the four numbers are passed on in the fixture's order.
        std::optional<std::array<double, 4>> extent;
        if (!c["extent"].is_null())
            extent =
                std::array<double, 4>{c["extent"][0].get<double>(), c["extent"][1].get<double>(),
                                      c["extent"][2].get<double>(), c["extent"][3].get<double>()};
        // The values are constant because only the shape and the extent matter to the limits and
        // the box.
        ax->imshow(rows, cols, std::vector<double>(size_t(rows * cols), 1.0), "viridis", {},
                   "upper", extent);
        // This follows imshow so that the case's ratio is the last aspect set on the axes.
        ax->set_aspect(c["aspect"].get<double>());
        const auto [x0, x1] = ax->get_xlim();
        const auto [y0, y1] = ax->get_ylim();
        // The limits must match to the last bit, while the position, which is scaled by a ratio,
        // is allowed rounding of about 1e-14.
        EXPECT_EQ((std::vector<double>{x0, x1}), vec(c["xlim"]));
        EXPECT_EQ((std::vector<double>{y0, y1}), vec(c["ylim"]));
        EXPECT_TRUE(arraysClose(bounds(ax->get_position()), vec(c["position"]), 1e-14, 1e-16));
    }
}

// The case's name picks the calls to make and "call" holds their arguments. A name without a
// branch draws nothing and has the limits and ticks of an empty axes compared, so a new kind of
// case needs its branch here.
TEST(PlotFigure, autoscaledLimitsAndTickLabelsEqualMatplotlibs)
{
    for (const json &c : fixture()["autoscale"]) {
        const std::string name = c["name"].get<std::string>();
        SCOPED_TRACE(name);
        Figure fig;
        Axes *ax = fig.add_subplot();
        const json &k = c["call"];
        if (name == "plot") {
            ax->plot(vec(k["x"]), vec(k["y"]));
        } else if (name == "bar") {
            ax->bar(vec(k["x"]), vec(k["height"]));
        } else if (name == "imshow") {
            const int r = k["rows"].get<int>(), cc = k["cols"].get<int>();
            ax->imshow(r, cc, std::vector<double>(size_t(r * cc), 0.0));
        } else if (name == "scatter") {
            ax->scatter(vec(k["x"]), vec(k["y"]));
        } else if (name == "hist") {
            // "bins" is read as a string, so this case goes through a named bin rule and not a
            // number of bins.
            ax->hist(vec(k["x"]), k["bins"].get<std::string>());
        } else if (name == "logy") {
            ax->plot(vec(k["x"]), vec(k["y"]));
            // The scale changes after the data has been added under the linear one, so the limits
            // read below must be worked out for the log scale, margins included, and not kept from
            // the time of the plot call.
            ScaleSpec log;
            log.name = "log";
            ax->set_yscale(log);
        } else if (name == "fill_axhline") {
            ax->fill_between(vec(k["x"]), vec(k["y1"]), vec(k["y2"]));
            // The line is added second, so its height meets limits that the filled area has
            // already contributed to.
            ax->axhline(k["axhline"].get<double>());
        }
        const auto [x0, x1] = ax->get_xlim();
        const auto [y0, y1] = ax->get_ylim();
        // An absolute tolerance of 1e-300 is as good as none: the comparison is relative, and a
        // limit or tick expected at 0 has to come out as 0, not as a leftover such as 1e-17.
        EXPECT_TRUE(arraysClose({x0, x1}, vec(c["xlim"]), 1e-14, 1e-300));
        EXPECT_TRUE(arraysClose({y0, y1}, vec(c["ylim"]), 1e-14, 1e-300));
        EXPECT_TRUE(arraysClose(ax->get_xticks(), vec(c["xticks"]), 1e-14, 1e-300));
        // Labels and offset texts are compared as whole strings, so the number of digits and the
        // kind of minus sign count too.
        EXPECT_EQ(ax->get_xticklabels(), c["xlabels"].get<std::vector<std::string>>());
        EXPECT_EQ(ax->get_yticklabels(), c["ylabels"].get<std::vector<std::string>>());
        EXPECT_EQ(ax->xOffsetText(), c["xoffset"].get<std::string>());
        EXPECT_EQ(ax->yOffsetText(), c["yoffset"].get<std::string>());
    }
}

TEST(PlotFigure, histogramBinRulesEqualNumpys)
{
    for (const json &c : fixture()["bins"]) {
        SCOPED_TRACE(c["data"].get<std::string>() + " " + c["rule"].get<std::string>() + " " +
                     c["range"].dump());
        // A null range stays an empty optional, which leaves the choice of the outer edges to the
        // data.
        std::optional<std::pair<double, double>> range;
        if (!c["range"].is_null())
            range = std::pair{c["range"][0].get<double>(), c["range"][1].get<double>()};
        const std::vector<double> x = vec(c["x"]);
        const std::vector<double> edges = histogramBinEdges(x, c["rule"].get<std::string>(), range);
        EXPECT_TRUE(arraysClose(edges, vec(c["edges"]), 1e-14, 1e-15));
        // The counts use the edges just computed, not the fixture's. An edge that is off by one
        // bit passes the check above but can still move a value lying on it into the neighbouring
        // bin, which this exact comparison shows.
        EXPECT_EQ(histogramCounts(x, edges), vec(c["counts"]));
        std::vector<double> dens;
        // JSON cannot write NaN, so the fixture has null in its place; numpy gives NaN when no
        // value was counted and the density is 0 / 0.
        for (const json &d : c["density"])
            dens.push_back(d.is_null() ? std::nan("") : d.get<double>());
        EXPECT_TRUE(arraysClose(histogramCounts(x, edges, true), dens, 1e-13, 1e-15));
    }
}

// Uneven and repeated edges, values on edges and outside: each value lands in the bin numpy's
// searchsorted gives, the last bin keeping its right edge.
TEST(PlotFigure, histogramCountsFollowUnevenEdges)
{
    const std::vector<double> x{-1, 0, 0.5, 1, 2, 4, 9.99, 10, 11, std::nan("")};
    // Bin by bin: 0 and 0.5 lie in [0, 1), nothing fits in the empty [1, 1), 1 and 2 lie in [1,
    // 4), and 4, 9.99 and 10 in [4, 10]. The values -1, 11 and NaN are counted nowhere.
    EXPECT_EQ(histogramCounts(x, {0, 1, 1, 4, 10}), (std::vector<double>{2, 0, 2, 3}));
    // The first bin takes 0, 0.5, 1, 2 and 4, and the last one 9.99 and, through its closed right
    // edge, 10.
    EXPECT_EQ(histogramCounts(x, {0, 9.9, 10}), (std::vector<double>{5, 2}));
    // A single bin of no width is also the last bin, so its closed right edge still takes the
    // value 1.
    EXPECT_EQ(histogramCounts(x, {1, 1}), (std::vector<double>{1}));
    // Large data is counted in parts: the same cases many times over count as many times.
    std::vector<double> many;
    // Ten values 40000 times over make 400000, so the 2, 0, 2 and 3 from above become 80000, 0,
    // 80000 and 120000.
    for (int k = 0; k < 40000; ++k)
        many.insert(many.end(), x.begin(), x.end());
    EXPECT_EQ(histogramCounts(many, {0, 1, 1, 4, 10}),
              (std::vector<double>{80000, 0, 80000, 120000}));
    // Seven values of each ten lie inside the edges, hence the total of 280000: values outside do
    // not dilute the density. The comparison is exact, so the result must round like count / total
    // / width, and the width is written 10 - 9.9 because that differs from 0.1 in its last bits.
    EXPECT_EQ(histogramCounts(many, {0, 9.9, 10}, true),
              (std::vector<double>{200000.0 / 280000 / 9.9, 80000.0 / 280000 / (10 - 9.9)}));
}

// Data limits are folded several values at a time; they must be bit for bit those of one
// ordered pass, zero signs included (the first of 0.0 and -0.0 met wins, as in matplotlib).
TEST(PlotFigure, dataLimitsEqualOneOrderedPass)
{
    const double inf = HUGE_VAL, nan = std::nan("");
    // The reference fold, which continues from whatever lo, hi and minpos hold. std::min and
    // std::max return their first argument on a tie, and 0.0 ties with -0.0, so the zero already
    // held stays; with the arguments swapped the last zero would win.
    auto ordered = [](const std::vector<double> &v, double &lo, double &hi, double &minpos) {
        for (double t : v) {
            if (!std::isfinite(t))
                continue;
            lo = std::min(lo, t);
            hi = std::max(hi, t);
            if (t > 0)
                minpos = std::min(minpos, t);
        }
    };
    // The short cases put the deciding zeros at different places among equal or ordered values:
    // after positive values they settle the lower limit, after negative ones the upper. Empty and
    // wholly non-finite input must leave the limits as they were, and 5e-324, the smallest
    // positive double, must survive as the least positive value.
    std::vector<std::vector<double>> cases = {
        {},
        {nan, inf, -inf},
        {2.5},
        {-0.0, 0.0, 0.0, -0.0, 0.0},
        {0.0, -0.0, 3, 0.0, -0.0},
        {5, 4, 3, 2, 1, -0.0, 0.0, 1, 2},
        {1, 1, 1, 0.0, -0.0, 1, 1, 1},
        {-1, -1, -1, -0.0, 0.0, -1, -1, -1},
        {-5, -4, -3, -2, -1, 0.0, -0.0, -1},
        {nan, 1, inf, -inf, 2, nan, -3, 7, 1e-300, 5e-324, 4, -inf, 6},
    };
    // A fixed seed makes a failing case come back on the next run.
    std::mt19937_64 rng(3);
    for (size_t n : {7u, 64u, 1001u}) {
        std::vector<double> v(n);
        for (double &t : v)
            t = std::normal_distribution<double>()(rng);
        // The three places differ at each of these sizes; for n = 7 they are 2, 3 and 6. The last
        // one puts a non-finite value at the very end, where a fold by groups has its remainder.
        v[n / 3] = nan;
        v[n / 2] = -inf;
        v[n - 1] = inf;
        cases.push_back(v);
    }
    // Long enough to be folded in parts on the pool: zeros of both signs in different parts
    // (and in one), the first of them not in the first part.
    std::vector<double> longer(600001);
    // These values lie in [1, 4), so the zeros planted below are the smallest finite ones and
    // decide the lower limit.
    for (size_t i = 0; i < longer.size(); ++i)
        longer[i] = 1 + std::fmod(double(i) * 0.618, 3.0);
    // The -0.0 comes first and must win over both later 0.0s, whichever part of the work finishes
    // first.
    longer[150001] = -0.0;
    longer[150002] = 0.0;
    longer[450003] = 0.0;
    longer[7] = nan;
    longer[500000] = -inf;
    cases.push_back(longer);
    // Negated, the same data tests the upper limit: the first zero met is now 0.0, the other
    // finite values are negative, and with no positive value the least positive one must stay
    // untouched.
    for (double &t : longer)
        t = -t;
    cases.push_back(longer);
    // Compares bits, because == holds 0.0 and -0.0 for equal and would miss the difference this
    // test is about.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // Pairing each list with each other one also gives x and y different lengths, so the two
    // directions must be folded independently.
    for (const std::vector<double> &x : cases)
        for (const std::vector<double> &y : cases) {
            SCOPED_TRACE(::testing::Message() << x.size() << " x " << y.size());
            Figure fig;
            Axes *ax = fig.add_subplot();
            // Default limits, which a fresh axes must start from too; they are folded along with
            // the axes' own through both passes.
            Axes::DataLim want;
            // The second pass folds the same data into limits that are no longer the initial ones,
            // where a tie has to keep the zero already held.
            for (int pass = 0; pass < 2; ++pass) {
                ax->update_datalim(x, y);
                ordered(x, want.x0, want.x1, want.minposx);
                ordered(y, want.y0, want.y1, want.minposy);
                const Axes::DataLim &got = ax->dataLim();
                EXPECT_TRUE(same(got.x0, want.x0) && same(got.x1, want.x1) &&
                            same(got.y0, want.y0) && same(got.y1, want.y1) &&
                            same(got.minposx, want.minposx) && same(got.minposy, want.minposy))
                    << got.x0 << " " << got.x1 << " " << got.y0 << " " << got.y1;
            }
        }
}

TEST(PlotFigure, linesShareTheirArraysUntilOneIsChanged)
{
    // The vector is const and stays owned by the test as well, so the line may read it in place
    // but must copy before any change.
    auto outside = std::make_shared<const std::vector<double>>(std::vector<double>{3, 1, 2});
    Figure fig;
    Axes *ax = fig.add_subplot();
    Line2D *line = ax->plot(SharedArray(outside), {4, 5, 6});
    // Equal addresses show that plot took over the caller's storage without a copy, while the
    // limits 1 and 3 below show that the shared values were still read.
    EXPECT_EQ(line->xdata.data(), outside->data());
    EXPECT_EQ(ax->dataLim().x0, 1);
    EXPECT_EQ(ax->dataLim().x1, 3);

    // a clone shares; a change to either copies, leaving the other and the caller's array
    std::unique_ptr<Artist> copy = line->clone();
    // The clone of a Line2D is a Line2D, so the cast holds. The reference is good only until
    // copy.reset() below.
    auto &twin = static_cast<Line2D &>(*copy);
    EXPECT_TRUE(twin.xdata.sharesWith(line->xdata));
    EXPECT_TRUE(twin.ydata.sharesWith(line->ydata));
    // edit() and push_back() are the two ways to change an array here, and each must first give
    // the twin storage of its own.
    twin.xdata.edit()[0] = -1;
    twin.ydata.push_back(7);
    EXPECT_EQ(line->xdata, SharedArray({3, 1, 2}));
    EXPECT_EQ(line->ydata, SharedArray({4, 5, 6}));
    EXPECT_EQ(*outside, (std::vector<double>{3, 1, 2}));
    EXPECT_EQ(twin.xdata, SharedArray({-1, 1, 2}));
    EXPECT_EQ(twin.ydata, SharedArray({4, 5, 6, 7}));
    // values a holder made and alone holds are changed where they are
    const double *own = twin.ydata.data();
    // push_back has already given the twin its own storage, so this edit must write in place;
    // another copy would change the address.
    twin.ydata.edit()[0] = 0;
    EXPECT_EQ(twin.ydata.data(), own);
    // With the clone gone the line is the only holder of its y values, so the edit below must keep
    // their address as well.
    copy.reset();
    const double *shared = line->ydata.data();
    line->ydata.edit()[1] = 9;
    EXPECT_EQ(line->ydata.data(), shared);

    // empty x counts the points, as matplotlib's plot(y)
    Line2D *counted = ax->plot({}, {5, 6, 7});
    EXPECT_EQ(counted->xdata, SharedArray({0, 1, 2}));
    EXPECT_TRUE(SharedArray().empty());
    // sharesWith asks about storage and not about equal contents, so two arrays without storage do
    // not count as sharing.
    EXPECT_FALSE(SharedArray().sharesWith(SharedArray()));
}

TEST(PlotFigure, badArgumentsAreRefusedWithTheirName)
{
    Figure fig;
    EXPECT_THROW(fig.set_size_inches(0, 3), std::invalid_argument);
    // The arguments are left, bottom, right and top: a left edge at 0.9 lies beyond a right edge
    // at 0.1.
    EXPECT_THROW(fig.subplots_adjust(0.9, {}, 0.1, {}), std::invalid_argument);
    // A 2 x 2 grid has the numbers 1 to 4, so 5 is the first one past its end.
    EXPECT_THROW(fig.add_subplot(2, 2, 5), std::invalid_argument);
    GridSpec::Params threeRatios;
    threeRatios.widthRatios = {1, 2, 3};
    EXPECT_THROW(GridSpec::create(2, 2, threeRatios), std::invalid_argument);
    Axes *ax = fig.add_subplot();
    EXPECT_THROW(ax->plot({1, 2}, {1, 2, 3}), std::invalid_argument);
    // The colour and the dashes are read, and the q left over has no meaning, so the whole format
    // is refused rather than applied in part.
    EXPECT_THROW(ax->plot({1, 2}, {1, 2}, "r--q"), std::invalid_argument);
    EXPECT_THROW(ax->set_xlim(std::nan(""), 1), std::invalid_argument);
    // matplotlib's location codes run from 0 to 10.
    EXPECT_THROW(ax->legend(11), std::invalid_argument);
    // A NaN in the data leaves no finite range to lay the bins over.
    EXPECT_THROW(histogramBinEdges({1, std::nan("")}, "auto"), std::invalid_argument);
    // One letter more than numpy's rule "stone": names must match in full, not by their beginning.
    EXPECT_THROW(histogramBinEdges({1, 2}, "stoned"), std::invalid_argument);
    // C followed by a digit is one colour of the cycle, so the parser has to take both characters
    // together before it looks for the marker and the line style. The hex value expected below is
    // C2 of the default cycle.
    const PlotFormat f = parsePlotFormat("C2o--");
    EXPECT_EQ(*f.marker, "o");
    EXPECT_EQ(*f.linestyle, "--");
    EXPECT_EQ(toHex(*f.color), "#2ca02c");
}

// The current style is shared by the whole test program, so the test must end on "default" or the
// tests after it would draw with another one.
TEST(PlotFigure, stylesApplyToFiguresMadeAfterThem)
{
    const std::vector<std::string> &names = availableStyles();
    ASSERT_EQ(names.size(), 28u); // plt.style.available in matplotlib 3.6.3
    EXPECT_EQ(names.front(), "Solarize_Light2");
    EXPECT_EQ(names.back(), "tableau-colorblind10");
    // Made before any style is chosen; it must still be white once two styles have come and gone.
    const Figure before;
    useStyle("ggplot");
    Figure fig;
    Axes *ax = fig.add_subplot();
    EXPECT_EQ(toHex(ax->get_facecolor()), "#e5e5e5");
    EXPECT_TRUE(ax->xaxis.gridMajor && ax->yaxis.gridMajor);
    EXPECT_EQ(toHex(ax->xaxis.gridColor), "#ffffff");
    EXPECT_EQ(toHex(ax->plot({0, 1}, {0, 1})->color), "#e24a33");
    // In matplotlib "x-large" is 1.44 times the base font size, hence 10 x 1.44 = 14.4.
    EXPECT_DOUBLE_EQ(ax->titleCenter.fontsize, 14.4); // "x-large" of 10 pt
    useStyle("dark_background");
    EXPECT_EQ(toHex(Figure().get_facecolor()), "#000000");
    EXPECT_EQ(toHex(before.get_facecolor()), "#ffffff");
    useStyle("default");
    // The temporary figure owns the axes and lives to the end of the full expression, just long
    // enough for the colour to be read.
    EXPECT_EQ(toHex(Figure().add_subplot()->get_facecolor()), "#ffffff");
    EXPECT_FALSE(styleRc("seaborn-whitegrid").empty()); // the pre-3.6 name
    EXPECT_THROW(useStyle("no-such-style"), std::invalid_argument);
    // The refused name above must leave the settings in force unchanged, so a new figure is still
    // white.
    EXPECT_EQ(toHex(Figure().get_facecolor()), "#ffffff");
}

// A settings file applies on top of the current set; the lines it cannot use are skipped with
// matplotlib's warnings and the rest still applies.
TEST(PlotFigure, settingsFileAppliesOnTopAndSkipsWhatItCannotUse)
{
    const std::string path = ::testing::TempDir() + "orvane_matplotlibrc";
    {
        // The inner block closes the stream, so the text is on disk before rcFile reads it.
        std::ofstream out(path);
        out << "## comments and blank lines are skipped\n"
               "\n"
               "axes.facecolor : eeeeee   # hex without '#', as settings files write it\n"
               "figure.figsize: 3, 2\n"
               "axes.prop_cycle: cycler('color', ['E24A33', '348ABD'])\n"
               "text.color: \"#ff0000\"\n"
               "lines.linewidth: 2.5\n"
               "this line has no colon\n"
               "axes.linewidth: thick\n"
               "lines.linewidth: 3\n";
    }
    useStyle("ggplot"); // the file goes on top, it does not start from the defaults
    const std::vector<std::string> warnings = rcFile(path);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0],
              "Missing colon in file '" + path + "', line 8 ('this line has no colon')");
    // rfind with position 0 tests for a prefix only; the wording after the line number is left
    // open.
    EXPECT_EQ(warnings[1].rfind("Bad value in file '" + path + "', line 9", 0), 0u) << warnings[1];
    EXPECT_NE(warnings[1].find("axes.linewidth"), std::string::npos);
    EXPECT_EQ(warnings[2].rfind("Duplicate key in file '" + path + "', line 10", 0), 0u);
    // The value lacks its '#' and has a comment behind it: the comment must be cut off and the
    // bare digits still read as a colour.
    EXPECT_EQ(toHex(rc().axesFacecolor), "#eeeeee");
    EXPECT_DOUBLE_EQ(rc().figureWidth, 3.0);
    EXPECT_DOUBLE_EQ(rc().figureHeight, 2.0);
    // The file's two colours replace ggplot's cycle; they are not appended to it.
    ASSERT_EQ(rc().cycle().size(), 2u);
    EXPECT_EQ(toHex(rc().cycle()[1]), "#348abd");
    // Inside quotes the '#' belongs to the value and does not begin a comment.
    EXPECT_EQ(toHex(rc().textColor), "#ff0000");
    // A repeated key is warned about, but its later value still applies: 3, not 2.5.
    EXPECT_DOUBLE_EQ(rc().linesLinewidth, 3.0);
    EXPECT_DOUBLE_EQ(rc().axesLinewidth, 1.0); // ggplot's, the bad line left it
    EXPECT_TRUE(rc().axesGrid);                // ggplot's, untouched by the file
    // With the file removed, the same path now tests the case of a file that cannot be opened,
    // which is an error and not a warning.
    std::remove(path.c_str());
    try {
        rcFile(path);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    // Puts the shared settings back for the tests that follow.
    useStyle("default");
}

// A scatter's colours through a scaled norm of every kind, mapped at once, are those that
// mapping each point through its own copy of the norm gives, bit for bit.
TEST(PlotFigure, scatterColoursThroughAScaledNormAreEachPointsOwn)
{
    // The last entry matters beyond the loop: the check of the missing value at the end takes
    // norms.back(), which must be the BoundaryNorm.
    std::vector<std::shared_ptr<Norm>> norms = {
        std::make_shared<Normalize>(-1.0, 3.0),
        std::make_shared<Normalize>(-1.0, 3.0, true),
        std::make_shared<LogNorm>(0.1, 10.0),
        std::make_shared<SymLogNorm>(0.5, 1.0, -2.0, 3.0),
        std::make_shared<PowerNorm>(0.5, 0.0, 3.0),
        std::make_shared<TwoSlopeNorm>(0.5, -1.0, 3.0),
        std::make_shared<CenteredNorm>(0.5, 2.0),
        std::make_shared<BoundaryNorm>(std::vector<double>{-1, 0, 0.5, 2, 3}, 256),
    };
    const std::vector<double> values = {-2, -1, -0.0, 0.0, 0.05, 0.3, 1, 2.5, 3, 4, NAN, HUGE_VAL};
    std::vector<size_t> points;
    // The indices run 0, 2, ... 34, which makes 18 points over 12 values; point 14, for example,
    // takes values[2].
    for (size_t i = 0; i < 3 * values.size(); i += 2)
        points.push_back(i); // past the values' end: they repeat
    for (const std::optional<double> alpha : {std::optional<double>(), std::optional(0.4)})
        for (const auto &norm : norms) {
            SCOPED_TRACE(norm->name());
            Scatter s;
            s.array = values;
            s.cmap = "viridis";
            s.norm = norm;
            s.set_alpha(alpha);
            const Colormap &cm = colormap("viridis", 0);
            std::vector<Rgba> want;
            for (size_t i : points) {
                // A fresh clone for each point keeps anything a norm may remember from one call
                // away from the next, so the reference does not depend on the order of the points.
                std::unique_ptr<Norm> n = norm->clone();
                const double t = (*n)(values[i % values.size()]);
                // givesIndices() tells the colour map whether t is an index into its colours or a
                // fraction of its range; the two must not be confused, since 1 means different
                // colours in each.
                want.push_back(cm.ofNorm(t, n->givesIndices(), alpha));
            }
            const std::vector<Rgba> got = s.faceColors(points);
            // This must stop the test on a mismatch, because the memcmp below reads as many bytes
            // from want as got has.
            ASSERT_EQ(got.size(), want.size());
            EXPECT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(Rgba)), 0);
        }
    // A missing value through a norm of colour indices is the bad colour (its index is NaN).
    Scatter s;
    s.array = {NAN, 0.2};
    s.norm = norms.back();
    const std::vector<size_t> both = {0, 1};
    const std::vector<Rgba> got = s.faceColors(both);
    // The scatter names no colour map here, so its default has to be viridis for this bad colour
    // to be the right one.
    const Rgba bad = colormap("viridis", 0)(NAN);
    EXPECT_EQ(std::memcmp(&got[0], &bad, sizeof bad), 0);
    EXPECT_NE(std::memcmp(&got[1], &bad, sizeof bad), 0);
}

// matplotlib keeps two turns through the colour cycle: lines, histograms and violins take the
// lines' one, scatters, bars, fills and wedges the patches' one, and reference lines and spans
// take C0 from neither (the colours matplotlib 3.6.3 gives this sequence).
TEST(PlotFigure, linesAndPatchesTakeTheirOwnTurnsOfTheColourCycle)
{
    Figure fig(4, 3, 100);
    Axes *ax = fig.add_subplot();
    const auto named = [](const Rgba &c) { return toHex(c); };
    const auto cycle = [](int k) { return toHex(toRgba("C" + std::to_string(k))); };
    // The lines' turn starts here. The next plot takes C1 unchecked, the plot after the reference
    // lines must find C2, and the histogram at the end C3.
    EXPECT_EQ(named(ax->plot(std::vector<double>{0, 1}, std::vector<double>{0, 1})->color),
              cycle(0));
    ax->plot(std::vector<double>{0, 1}, std::vector<double>{1, 0});
    // The three reference artists are C0 although two lines have been drawn, and the C2 of the
    // plot after them shows that they used up no turn.
    EXPECT_EQ(named(ax->axhline(0.5)->color), cycle(0));
    EXPECT_EQ(named(ax->axvspan(0.1, 0.2)->facecolor), cycle(0));
    EXPECT_EQ(named(ax->axvline(0.3)->color), cycle(0));
    EXPECT_EQ(named(ax->plot(std::vector<double>{0, 1}, std::vector<double>{0, 0})->color),
              cycle(2));
    // The first artist on the patches' turn: it starts at C0 even though three lines have taken
    // colours by now.
    EXPECT_EQ(named(ax->scatter({0}, {0})->facecolors.at(0)), cycle(0));
    EXPECT_EQ(named(ax->bar({0}, {1}).at(0)->facecolor), cycle(1));
    // Each wedge takes a turn, so two wedges move the cycle on by two and the fill below gets C4.
    const Axes::PieResult pie = ax->pie({1, 2}, {});
    ASSERT_EQ(pie.patches.size(), 2u);
    EXPECT_EQ(named(pie.patches[0]->facecolor), cycle(2));
    EXPECT_EQ(named(pie.patches[1]->facecolor), cycle(3));
    EXPECT_EQ(named(ax->fill_between({0, 1}, {0, 1})->facecolor), cycle(4));
    // Its bars are patches, yet the colour is the lines' fourth; on the patches' turn it would
    // have been C5.
    EXPECT_EQ(named(ax->hist({0.2, 0.4}).patches.at(0)->facecolor), cycle(3));
}
