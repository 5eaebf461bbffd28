/*
 * Checks how a Figurestore turns the face of an axes (title, spines, legend, grid, aspect) into an
 * ordered ValueDict and applies such a dictionary back. The tests share one path: read with
 * get_axfaceparm, edit some keys, apply with setaxfaceparm, then look at the axes itself or read
 * again. Applying works in steps without rollback, so the order of the steps can be seen after a
 * failure. The square aspect also carries state between calls, because the limits it replaced have
 * to come back later.
 */
#include "apps/visualization/orvfig/base/figurestore.h"
#include "lib/plot/ticker.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// The member order matters: store takes the address of figure and ax is created from it, so figure
// must be constructed first and is destroyed last.
struct Face {
    plot::Figure figure;
    Figurestore store{&figure};
    plot::Axes *ax = figure.add_subplot();
    Face()
    {
        store.addaxs(ax, "ax0");
        ax->plot({0, 1, 2}, {1, 0, 1})->set_label("trace");
    }
};

} // namespace

TEST(AxesFace, axesWithoutLegendOrGridReadsDefaults)
{
    Face f;
    const ValueDict d = f.store.get_axfaceparm("ax0");
    EXPECT_EQ(d.size(), 38u);
    const ValueDict expected{{"lengedShow", false},
                             {"lengedloc", 0},
                             {"lgframeon", true},
                             {"fontname_lg", "Times New Roman"},
                             {"fontstyle_lg", "normal"},
                             {"fontweight_lg", "normal"},
                             {"fontsize_lg", 10},
                             {"lgcolor", "black"},
                             {"lgncol", 1},
                             {"gridshow", false},
                             {"aspecttype", "auto"},
                             {"aspectvalue", 1},
                             {"bottomloc", Value::tuple({"outward", 0.0})}};
    for (const auto &[k, v] : expected)
        EXPECT_EQ(d.at(k), v) << k;
    // The dictionary keeps its key order, and the first and last keys pin that order down.
    EXPECT_EQ(d.keys().front(), "title");
    EXPECT_EQ(d.keys().back(), "gridlc");

    // A numeric aspect reads as "square"; applying "customed" sets the number.
    f.ax->set_aspect(2.0);
    EXPECT_EQ(f.store.get_axfaceparm("ax0").at("aspecttype"), Value("square"));
    // This copy was read before the aspect became 2.0, so it still says "auto"; both aspect keys
    // are set to ask for 2.5.
    ValueDict custom = d;
    custom.set("aspecttype", "customed");
    custom.set("aspectvalue", 2.5);
    f.store.setaxfaceparm("ax0", custom);
    EXPECT_EQ(f.ax->get_aspect(), 2.5);
    // Applied so, it reads back so, and an unchanged apply keeps the number.
    EXPECT_EQ(f.store.get_axfaceparm("ax0").at("aspecttype"), Value("customed"));
    f.store.setaxfaceparm("ax0", f.store.get_axfaceparm("ax0"));
    EXPECT_EQ(f.ax->get_aspect(), 2.5);
}

// An x axis without major ticks has no grid line to read: the keys take their defaults, even
// with the grid switched on.
TEST(AxesFace, axisWithoutTicksReadsGridDefaults)
{
    Face f;
    f.ax->grid(true);
    f.ax->xaxis.majorLocator = std::make_unique<plot::NullLocator>();
    const ValueDict d = f.store.get_axfaceparm("ax0");
    // The grid was switched on just above, yet it reads as off, because without x ticks there is
    // no line to take the settings from.
    EXPECT_EQ(d.at("gridshow"), Value(false));
    EXPECT_EQ(d.at("gridlw"), Value(1));
    EXPECT_EQ(d.at("gridls"), Value("--"));
    EXPECT_EQ(d.at("gridlc"), Value("grey"));
    EXPECT_EQ(d.keys().back(), "gridlc");
}

// Edited settings applied to a fresh axes read back equal, types included.
TEST(AxesFace, editedSettingsRoundTrip)
{
    Face a;
    ValueDict d = a.store.get_axfaceparm("ax0");
    const ValueDict edits{{"title", "Blockades"},
                          {"titleColor", "#ff0000ff"},
                          {"fontname_tl", "Liberation Serif"},
                          {"fontweight_tl", "bold"},
                          {"fontsize_tl", 14.0},
                          {"axfc", "#eeeeeeff"},
                          {"topVis", false},
                          {"leftwidth", 2.0},
                          {"leftcolor", "#0000ffff"},
                          {"rightloc", Value::tuple({"axes", 1.0})},
                          {"lengedShow", true},
                          {"lengedloc", 2},
                          {"fontsize_lg", 8.0},
                          {"lgcolor", "#008000ff"},
                          {"lgncol", 2},
                          {"gridshow", true},
                          {"gridlw", 0.5},
                          {"gridls", "--"},
                          {"gridlc", "#80808080"}};
    // Only the edited keys change; the others keep the values just read, so d stays a full
    // dictionary that can be applied and compared as a whole.
    d.update(edits);
    a.store.setaxfaceparm("ax0", d);
    EXPECT_TRUE(a.ax->get_legend()->draggable);
    // The last two hex digits of the grid colour are its alpha: 0x80 is 128, so "#80808080" gives
    // 128 / 255, about 0.502. Checking the y axis shows that the grid settings reach it too.
    EXPECT_EQ(a.ax->yaxis.gridAlpha, 128 / 255.0);

    Face b;
    b.store.setaxfaceparm("ax0", a.store.get_axfaceparm("ax0"));
    const ValueDict again = b.store.get_axfaceparm("ax0");
    // The comparison is with d, the dictionary first applied to a, so a value lost in either of
    // the two applies or reads would show here.
    EXPECT_EQ(again, d);
    EXPECT_EQ(Value(again).repr(), Value(d).repr());

    // Switching legend and grid off removes them and needs none of their other keys.
    ValueDict off = again;
    off.set("lengedShow", false);
    off.set("gridshow", false);
    for (const char *k : {"lengedloc", "fontsize_lg", "lgcolor", "gridlw", "gridls", "gridlc"})
        off.erase(k);
    // b has a legend and a grid from the earlier apply, so this call has something to remove.
    b.store.setaxfaceparm("ax0", off);
    EXPECT_EQ(b.ax->get_legend(), nullptr);
    EXPECT_FALSE(b.ax->xaxis.gridMajor);
    EXPECT_FALSE(b.ax->yaxis.gridMajor);
}

