// Stems, stacked areas, event rasters, 2-D histograms, bar labels, user patches and rotated pie
// labels against matplotlib 3.6.3 and numpy (fixture from tools/oracles/plot_artists.py): the
// limits each call leaves, the stacked edges for every baseline, histogram2d's counts and
// edges, bar_label's texts, anchors, alignments and offsets.

#include "lib/plot/figure.h"
#include "lib/plot/histogram.h"

#include "fixture_p.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>

using namespace orvane::plot;
using nlohmann::json;
using orvane::test::arraysClose;

namespace {

// The reference is const, so nlohmann's operator[] cannot add a key that is absent and asserts
// instead. Every key read below must therefore be in artists.json, with null standing for an
// option that is not set, as for "range" and "cmin".
const json &fixture()
{
    return orvane::test::plotFixture("artists.json");
}

// Works for arrays of plain numbers only: a null element makes get() throw, so data that may hold
// nulls, such as the counts of hist2d, is read one by one instead.
std::vector<double> vec(const json &j)
{
    return j.get<std::vector<double>>();
}

// Compares the limits in the order the axes hold them, so an inverted axis (first limit above the
// second) is told from an upright one. Each caller draws into a new Figure, as an artist left by
// an earlier case would widen the limits.
void expectLimits(const Axes &ax, const json &c)
{
    const auto [x0, x1] = ax.get_xlim();
    const auto [y0, y1] = ax.get_ylim();
    EXPECT_TRUE(arraysClose({x0, x1}, vec(c["xlim"]), 1e-12));
    EXPECT_TRUE(arraysClose({y0, y1}, vec(c["ylim"]), 1e-12));
}

} // namespace

TEST(PlotArtists, stemAndEventLimitsAreMatplotlibs)
{
    for (const json &c : fixture()["stem"]) {
        Figure fig;
        Axes *ax = fig.add_subplot();
        const auto r = ax->stem(vec(c["x"]), vec(c["y"]), "", "", "", c["bottom"].get<double>(),
                                c["orientation"]);
        expectLimits(*ax, c);
        // One stem per x value, all in a single collection; the markers are a line of their own
        // whose points must not be joined.
        EXPECT_EQ(r.stemlines->segments.size(), c["x"].size());
        EXPECT_EQ(r.markerline->linestyle, "None");
    }
    for (const json &c : fixture()["events"]) {
        Figure fig;
        Axes *ax = fig.add_subplot();
        std::vector<double> offsets, lengths;
        // A single number becomes a vector of one element, and a value of a form not tested for
        // here leaves the vector empty when passed to eventplot.
        if (c["lineoffsets"].is_number())
            offsets = {c["lineoffsets"].get<double>()};
        if (c["linelengths"].is_number())
            lengths = {c["linelengths"].get<double>()};
        else if (c["linelengths"].is_array())
            lengths = vec(c["linelengths"]);
        const auto rows = ax->eventplot(c["positions"].get<std::vector<std::vector<double>>>(),
                                        c["orientation"], offsets, lengths);
        expectLimits(*ax, c);
        // An ASSERT rather than an EXPECT, because the loop below indexes the fixture by row and
        // must not run past its end.
        ASSERT_EQ(rows.size(), c["segments"].size());
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t k = 0; k < rows[i]->segments.size(); ++k) {
                const auto &s = rows[i]->segments[k];
                EXPECT_TRUE(arraysClose({s.x0, s.y0, s.x1, s.y1}, vec(c["segments"][i][k]), 1e-15));
            }
    }
}

TEST(PlotArtists, stackplotEdgesForEveryBaseline)
{
    for (const json &c : fixture()["stack"]) {
        SCOPED_TRACE(c["baseline"].get<std::string>());
        Figure fig;
        Axes *ax = fig.add_subplot();
        const auto polys = ax->stackplot(
            vec(c["x"]), c["ys"].get<std::vector<std::vector<double>>>(), {}, {}, c["baseline"]);
        const size_t n = c["x"].size();
        ASSERT_EQ(polys.size(), c["edges"].size());
        for (size_t i = 0; i < polys.size(); ++i) {
            // fill_between's polygon: forward along y1, back along y2.
            const auto &y = polys[i]->y;
            // With n = 3 the polygon's y is {a0, a1, a2, b2, b1, b0}: the first three give y1, and
            // the last three read from the back give y2 as b0, b1, b2, in the order of x again. A
            // closing vertex added at the end would shift y2 by one and fail the comparison.
            std::vector<double> y1(y.begin(), y.begin() + long(n));
            std::vector<double> y2(y.rbegin(), y.rbegin() + long(n));
            EXPECT_TRUE(arraysClose(y1, vec(c["edges"][i]["y1"]), 1e-12, 1e-12));
            EXPECT_TRUE(arraysClose(y2, vec(c["edges"][i]["y2"]), 1e-12, 1e-12));
        }
        expectLimits(*ax, c);
    }
    Figure fig;
    EXPECT_THROW(fig.add_subplot()->stackplot({0, 1}, {{1, 2}}, {}, {}, "flat"),
                 std::invalid_argument);
}

