// Colour bars against matplotlib 3.6.3 (fixture from tools/oracles/plot_colorbar.py): where
// Figure.colorbar puts the bar and shrinks its parent, for both of matplotlib's placements
// (a nested grid cell for subplots, a shrunk box otherwise), every location, shrink, pad,
// aspect and extensions, and the long axis's limits, ticks and labels.

#include "lib/plot/figure.h"

#include "fixture_p.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

using namespace orvane::plot;
using nlohmann::json;
using orvane::test::arraysClose;

namespace {

// Gives the corner and then the size, not two corners, because the fixture's boxes are written
// that way.
std::vector<double> bounds(const Bbox &b)
{
    return {b.x0, b.y0, b.width(), b.height()};
}

} // namespace

TEST(PlotColorbar, placementTicksAndLabelsEqualMatplotlibs)
{
    for (const json &c : orvane::test::plotFixture("colorbar.json")["cases"]) {
        SCOPED_TRACE(c["opts"].dump() + " " + c["kind"].get<std::string>());
        Figure fig(c["size"][0].get<double>(), c["size"][1].get<double>());
        Axes *ax = fig.subplots(1, 1)[0];
        const double lo = c["vmin"], hi = c["vmax"];
        std::vector<double> z;
        // Twelve values fill the grid of 3 rows and 4 columns evenly, with vmin at i = 0 and vmax
        // at i = 11, so the data span the norm's limits.
        for (int i = 0; i < 12; ++i)
            z.push_back(lo + (hi - lo) * i / 11.0);
        std::shared_ptr<Norm> norm;
        if (c.value("norm", "") == "log")
            norm = std::make_shared<LogNorm>(lo, hi);
        else
            norm = std::make_shared<Normalize>(lo, hi);
        // The cast gives both arms a common pointer type, which the conditional operator needs.
        // The mesh is given cell edges, so 4 columns take 5 x values and 3 rows take 4 y values.
        const Artist *m = c["kind"] == "image"
                              ? static_cast<const Artist *>(ax->imshow(3, 4, z, "viridis", norm))
                              : ax->pcolormesh({0, 1, 2, 3, 4}, {0, 1, 2, 3}, z, "viridis", norm);
        // Options missing from the case get matplotlib's defaults. Pad and ticks stay empty
        // instead, so that the colour bar chooses them itself; matplotlib's default pad, for one,
        // depends on the orientation.
        ColorbarOptions o;
        const json &j = c["opts"];
        o.orientation = j.value("orientation", "");
        o.location = j.value("location", "");
        o.fraction = j.value("fraction", 0.15);
        o.shrink = j.value("shrink", 1.0);
        o.aspect = j.value("aspect", 20.0);
        if (j.contains("pad"))
            o.pad = j["pad"].get<double>();
        o.extend = j.value("extend", "");
        o.useGridspec = j.value("use_gridspec", true);
        if (j.contains("ticks"))
            o.ticks = j["ticks"].get<std::vector<double>>();
        o.label = j.value("label", "");
        // This call also shrinks the parent, so the positions of both axes are read only after it.
        const Colorbar &cb = fig.colorbar(*m, ax, o);
        // With true the box is the one allotted to the axes; without it, the one in use after the
        // aspect is applied. An image with square cells can fill less than its allotted box, so
        // both are compared, for the parent and for the bar.
        EXPECT_TRUE(arraysClose(bounds(ax->get_position(true)), c["parent"], 1e-12));
        EXPECT_TRUE(arraysClose(bounds(ax->get_position()), c["parent_active"], 1e-12));
        EXPECT_TRUE(arraysClose(bounds(cb.ax->get_position(true)), c["cax"], 1e-12));
        EXPECT_TRUE(arraysClose(bounds(cb.ax->get_position()), c["cax_active"], 1e-12));
        // The orientation is read from the finished bar, not from the options, because a case may
        // give only a location or neither of the two.
        const bool vertical = cb.orientation == "vertical";
        const auto lim = vertical ? cb.ax->get_ylim() : cb.ax->get_xlim();
        EXPECT_TRUE(arraysClose({lim.first, lim.second}, c["lim"], 1e-12));
        std::vector<double> ticks;
        std::vector<std::string> labels;
        const auto all = vertical ? cb.ax->get_yticks() : cb.ax->get_xticks();
        const auto text = vertical ? cb.ax->get_yticklabels() : cb.ax->get_xticklabels();
        // A locator may return ticks beyond the limits, and these are left out together with the
        // label at the same index. The smaller and larger limit are picked first in case the axis
        // runs backwards, and the slack of 1e-9 keeps a tick that rounding moved just past an end:
        // on 0 to 1, a tick at 1 + 1e-10 stays and one at 1.2 goes.
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] >= std::min(lim.first, lim.second) - 1e-9 &&
                all[i] <= std::max(lim.first, lim.second) + 1e-9) {
                ticks.push_back(all[i]);
                labels.push_back(text[i]);
            }
        EXPECT_TRUE(arraysClose(ticks, c["ticks"], 1e-12));
        EXPECT_EQ(labels, c["labels"].get<std::vector<std::string>>());
        const Axis &longAxis = vertical ? cb.ax->yaxis : cb.ax->xaxis;
        // The ticks' side depends on where the bar stands, so it is checked on the long axis along
        // with the label.
        EXPECT_EQ(longAxis.ticksPosition, c["ticks_position"].get<std::string>());
        EXPECT_EQ(longAxis.label, c["label"].get<std::string>());
    }
}

