// 3-D axes against matplotlib 3.6.3's mplot3d (fixture from tools/oracles/plot_axes3d.py):
// get_proj() over view angles, rolls, vertical axes, limits, box aspects, zooms and both
// projection types; autoscaled limits and ticks after plot, scatter, surface and wireframe; the
// square box's position; the order surface faces are drawn in, and the flat collection the
// view draws them from; face colours through a resampled map.

#include "lib/plot/axes3d.h"
#include "lib/plot/projection3d.h"
#include "lib/plot/style.h"

#include "fixture_p.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

using namespace orvane::plot;
using nlohmann::json;

namespace {
// Returns a reference into a document that must outlive the call, because the tests loop over
// parts of it directly. The json is const, so [] cannot add a missing key: a key read here has to
// exist in the fixture.
const json &fixture()
{
    return orvane::test::plotFixture("axes3d.json");
}

// Row by row, the same order in which projectionMatrixEqualsMplot3ds unrolls the fixture's nested
// "M", so the two vectors can be compared element by element.
std::vector<double> flat(const Mat4 &m)
{
    std::vector<double> v;
    for (const auto &row : m)
        v.insert(v.end(), row.begin(), row.end());
    return v;
}

std::vector<double> pair(std::pair<double, double> p)
{
    return {p.first, p.second};
}

// Adds one 3-D axes filling a 1 by 1 grid; the figure owns it, so the pointer is good only while
// fig lives. The cast is not checked here: refusesBadArguments asserts that "3d" really yields an
// Axes3D.
Axes3D *axes3d(Figure &fig, const std::string &proj = "persp", std::optional<double> focal = {})
{
    auto *ax = dynamic_cast<Axes3D *>(fig.add_subplot(1, 1, 1, "3d"));
    ax->set_proj_type(proj, focal);
    // Callers add their data after this, so the z limits autoscaled for an ortho case include the
    // 0.05 margin.
    if (proj == "ortho")
        ax->set_zmargin(0.05);
    return ax;
}
} // namespace

TEST(PlotAxes3D, projectionMatrixEqualsMplot3ds)
{
    for (const json &c : fixture()["proj"]) {
        // The start of the case's own JSON identifies it in a failure message; it is cut at 160
        // characters because the matrix and point lists make the full text long.
        SCOPED_TRACE(c.dump().substr(0, 160));
        Figure fig(6.4, 4.8);
        std::optional<double> focal;
        // Stays empty when the fixture has no number. An ortho case depends on that, since
        // set_proj_type refuses a focal length together with "ortho".
        if (c["focal_length"].is_number())
            focal = c["focal_length"].get<double>();
        Axes3D *ax = axes3d(fig, c["proj_type"], focal);
        // Six numbers, two per axis in the order x, y, z. Without them the empty axes keeps the
        // limits it was made with.
        if (c["limits"].is_array()) {
            const auto l = c["limits"].get<std::vector<double>>();
            ax->set_xlim(l[0], l[1]);
            ax->set_ylim(l[2], l[3]);
            ax->set_zlim(l[4], l[5]);
        }
        // An empty aspect leaves the choice of box to the axes, but the zoom is still passed on,
        // so the two are tested independently.
        std::optional<Vec3> aspect;
        if (c["box_aspect"].is_array())
            aspect = c["box_aspect"].get<Vec3>();
        ax->set_box_aspect(aspect, c["zoom"].get<double>());
        ax->view_init(c["elev"].get<double>(), c["azim"].get<double>(), c["roll"].get<double>(),
                      c["vertical"]);
        std::vector<double> want;
        for (const json &row : c["M"])
            for (const json &v : row)
                want.push_back(v);
        // Read only after projection, limits, aspect and view are set, as the matrix depends on
        // them.
        const Mat4 m = ax->get_proj();
        EXPECT_TRUE(orvane::test::arraysClose(flat(m), want, 1e-12, 1e-13));
        for (size_t i = 0; i < c["points"].size(); ++i) {
            // Goes through the matrix computed above rather than the fixture's, so the points
            // check the whole chain from settings to projected coordinates.
            const Vec3 p = proj3d::transform(c["points"][i].get<Vec3>(), m);
            EXPECT_TRUE(orvane::test::arraysClose(
                {p[0], p[1], p[2]}, c["projected"][i].get<std::vector<double>>(), 1e-11, 1e-13));
        }
    }
}