TEST(PlotArtists, hist2dEqualsNumpysHistogram2d)
{
    for (const json &c : fixture()["hist2d"]) {
        Figure fig;
        Axes *ax = fig.add_subplot();
        // The fixture nests the range as numpy does, [[x0, x1], [y0, y1]]; hist2d takes the same
        // four numbers flat, x first.
        std::optional<std::array<double, 4>> range;
        if (!c["range"].is_null())
            range = std::array<double, 4>{c["range"][0][0], c["range"][0][1], c["range"][1][0],
                                          c["range"][1][1]};
        std::optional<double> cmin;
        if (!c["cmin"].is_null())
            cmin = c["cmin"].get<double>();
        const auto r = ax->hist2d(vec(c["x"]), vec(c["y"]), c["bins"][0], c["bins"][1], range,
                                  c["density"], cmin);
        EXPECT_TRUE(arraysClose(r.xedges, vec(c["xedges"]), 1e-12));
        EXPECT_TRUE(arraysClose(r.yedges, vec(c["yedges"]), 1e-12));
        // Counts below cmin show as empty (NaN) cells of the mesh, as matplotlib's None.
        const size_t nx = r.xedges.size() - 1;
        std::vector<double> shown, expected;
        for (size_t k = 0; k < c["counts"].size(); ++k) {
            // The fixture's counts run along y first (k = i * ny + j), the mesh's values along x
            // first (j * nx + i). With nx = 3 and ny = 2, k = 1 is i = 0, j = 1, which the mesh
            // holds at index 3.
            const size_t i = k / (r.yedges.size() - 1), j = k % (r.yedges.size() - 1);
            const double v = r.mesh->values[j * nx + i];
            EXPECT_EQ(std::isnan(v), c["counts"][k].is_null());
            if (!c["counts"][k].is_null()) {
                // Only filled cells are gathered for the numeric comparison; the empty ones are
                // already settled by the NaN check above.
                shown.push_back(v);
                expected.push_back(c["counts"][k]);
            }
        }
        EXPECT_TRUE(arraysClose(shown, expected, 1e-12));
        expectLimits(*ax, c);
    }
}

// Large data is counted in parts on the pool: the counts and densities must be those of one
// pass, edges, NaNs and values outside the range included.
TEST(PlotArtists, hist2dCountsLargeDataAsOnePass)
{
    const size_t n = 300'001;
    std::vector<double> x(n), y(n);
    uint64_t z = 12345;
    // The generator relies on unsigned wrap-around and a fixed seed, so every run sees the same
    // data. The top 24 bits give a fraction in [0, 1), stretched to [-0.1, 1.1), so about a sixth
    // of the x values miss the range. The y values step by 0.005 from 0 to 4.995: a remainder of
    // 400 gives exactly 2.0, an edge.
    for (size_t i = 0; i < n; ++i) {
        z = z * 6364136223846793005ULL + 1442695040888963407ULL;
        x[i] = double(z >> 40) / double(1 << 24) * 1.2 - 0.1;        // some outside [0, 1]
        y[i] = i % 97 == 0 ? NAN : double((z >> 20) % 1000) / 200.0; // whole edges hit
    }
    // Index 7 is no multiple of 97, so its y is a number inside the range and the point really is
    // counted in the last x bin.
    x[7] = 1.0; // the last edge is closed
    for (const bool density : {false, true}) {
        Figure fig;
        const auto r =
            fig.add_subplot()->hist2d(x, y, 7, 5, std::array<double, 4>{0, 1, 0, 5}, density);
        const size_t nx = 7, ny = 5;
        // Reference binning, one value at a time. The negated test also sends NaN to -1. A value
        // on an inner edge belongs to the bin on its right: with edges 0 to 5, 2.0 gives
        // upper_bound index 3 and so bin 2. The top edge needs its own case, since upper_bound
        // would return the end and name a bin past the last.
        auto binOf = [](const std::vector<double> &e, double v) -> long {
            if (!(v >= e.front() && v <= e.back()))
                return -1;
            if (v == e.back())
                return long(e.size()) - 2;
            return long(std::upper_bound(e.begin(), e.end(), v) - e.begin()) - 1;
        };
        std::vector<double> expected(nx * ny, 0.0);
        double total = 0;
        for (size_t i = 0; i < n; ++i) {
            const long bx = binOf(r.xedges, x[i]), by = binOf(r.yedges, y[i]);
            if (bx >= 0 && by >= 0)
                expected[size_t(bx) * ny + size_t(by)] += 1, total += 1;
        }
        // The total holds only points inside both ranges, so the densities times their cell areas
        // sum to 1.
        if (density)
            for (size_t i = 0; i < nx; ++i)
                for (size_t j = 0; j < ny; ++j)
                    expected[i * ny + j] /=
                        total * (r.xedges[i + 1] - r.xedges[i]) * (r.yedges[j + 1] - r.yedges[j]);
        // Compared exactly, without a tolerance. Whole counts of this size are exact in a double,
        // but the densities depend on rounding, so regrouping the divisor above could break
        // equality.
        EXPECT_EQ(r.counts, expected) << (density ? "density" : "counts");
    }
}