TEST(PlotColorbar, refusesWhatMatplotlibRefuses)
{
    Figure fig;
    Axes *ax = fig.subplots(1, 1)[0];
    Line2D *line = ax->plot({0, 1}, {0, 1});
    // A line maps no values to colours, so there is nothing for a bar to show.
    EXPECT_THROW(fig.colorbar(*line, ax), std::invalid_argument);
    QuadMesh *m = ax->pcolormesh({0, 1}, {0, 1}, {1});
    // Starts from the default options and applies one change, so that a refusal can be traced to
    // that change.
    auto with = [](auto set) {
        ColorbarOptions o;
        set(o);
        return o;
    };
    // The mesh is one a bar can be made for, so each throw comes from the options. The third set
    // is refused for its combination: a bar on the right is vertical, which contradicts the
    // horizontal orientation.
    for (const ColorbarOptions &o :
         {with([](auto &o) { o.orientation = "diagonal"; }),
          with([](auto &o) { o.location = "middle"; }),
          with([](auto &o) { o.orientation = "horizontal", o.location = "right"; }),
          with([](auto &o) { o.extend = "some"; }), with([](auto &o) { o.fraction = 0; })})
        EXPECT_THROW(fig.colorbar(*m, ax, o), std::invalid_argument);
}

// A filled contour colours each band at its middle through a norm over the levels, the extended
// ones in the map's under and over colours, and its bar shows the same bands and triangles
// (fixture from tools/oracles/plot_contourf.py), to the 16 bits the maps are kept in.
TEST(PlotColorbar, filledContourBandsAndTheirBarEqualMatplotlibs)
{
    const json &fx = orvane::test::plotFixture("contourf.json");
    const auto x = fx["x"].get<std::vector<double>>(), y = fx["y"].get<std::vector<double>>();
    const auto z = fx["z"].get<std::vector<double>>();
    const auto flat = [](const std::vector<Rgba> &cs) {
        std::vector<double> out;
        for (const Rgba &c : cs)
            out.insert(out.end(), {c.r, c.g, c.b, c.a});
        return out;
    };
    const auto flatJson = [](const json &cs) {
        std::vector<double> out;
        for (const json &c : cs)
            for (const json &v : c)
                out.push_back(v.get<double>());
        return out;
    };
    // Allows one step of a 16-bit channel, 1/65535 or about 1.5e-5.
    const auto same = [](const std::vector<double> &a, const std::vector<double> &b) {
        return arraysClose(a, b, 0, 1.0 / 65535);
    };
    for (const json &c : fx["cases"]) {
        const std::string cmap = c["cmap"], extend = c["extend"];
        SCOPED_TRACE(cmap + " " + extend);
        Figure fig;
        Axes *ax = fig.subplots(1, 1)[0];
        FilledContour *f = ax->contourf(x, y, z, 7, cmap, {}, extend);
        // The levels are compared exactly, since a shifted level would also shift the middle at
        // which a band takes its colour.
        EXPECT_EQ(f->levels, c["levels"].get<std::vector<double>>());
        // The fixture lists the bands from low to high with the extensions in the same row, so the
        // under colour goes in front and the over colour at the end. With both present, n bands
        // give n + 2 colours; with neither, the list stays as it is.
        std::vector<Rgba> bands = f->colors;
        if (f->under)
            bands.insert(bands.begin(), *f->under);
        if (f->over)
            bands.push_back(*f->over);
        EXPECT_TRUE(same(flat(bands), flatJson(c["bands"])));
        Colorbar &cb = fig.colorbar(*f, ax);
        // The bar is given no extend option of its own, so it has to take over the contour's.
        EXPECT_EQ(cb.extend, extend);
        std::vector<Rgba> inside, triangles;
        // On the bar the bands are rectangles and the extensions polygons; artists of other kinds
        // are skipped. The colours are collected in drawing order, so the comparison also fixes
        // the order of the bands from the low end up.
        for (const auto &a : cb.ax->artists()) {
            if (a->kind() == Artist::Kind::Rectangle)
                inside.push_back(static_cast<const Rectangle &>(*a).facecolor);
            else if (a->kind() == Artist::Kind::Polygon)
                triangles.push_back(static_cast<const Polygon &>(*a).facecolor);
        }
        EXPECT_TRUE(same(flat(inside), flatJson(c["bar"])));
        EXPECT_TRUE(same(flat(triangles), flatJson(c["barExtensions"])));
    }
    Figure fig;
    // An unknown extend must be refused by contourf itself, before there is a bar.
    EXPECT_THROW(fig.subplots(1, 1)[0]->contourf(x, y, z, 7, "viridis", {}, "above"),
                 std::invalid_argument);
}