TEST(PlotAxes3D, autoscaleAndTicksEqualMplot3ds)
{
    std::vector<double> t, X, Y, Z;
    // Fifty samples with both ends included: i = 0 gives 0 and i = 49 gives 4 pi, two full turns
    // of the helix drawn for "plot".
    for (int i = 0; i < 50; ++i)
        t.push_back(4 * 3.141592653589793 * i / 49);
    // A 7 by 9 grid stored row by row: x runs from -2 to 2 in steps of 0.5, y from -1 to 3. Z
    // reads the X and Y values just pushed, so it has to be pushed last.
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 9; ++c) {
            X.push_back(-2 + 0.5 * c);
            Y.push_back(-1 + 4.0 * r / 6);
            Z.push_back(std::sin(X.back()) * std::cos(Y.back()) * 3 + 10);
        }
    for (const json &c : fixture()["autoscale"]) {
        const std::string kind = c["kind"];
        SCOPED_TRACE(kind + " " + c["proj_type"].get<std::string>());
        Figure fig(6.4, 4.8);
        Axes3D *ax = axes3d(fig, c["proj_type"]);
        if (kind == "plot") {
            std::vector<double> x, y;
            for (double v : t) {
                x.push_back(std::cos(v));
                y.push_back(std::sin(v) * 2);
            }
            ax->plot(x, y, t);
        } else if (kind == "scatter") {
            ax->scatter({1, 2, 3, 4}, {5, 3, 8, 1}, {0.1, 0.5, 0.2, 0.9});
        } else if (kind == "surface") {
            ax->plot_surface(7, 9, X, Y, Z, "viridis");
        } else if (kind == "wireframe") {
            ax->plot_wireframe(7, 9, X, Y, Z);
        } else {
            // The remaining kind is a line between two coincident points at (1, 2, 3). The data
            // range is zero on all three axes, so the limits can't simply be the data's minimum
            // and maximum.
            ax->plot({1, 1}, {2, 2}, {3, 3});
        }
        EXPECT_TRUE(orvane::test::arraysClose(pair(ax->get_xlim()), c["xlim"], 1e-13, 1e-15));
        EXPECT_TRUE(orvane::test::arraysClose(pair(ax->get_ylim()), c["ylim"], 1e-13, 1e-15));
        EXPECT_TRUE(orvane::test::arraysClose(pair(ax->get_zlim()), c["zlim"], 1e-13, 1e-15));
        EXPECT_TRUE(orvane::test::arraysClose(ax->get_xticks(), c["xticks"], 1e-13, 1e-15));
        EXPECT_TRUE(orvane::test::arraysClose(ax->get_zticks(), c["zticks"], 1e-13, 1e-15));
    }
}

TEST(PlotAxes3D, boxIsSquareInTheLaidOutCell)
{
    for (const json &c : fixture()["position"]) {
        Figure fig(c["figsize"][0].get<double>(), c["figsize"][1].get<double>());
        const auto sp = c["subplot"].get<std::vector<int>>();
        Axes *ax = fig.add_subplot(sp[0], sp[1], sp[2], "3d");
        // The original position is the subplot's cell, the active one the box fitted into it. Both
        // are fractions of the figure, so a square box has unequal width and height when the
        // figure is not square: 3 inches in an 8 by 4 inch figure are 0.375 across and 0.75 up.
        for (bool original : {true, false}) {
            const Bbox b = ax->get_position(original);
            EXPECT_TRUE(orvane::test::arraysClose({b.x0, b.y0, b.width(), b.height()},
                                                  c[original ? "original" : "active"], 1e-14,
                                                  1e-15));
        }
    }
}