// Large data's own range is found in parts on the pool: the edges must be those of one search
// over all the values (to the sign of a zero), and data a NaN or an infinity spoils refused in
// the same words.
TEST(PlotArtists, hist2dSpansLargeDataAsOnePass)
{
    const size_t n = 200'003;
    std::vector<double> base(n);
    uint64_t z = 99;
    // Magnitudes stay below 8, so the -9.5 and 0.25 put in below are sure to be the new extremes,
    // and a zero put in is the most.
    for (double &v : base) {
        z = z * 6364136223846793005ULL + 1442695040888963407ULL;
        v = -double(z >> 40) / double(1 << 24) * 8; // all below zero
    }
    struct Change {
        size_t at;
        double value;
    };
    // The extremes sit at opposite ends of the data, so a search that loses its first or last part
    // is caught. 0.0 and -0.0 compare equal, so which one is kept as the most depends on the order
    // in which parts are joined; the pairs try both orders, far apart and close together.
    const std::pair<const char *, std::vector<Change>> cases[] = {
        {"plain", {}},
        {"least last, most first", {{n - 1, -9.5}, {0, 0.25}}},
        {"0 then -0 as the most", {{10, 0.0}, {n - 10, -0.0}}},
        {"-0 then 0 as the most", {{10, -0.0}, {n - 10, 0.0}}},
        {"0 then -0 nearby", {{10, 0.0}, {20, -0.0}}},
        {"NaN inside", {{n / 2, NAN}}},
        {"NaN first", {{0, NAN}}},
        {"infinity", {{n / 3, INFINITY}}},
    };
    // Comparing doubles would let 0.0 pass for -0.0; comparing their 64-bit patterns shows the
    // sign.
    auto bits = [](const std::vector<double> &v) {
        std::vector<uint64_t> out(v.size());
        std::memcpy(out.data(), v.data(), v.size() * sizeof(double));
        return out;
    };
    for (const auto &[what, changes] : cases) {
        std::vector<double> x = base;
        for (const Change &c : changes)
            x[c.at] = c.value;
        std::vector<double> expected;
        std::string refusal;
        // The reference runs first and leaves either edges or the words of its refusal. The second
        // try then catches a mismatch both ways: hist2d succeeding where the reference threw finds
        // a refusal that is not empty, and hist2d throwing alone compares its message with an
        // empty one.
        try {
            expected = histogramBinEdges(x, "7");
        } catch (const std::invalid_argument &e) {
            refusal = e.what();
        }
        Figure fig;
        try {
            const auto r = fig.add_subplot()->hist2d(x, base, 7, 5);
            EXPECT_EQ(refusal, "") << what;
            EXPECT_EQ(bits(r.xedges), bits(expected)) << what;
            EXPECT_EQ(bits(r.yedges), bits(histogramBinEdges(base, "5"))) << what;
        } catch (const std::invalid_argument &e) {
            EXPECT_EQ(std::string(e.what()), refusal) << what;
        }
    }
}