TEST(AxesFace, missingKeyStopsAfterEarlierSteps)
{
    Face f;
    ValueDict d = f.store.get_axfaceparm("ax0");
    d.set("title", "kept");
    // The grid must be on for the erased colour to matter; with gridshow false the same gap is
    // accepted.
    d.set("gridshow", true);
    d.erase("gridlc");
    EXPECT_THROW(f.store.setaxfaceparm("ax0", d), std::out_of_range);
    // The title was applied before the missing grid colour was reached, and the exception does not
    // undo it.
    EXPECT_EQ(f.ax->get_title(), "kept");
    d = f.store.get_axfaceparm("ax0");
    d.set("aspecttype", "sideways");
    // A key that is present with an unknown aspect name gives invalid_argument, while a missing
    // key or an unknown axes name gives out_of_range.
    EXPECT_THROW(f.store.setaxfaceparm("ax0", d), std::invalid_argument);
    EXPECT_THROW(f.store.get_axfaceparm("ax9"), std::out_of_range);
}

// "square" and back: freeing the aspect gives the limits and autoscaling from before the
// square back, as matplotlib's axis("auto") autoscales them back; limits set after the square
// stay. Applying "square" again keeps the square it made.
TEST(AxesFace, squareAndBackGivesTheLimitsBack)
{
    // An empty xlim or ylim leaves that axis as the plot autoscaled it; back is the aspect type
    // applied after the square.
    struct Case {
        const char *name;
        std::optional<std::pair<double, double>> xlim, ylim;
        const char *back;
    };
    const Case cases[] = {{"autoscaled", {}, {}, "auto"},
                          {"set limits", std::pair{-1.0, 5.0}, std::pair{0.25, 1.5}, "auto"},
                          {"inverted y", {}, std::pair{3.0, -2.0}, "auto"},
                          {"to equal", {}, {}, "equal"}};
    for (const Case &c : cases) {
        Face f;
        if (c.xlim)
            f.ax->set_xlim(c.xlim->first, c.xlim->second);
        if (c.ylim)
            f.ax->set_ylim(c.ylim->first, c.ylim->second);
        const auto x0 = f.ax->get_xlim(), y0 = f.ax->get_ylim();
        const bool ax0 = f.ax->xaxis.autoscaleOn, ay0 = f.ax->yaxis.autoscaleOn;
        ValueDict face = f.store.get_axfaceparm("ax0");
        face.set("aspecttype", "square");
        f.store.setaxfaceparm("ax0", face);
        const auto xs = f.ax->get_xlim(), ys = f.ax->get_ylim();
        // The square has to move at least one axis, otherwise the restore checks below would pass
        // without restoring anything.
        EXPECT_TRUE(xs != x0 || ys != y0) << c.name;
        // This second apply must not take the square's own limits as the ones to give back; if it
        // did, the checks against x0 and y0 after freeing the aspect would fail.
        f.store.setaxfaceparm("ax0", face);
        EXPECT_EQ(f.ax->get_xlim(), xs) << c.name;
        EXPECT_EQ(f.ax->get_ylim(), ys) << c.name;
        face.set("aspecttype", c.back);
        f.store.setaxfaceparm("ax0", face);
        EXPECT_EQ(f.ax->get_xlim(), x0) << c.name;
        EXPECT_EQ(f.ax->get_ylim(), y0) << c.name;
        EXPECT_EQ(f.ax->xaxis.autoscaleOn, ax0) << c.name;
        EXPECT_EQ(f.ax->yaxis.autoscaleOn, ay0) << c.name;
    }
    // Limits set over the square are the user's: freeing the aspect keeps them.
    Face f;
    ValueDict face = f.store.get_axfaceparm("ax0");
    face.set("aspecttype", "square");
    f.store.setaxfaceparm("ax0", face);
    f.ax->set_xlim(-3.0, 4.0);
    // y is taken while the square is still on, so the last check expects these limits and not a
    // return to earlier ones.
    const auto y = f.ax->get_ylim();
    face.set("aspecttype", "auto");
    f.store.setaxfaceparm("ax0", face);
    EXPECT_EQ(f.ax->get_xlim(), std::make_pair(-3.0, 4.0));
    EXPECT_EQ(f.ax->get_ylim(), y);
    // An empty aspect is how the axes represents "auto".
    EXPECT_FALSE(f.ax->get_aspect());
}