TEST(PlotAxes3D, surfaceFacesAreDrawnFarthestFirst)
{
    std::vector<double> X, Y, Z;
    // Row-major, 4 rows of 5 points. The height rises evenly along a row but falls with the square
    // of r, so the surface is curved: the corner r = 3, c = 4 lies at 1.2 - 1.8 = -0.6.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            X.push_back(c);
            Y.push_back(r);
            Z.push_back(c * 0.3 - r * r * 0.2);
        }
    for (const json &c : fixture()["order"]) {
        Figure fig(6.4, 4.8);
        Axes3D *ax = axes3d(fig);
        Poly3DCollection *pc = ax->plot_surface(4, 5, X, Y, Z, "viridis");
        ax->view_init(c["elev"].get<double>(), c["azim"].get<double>());
        // One value per face in the faces' own order, which turning the view must not change; only
        // the drawing order depends on the view.
        EXPECT_TRUE(orvane::test::arraysClose(pc->array, c["array"], 1e-14, 1e-15));
        // Holds face indices by drawing position. If it began {2, 0, 1}, face 2 would be drawn
        // first and the view's slot 0 would have to match pc->faces[2].
        const std::vector<size_t> order = pc->depthOrder(ax->get_proj());
        EXPECT_EQ(order, c["order"].get<std::vector<size_t>>());
        // The view draws them in that order from one flat collection, each face with its
        // projected outline and its own colour.
        const Projected3D flatAxes = projectAxes3D(*ax);
        const PolyCollection *drawn = nullptr;
        // source runs parallel to artists and names the 3-D artist that each flat one came from.
        // The flat artists belong to flatAxes, so drawn must not outlive it.
        for (size_t i = 0; i < flatAxes.artists.size(); ++i)
            if (flatAxes.source[i] == pc) {
                EXPECT_EQ(drawn, nullptr) << "the surface is drawn as more than one artist";
                drawn = dynamic_cast<const PolyCollection *>(flatAxes.artists[i].get());
            }
        ASSERT_NE(drawn, nullptr);
        ASSERT_EQ(drawn->count(), order.size());
        for (size_t k = 0; k < order.size(); ++k) {
            const std::vector<Vec3> &face = pc->faces[order[k]];
            // starts holds offsets into the shared x and y arrays, one more than there are faces.
            // With four-cornered faces it reads 0, 4, 8, ..., and slot 1 covers vertices 4 to 7.
            ASSERT_EQ(drawn->starts[k + 1] - drawn->starts[k], face.size());
            for (size_t v = 0; v < face.size(); ++v) {
                const Vec3 q = ax->project(face[v]);
                // Compared exactly, without a tolerance: the view has to arrive at the very
                // numbers that project() gives for the same corner.
                EXPECT_EQ(drawn->x[drawn->starts[k] + v], q[0]);
                EXPECT_EQ(drawn->y[drawn->starts[k] + v], q[1]);
            }
            const Rgba want = pc->faceColor(order[k]), got = drawn->facecolors[k];
            EXPECT_EQ(std::vector<double>({got.r, got.g, got.b, got.a}),
                      std::vector<double>({want.r, want.g, want.b, want.a}));
        }
    }
}

// A resampled map shades the surface in its few colours, face by face as matplotlib's.
TEST(PlotAxes3D, surfaceShadesThroughTheResampledMap)
{
    std::vector<double> X, Y, Z;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            X.push_back(c);
            Y.push_back(r);
            Z.push_back(c * 0.3 - r * r * 0.2);
        }
    const json &want = fixture()["lut"];
    Figure fig(6.4, 4.8);
    Poly3DCollection *pc =
        axes3d(fig)->plot_surface(4, 5, X, Y, Z, want["cmap"].get<std::string>());
    // Set after the surface is made, so faceColor has to consult it when asked for a colour and
    // can't rely on colours fixed at creation.
    pc->lut = want["lut"].get<int>();
    ASSERT_EQ(pc->faces.size(), want["facecolors"].size());
    // Keyed by the exact channel values, so two faces on the same step of the map must return
    // identical doubles to count as one colour.
    std::set<std::vector<double>> distinct;
    for (size_t i = 0; i < pc->faces.size(); ++i) {
        const Rgba c = pc->faceColor(i);
        const std::vector<double> got{c.r, c.g, c.b, c.a};
        // The map's stored samples round to 16 bits.
        EXPECT_TRUE(orvane::test::arraysClose(got, want["facecolors"][i], 0, 2e-5)) << i;
        distinct.insert(got);
    }
    EXPECT_EQ(distinct.size(), want["distinct"].get<size_t>());
}