TEST(PlotArtists, barLabelsAreMatplotlibs)
{
    for (const json &c : fixture()["bar_label"]) {
        SCOPED_TRACE(c["fmt"].get<std::string>());
        Figure fig;
        Axes *ax = fig.add_subplot();
        const std::vector<double> vals = vec(c["values"]);
        std::vector<double> pos;
        for (size_t i = 0; i < vals.size(); ++i)
            pos.push_back(double(i));
        const double bottom = c["bottom"];
        const bool vertical = c["orientation"] == "vertical";
        const auto bars =
            vertical ? ax->bar(pos, vals, 0.8, {bottom}) : ax->barh(pos, vals, 0.8, {bottom});
        // The axis is turned over before bar_label is called, so the labels are placed with the
        // inverted limits already in force.
        if (c["invert"].get<bool>()) {
            const auto [y0, y1] = ax->get_ylim();
            ax->set_ylim(y1, y0);
        }
        const auto texts = ax->bar_label(bars, {}, c["fmt"], c["label_type"],
                                         c["padding"].get<double>(), c["orientation"]);
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i]->text, c["texts"][i].get<std::string>());
            EXPECT_TRUE(arraysClose({texts[i]->x, texts[i]->y}, vec(c["xy"][i]), 1e-12));
            EXPECT_TRUE(
                arraysClose({texts[i]->offsetX, texts[i]->offsetY}, vec(c["offset"][i]), 1e-12));
            EXPECT_EQ(texts[i]->ha, c["ha"][i].get<std::string>());
            EXPECT_EQ(texts[i]->va, c["va"][i].get<std::string>());
        }
    }
}

TEST(PlotArtists, userPatchesJoinTheDataLimitsByTheirExactExtent)
{
    const json &c = fixture()["patches"];
    Figure fig;
    Axes *ax = fig.add_subplot();
    // The three patches set different sides of the data limits. The polygon reaches x = -2; the
    // rectangle's corner is lowest at y = -1 and, turned 45 degrees about it, reaches x = 5 + 2
    // cos 45°, about 6.41; the tilted ellipse tops out near y = 4.09, just over the polygon's 4.
    ax->add_patch(std::make_unique<Ellipse>(2, 3, 4, 1, 30));
    auto r = std::make_unique<Rectangle>();
    r->x = 5, r->y = -1, r->width = 2, r->height = 1, r->angle = 45;
    ax->add_patch(std::move(r));
    auto g = std::make_unique<Polygon>();
    g->x = {0, 1, -2};
    g->y = {0, 4, 2};
    ax->add_patch(std::move(g));
    // Limits are checked on both sides of autoscale_view, against separate fixture entries, so a
    // view that moves at the wrong moment shows up.
    expectLimits(*ax, c["before"]);
    const auto &d = ax->dataLim();
    EXPECT_TRUE(arraysClose({d.x0, d.y0, d.x1, d.y1}, vec(c["datalim"]), 1e-12));
    ax->autoscale_view();
    expectLimits(*ax, c);
    // A Text is accepted by the compiler here, so the refusal of an artist that is no patch has to
    // come at run time.
    EXPECT_THROW(ax->add_patch(std::make_unique<Text>()), std::invalid_argument);
}

TEST(PlotArtists, rotatedPieLabelsFollowTheirWedges)
{
    const json &c = fixture()["pie"];
    Figure fig;
    Axes *ax = fig.add_subplot();
    Axes::PieOptions o;
    o.labels = {"a", "b", "c", "d"};
    o.rotatelabels = true;
    o.shadow = true;
    o.startangle = c["startangle"];
    const auto r = ax->pie(vec(c["x"]), o);
    for (size_t i = 0; i < r.texts.size(); ++i) {
        // Brings the angle into [0, 360) before comparing, so that -90 and 270 count as the same
        // rotation; fixture angles must lie in that range too.
        EXPECT_NEAR(std::fmod(r.texts[i]->rotation + 360, 360), c["rotation"][i].get<double>(),
                    1e-9);
        EXPECT_EQ(r.texts[i]->ha, c["ha"][i].get<std::string>());
        EXPECT_EQ(r.texts[i]->va, c["va"][i].get<std::string>());
    }
    // One shadow per wedge, 0.3 of its face at alpha 0.5, drawn just before it.
    size_t shadows = 0;
    // Shadows are recognised by their alpha alone, and 0.5 is exact in a double, so == is enough.
    // A wedge given the same alpha would be counted as well.
    for (const auto &a : ax->artists())
        shadows += a->get_alpha() == 0.5;
    EXPECT_EQ(shadows, 4u);
    EXPECT_LT(ax->drawOrder()[0]->get_zorder(), r.patches[0]->get_zorder());
}