// A logarithmic locator on the bar's short axis (0 to 1), as the time-frequency maps set it,
// falls back on the bar's smallest positive datum, its cells' far edge at 1, whatever the
// mapped values (fixture from tools/oracles/plot_colorbar_loglocator.py).
TEST(PlotColorbar, logLocatorOnTheShortAxisFallsBackAsMatplotlibs)
{
    const json &fx = orvane::test::plotFixture("colorbar_loglocator.json");
    for (const json &c : fx["cases"]) {
        SCOPED_TRACE(c["values"].get<std::string>() + " " + c["place"].get<std::string>());
        Figure fig;
        Axes *ax = fig.subplots(1, 1)[0];
        // The rows are joined one after another, the order in which pcolormesh reads its values.
        std::vector<double> z;
        for (const json &row : c["c"])
            for (const json &v : row)
                z.push_back(v);
        // Only vmin is given, as 0, so vmax is left to come from the data.
        QuadMesh *m =
            ax->pcolormesh(fx["t"], fx["f"], z, "jet", std::make_shared<Normalize>(0.0), "gouraud");
        ColorbarOptions o;
        const json &j = c["opts"];
        o.location = j.value("location", "");
        o.fraction = j.value("fraction", 0.15);
        o.aspect = j.value("aspect", 20.0);
        if (j.contains("pad"))
            o.pad = j["pad"].get<double>();
        const Colorbar &cb = fig.colorbar(*m, ax, o);
        // A bar on top lies flat, so its short axis is y; in the other cases the bar stands
        // upright and its short axis is x. Every choice below follows this flag.
        const bool top = c["place"] == "top";
        (top ? cb.ax->yaxis : cb.ax->xaxis).majorLocator = std::make_unique<LogLocator>();
        // The short axis starts at 0, which has no logarithm, so the locator needs a smallest
        // positive datum to start from. It is checked by itself first, so that a wrong datum can
        // be told from a wrong tick rule.
        EXPECT_DOUBLE_EQ(top ? cb.ax->dataLim().minposy : cb.ax->dataLim().minposx,
                         c["minpos"].get<double>());
        // The ticks and labels are read after the locator has been replaced, so they have to come
        // from the new one.
        EXPECT_TRUE(
            arraysClose(top ? cb.ax->get_yticks() : cb.ax->get_xticks(), c["ticks"], 1e-12));
        EXPECT_EQ(top ? cb.ax->get_yticklabels() : cb.ax->get_xticklabels(),
                  c["labels"].get<std::vector<std::string>>());
    }
}