// Over coordinates that each follow one index the surface is the one the full grids give:
// faces, colours and limits, with x following the columns or the rows.
TEST(PlotAxes3D, surfaceOverCoordinatesEqualsTheFullGrids)
{
    const int rows = 7, cols = 11;
    std::vector<double> byCol, byRow, Z;
    // The x-like coordinate has a NaN at index 3 and the other one descends from 100 to 82, so
    // gaps and reversed order are covered as well as plain values.
    for (int c = 0; c < cols; ++c)
        byCol.push_back(c == 3 ? NAN : -0.5 + c * 0.25);
    for (int r = 0; r < rows; ++r)
        byRow.push_back(100 - r * 3.0);
    // Row-major, with one infinite height at row 2, column 5, which is index 2 * 11 + 5 = 27.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            Z.push_back(r == 2 && c == 5 ? HUGE_VAL : std::sin(r * 0.7) * std::cos(c * 0.4));
    for (const bool xFollowsColumns : {true, false}) {
        SCOPED_TRACE(xFollowsColumns);
        const std::vector<double> &xs = xFollowsColumns ? byCol : byRow;
        const std::vector<double> &ys = xFollowsColumns ? byRow : byCol;
        std::vector<double> X, Y;
        // Spreads the two coordinate vectors over the full grid. At r = 2, c = 4 the values are
        // byCol[4] = 0.5 and byRow[2] = 94: X gets 0.5 and Y 94 when x follows the columns, and
        // the other way round when it follows the rows.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                X.push_back(xFollowsColumns ? xs[size_t(c)] : xs[size_t(r)]);
                Y.push_back(xFollowsColumns ? ys[size_t(r)] : ys[size_t(c)]);
            }
        Figure full(6.4, 4.8), over(6.4, 4.8);
        Axes3D *a = axes3d(full), *b = axes3d(over);
        const Poly3DCollection *want = a->plot_surface(rows, cols, X, Y, Z, "jet", {}, 2, 3);
        // The flag after each coordinate vector says that it follows the row index, hence the
        // negation for xs. The remaining arguments equal those of the full-grid call, so only the
        // way the coordinates are given differs.
        const Poly3DCollection *got = b->plot_surface(rows, cols, xs, !xFollowsColumns, ys,
                                                      xFollowsColumns, Z, "jet", {}, 2, 3);
        ASSERT_EQ(got->faces.size(), want->faces.size());
        // Exact equality also rules out a NaN left in a face, since NaN compares unequal to
        // itself: the column with the missing coordinate must have been dropped from the corners
        // in both surfaces.
        for (size_t i = 0; i < want->faces.size(); ++i)
            EXPECT_EQ(got->faces[i], want->faces[i]) << "face " << i;
        EXPECT_EQ(got->array, want->array);
        EXPECT_EQ(b->get_w_lims(), a->get_w_lims());
        EXPECT_EQ(b->get_xticks(), a->get_xticks());
        EXPECT_EQ(b->get_zticks(), a->get_zticks());
    }
    Figure fig;
    Axes3D *ax = axes3d(fig);
    // Two heights are given where the 7 by 11 grid needs 77.
    EXPECT_THROW(ax->plot_surface(rows, cols, byCol, false, byRow, true, {1, 2}),
                 std::invalid_argument);
    // Here the heights fit, but byRow is passed as the coordinate following the columns and has 7
    // values for 11 columns.
    EXPECT_THROW(ax->plot_surface(rows, cols, byRow, false, byRow, true, Z), std::invalid_argument);
}

TEST(PlotAxes3D, refusesBadArguments)
{
    Figure fig;
    EXPECT_THROW(fig.add_subplot(1, 1, 1, "polarish"), std::invalid_argument);
    auto *ax = dynamic_cast<Axes3D *>(fig.add_subplot(1, 1, 1, "3d"));
    ASSERT_NE(ax, nullptr);
    EXPECT_STREQ(ax->name(), "3d");
    EXPECT_THROW(ax->set_proj_type("fisheye"), std::invalid_argument);
    // Both halves of the focal length rule: a perspective axes needs one other than zero, and an
    // ortho axes accepts no 2.0.
    EXPECT_THROW(ax->set_proj_type("persp", 0.0), std::invalid_argument);
    EXPECT_THROW(ax->set_proj_type("ortho", 2.0), std::invalid_argument);
    EXPECT_THROW(ax->set_box_aspect({}, 0), std::invalid_argument);
    EXPECT_THROW(ax->view_init(10, 10, 0, "w"), std::invalid_argument);
    EXPECT_THROW(ax->set_zlim(0, HUGE_VAL), std::invalid_argument);
    EXPECT_THROW(ax->plot({1, 2}, {1, 2}, {1}), std::invalid_argument);
    // A 2 by 2 grid needs four values per argument; X has three.
    EXPECT_THROW(ax->plot_surface(2, 2, {1, 2, 3}, {1, 2, 3, 4}, {1, 2, 3, 4}),
                 std::invalid_argument);
    // A face with a NaN corner keeps its other corners, as matplotlib drops the NaN vertex.
    Poly3DCollection *pc =
        ax->plot_surface(2, 3, {0, 1, 2, 0, 1, 2}, {0, 0, 0, 1, 1, 1}, {0, NAN, 0, 0, 0, 0});
    // The 2 by 3 grid has two cells, and the NaN at row 0, column 1 is a corner of both. Neither
    // face disappears; the first is left with three of its four corners.
    ASSERT_EQ(pc->faces.size(), 2u);
    EXPECT_EQ(pc->faces[0].size(), 3u);
    // Angles come back within half a turn of zero: -540 + 720 = 180, which stays 180 and does not
    // become -180, and 190 - 360 = -170.
    EXPECT_EQ(normAngle(-540), 180);
    EXPECT_EQ(normAngle(190), -170);
}

TEST(PlotAxes3D, scatterIsDrawnFarthestFirstAndFadedWithDepth)
{
    for (const json &c : fixture()["scatter"]) {
        SCOPED_TRACE(c["elev"].dump() + " " + c["azim"].dump());
        Figure fig(6.4, 4.8);
        Axes3D *ax = axes3d(fig);
        // Left empty when the case has no values to map, so the points take a plain colour. The
        // choice of tolerance below relies on this too.
        std::vector<double> colours;
        if (c["c"].is_array())
            colours = c["c"].get<std::vector<double>>();
        Scatter3D *sc = ax->scatter(c["x"], c["y"], c["z"], {}, colours, "plasma", {},
                                    c["depthshade"].get<bool>());
        ax->view_init(c["elev"].get<double>(), c["azim"].get<double>());
        const Projected3D flat = projectAxes3D(*ax);
        const Scatter *drawn = nullptr;
        for (size_t i = 0; i < flat.artists.size(); ++i)
            if (flat.source[i] == sc)
                drawn = dynamic_cast<const Scatter *>(flat.artists[i].get());
        ASSERT_NE(drawn, nullptr);
        ASSERT_EQ(drawn->x.size(), c["offsets"].size());
        // The fixture lists its offsets in drawing order, so index i is a drawing position here
        // and not the point's place in c["x"].
        for (size_t i = 0; i < drawn->x.size(); ++i) {
            EXPECT_TRUE(orvane::test::arraysClose({drawn->x[i], drawn->y[i]}, c["offsets"][i],
                                                  1e-12, 1e-15));
            const Rgba f = drawn->faceColor(i);
            // Mapped colours come from the 1/65535 tables; one unshaded colour is kept once.
            const json &want = c["facecolors"][std::min(i, c["facecolors"].size() - 1)];
            // When the fixture holds a single colour row it serves for every point: for i = 3,
            // min(3, 0) picks row 0. Colours not taken from a map have no table rounding and are
            // held to the tighter bound.
            EXPECT_TRUE(orvane::test::arraysClose({f.r, f.g, f.b, f.a}, want, 0,
                                                  colours.empty() ? 1e-12 : 1e-5));
        }
    }
}

// mplot3d gives collections the z-orders 2.5, 3.5, ... farthest first: a line (2) is drawn
// under them all and a text (3) between the first and the second.
TEST(PlotAxes3D, collectionsAreOrderedAboveLinesAndAmongTexts)
{
    Figure fig(6.4, 4.8);
    Axes3D *ax = axes3d(fig);
    std::vector<double> X{0, 1, 0, 1}, Y{0, 0, 1, 1};
    // Two parallel one-face squares at heights 0 and 5. The line added below runs between them at
    // heights 2 to 3, so sorting by depth alone would not put it first.
    Poly3DCollection *low = ax->plot_surface(2, 2, X, Y, {0, 0, 0, 0}, "viridis");
    Poly3DCollection *high = ax->plot_surface(2, 2, X, Y, {5, 5, 5, 5}, "viridis");
    Line3D *line = ax->plot({0, 1}, {0, 1}, {2, 3});
    Text *note = ax->text(0.5, 0.5, "note", Coords::Axes);
    const Projected3D flat = projectAxes3D(*ax);
    // Gives the drawing position of an artist's first flat piece, or the size of the list when it
    // was not drawn.
    auto first = [&](const Artist *a) {
        for (size_t i = 0; i < flat.source.size(); ++i)
            if (flat.source[i] == a)
                return i;
        return flat.source.size();
    };
    // Seen from above (elev 30), the high surface is nearer: the low one is drawn first.
    EXPECT_LT(first(line), first(low));
    EXPECT_LT(first(low), first(note));
    EXPECT_LT(first(note), first(high));
    // Completes the chain of comparisons. A missing artist gets the position size(), which no
    // other position exceeds, so the earlier checks already fail for line, low or note; only high
    // needs this bound to show that it was drawn.
    EXPECT_LT(first(high), flat.source.size());
}

// Minor ticks as mplot3d's Axis3D.draw draws them (fixture from
// tools/oracles/plot_axes3d_minor.py): which ticks (majors, then minors off the majors inside
// the view), their segments in display pixels, colours and widths, and the grid through all of
// them. One axis per view has its minor width, length and direction set too: mplot3d draws none
// of them, only the colour; the widths are the rc ones the axes was made under.
TEST(PlotAxes3D, minorTicksAreDrawnAsMplot3dDrawsThem)
{
    for (const json &c : orvane::test::plotFixture("axes3d_minor.json")) {
        SCOPED_TRACE(c["name"].get<std::string>());
        const double W = c["figsize"][0], H = c["figsize"][1];
        // The axes takes its tick widths from the rc it is made under.
        std::vector<std::string> rcWarnings;
        if (!c["rc"].empty()) {
            // The process id keeps test processes running at the same time from overwriting each
            // other's file.
            const auto path = std::filesystem::temp_directory_path() /
                              ("axes3d_minor_" + std::to_string(::getpid()) + ".rc");
            // The stream is a temporary, destroyed at the end of this statement. That flushes and
            // closes the file before rcFile opens it; a named stream in this scope could still
            // hold the text in its buffer.
            std::ofstream(path) << [&] {
                std::string lines;
                for (const auto &[k, v] : c["rc"].items())
                    lines += k + ": " + v.dump() + "\n";
                return lines;
            }();
            rcWarnings = rcFile(path.string());
            std::filesystem::remove(path);
        }
        Figure fig(W, H);
        useStyle("default");
        EXPECT_TRUE(rcWarnings.empty());
        Axes3D *ax = axes3d(fig, c["proj_type"]);
        ax->plot({0, 1}, {0, 1}, {0, 1});
        const std::vector<double> lim = c["limits"];
        ax->set_xlim(lim[0], lim[1]);
        ax->set_ylim(lim[2], lim[3]);
        ax->set_zlim(lim[4], lim[5]);
        ax->view_init(c["elev"].get<double>(), c["azim"].get<double>(), 0,
                      c["vertical"].get<std::string>());
        // Indexed by letter - 'x', so "x", "y" and "z" give 0, 1 and 2. The same mapping picks the
        // styled axis and, in reverse, the fixture's entry for each index.
        Axis *axes[3] = {&ax->xaxis, &ax->yaxis, &ax->zaxis};
        for (const auto &[letter, m] : c["minor"].items()) {
            Axis &a = *axes[letter[0] - 'x'];
            const std::string name = m["locator"];
            // A name other than the two tested is treated as MaxNLocator, so its entry must carry
            // "nbins". An AutoMinorLocator without "n" gets an empty option and chooses the number
            // of subdivisions itself.
            if (name == "MultipleLocator")
                a.minorLocator =
                    std::make_unique<MultipleLocator>(m["params"]["base"].get<double>());
            else if (name == "AutoMinorLocator")
                a.minorLocator = std::make_unique<AutoMinorLocator>(
                    m["params"].contains("n") ? std::optional<int>(m["params"]["n"])
                                              : std::nullopt);
            else
                a.minorLocator = std::make_unique<MaxNLocator>(
                    MaxNLocator::Params{.nbins = m["params"]["nbins"].get<int>()});
        }
        Axis &styled = *axes[c["styled"].get<std::string>()[0] - 'x'];
        // Red has to reach the drawn minor ticks, while the next three settings must leave no
        // trace: the width and segment checks at the end would show them.
        styled.minorTickColor = Rgba{1, 0, 0, 1};
        styled.minorTickWidth = 3;
        styled.minorTickLength = 9;
        styled.minorTickDirection = "in";

        const Bbox pos = ax->get_position();
        EXPECT_TRUE(orvane::test::arraysClose({pos.x0, pos.y0, pos.width(), pos.height()},
                                              c["position"], 1e-12, 1e-12));
        const double span = Axes3D::viewHigh - Axes3D::viewLow;
        // Turns a segment in view-plane units into x0, y0, x1, y1 in pixels at 100 per inch, y
        // upwards: first a fraction of the view, then of the figure, then pixels. The middle of
        // the view, in a box from 0.25 with width 0.5 on a 6.4 inch wide figure, lands at 0.5 *
        // 640 = 320.
        auto display = [&](const LineCollection::Segment &seg) {
            const double s[4] = {seg.x0, seg.y0, seg.x1, seg.y1};
            std::vector<double> d;
            for (int k = 0; k < 4; k += 2) {
                d.push_back((pos.x0 + (s[k] - Axes3D::viewLow) / span * pos.width()) * W * 100);
                d.push_back((pos.y0 + (s[k + 1] - Axes3D::viewLow) / span * pos.height()) * H *
                            100);
            }
            return d;
        };
        // Each axis' own line collections follow its axis line: grid, majors, then minors.
        const Projected3D flat = projectAxes3D(*ax);
        std::vector<std::vector<const LineCollection *>> own;
        // The axes' own parts come first and have no source. Stopping at the first artist that has
        // one keeps the plotted line out of the grouping, where it would look like a fourth axis
        // line.
        for (size_t i = 0; i < flat.artists.size() && flat.source[i] == nullptr; ++i) {
            const Artist *a = flat.artists[i].get();
            // An axis line opens a new group and the line collections after it join that group;
            // any that come before the first axis line are passed over.
            if (dynamic_cast<const Line2D *>(a))
                own.emplace_back();
            else if (const auto *lc = dynamic_cast<const LineCollection *>(a); lc && !own.empty())
                own.back().push_back(lc);
        }
        ASSERT_EQ(own.size(), 3u);
        for (size_t index = 0; index < 3; ++index) {
            const json &want = c["axes"][std::string(1, char('x' + index))];
            SCOPED_TRACE(std::string(1, char('x' + index)));
            std::vector<const json *> major, minor;
            // Splits the ticks without changing their order, so the k-th row of each list can be
            // matched with the k-th segment drawn. The pointers refer into the fixture.
            for (const json &t : want["ticks"])
                (t["major"].get<bool>() ? major : minor).push_back(&t);
            // Grid and majors make two collections. A third may exist only if there are minor
            // ticks, so an empty collection for them counts as a failure.
            ASSERT_EQ(own[index].size(), minor.empty() ? 2u : 3u);
            const LineCollection &grid = *own[index][0];
            // A grid line bends once where it passes from one pane to the next, so it is stored as
            // two segments, 2k and 2k + 1.
            ASSERT_EQ(grid.segments.size(), 2 * want["grid"].size());
            for (size_t k = 0; k < want["grid"].size(); ++k) {
                const std::vector<double> g = want["grid"][k];
                std::vector<double> ours = display(grid.segments[2 * k]);
                const std::vector<double> second = display(grid.segments[2 * k + 1]);
                // Skips the second segment's starting point, which repeats the bend: four numbers
                // plus two make the three points that the fixture lists.
                ours.insert(ours.end(), second.begin() + 2, second.end());
                EXPECT_TRUE(orvane::test::arraysClose(ours, g, 0, 1e-6)) << "grid line " << k;
            }
            for (size_t which = 0; which < 2; ++which) {
                const std::vector<const json *> &rows = which == 0 ? major : minor;
                // With no minor ticks there is neither a third collection to index nor a first row
                // to read, so both accesses below depend on this.
                if (rows.empty())
                    continue;
                const LineCollection &lines = *own[index][1 + which];
                ASSERT_EQ(lines.segments.size(), rows.size());
                // Width and colour belong to the collection as a whole, so the first tick's values
                // stand for the group; only the segments are checked tick by tick.
                const json &first = *rows[0];
                EXPECT_DOUBLE_EQ(lines.linewidth, first["linewidth"].get<double>());
                EXPECT_TRUE(orvane::test::arraysClose(
                    {lines.color.r, lines.color.g, lines.color.b, lines.color.a}, first["color"], 0,
                    1e-12));
                for (size_t k = 0; k < rows.size(); ++k)
                    EXPECT_TRUE(orvane::test::arraysClose(display(lines.segments[k]),
                                                          (*rows[k])["segment"], 0, 1e-6))
                        << (which == 0 ? "major" : "minor") << " tick at "
                        << (*rows[k])["loc"].get<double>();
            }
        }
    }
}
