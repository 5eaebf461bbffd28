/*
 * Runs the two builders, drawNanoporeStats and buildUserLayout, on a bare plot::Figure with no
 * window. Each test passes the figure to a Figurestore and the store to a Host; the builder fills
 * the store through the host. The checks then compare three views of one result: the store's
 * records, the axes the figure really holds, and the sizes the host was asked for. Figure, store
 * and host are made in that order, since each is built on the one before.
 */
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/artist/orvscatter.h"
#include "apps/visualization/specialfig/poreinfofigure.h"
#include "apps/visualization/specialfig/userlayoutfigure.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::visualization;

namespace {
// Stands in for a window: a resize request is only noted, so a test can read back the last size
// asked. Both pairs start as (0, 0), which therefore means no request came.
struct Host : StoreHost {
    using StoreHost::StoreHost;
    std::pair<int, int> canvas, window;
    void resizeCanvas(int w, int h) override { canvas = {w, h}; }
    void resizeWindow(int w, int h) override { window = {w, h}; }
};
} // namespace

TEST(FigureCatalog, eventStatisticsFigure)
{
    plot::Figure fig;
    Figurestore store(&fig);
    Host host(store);
    // Four events in three columns. Extra is a column the figure has no use for: the result must
    // still be exactly one scatter and two histograms.
    const frame::Frame table =
        frame::Frame::fromColumns({{Value("Current"), frame::Column::float64({100, 120, 90, 110})},
                                   {Value("Time"), frame::Column::float64({1, 2, 1.5, 3})},
                                   {Value("Extra"), frame::Column::float64({0, 0, 0, 0})}});
    drawNanoporeStats(host, table);
    EXPECT_EQ(store.axs.keys(), (std::vector<std::string>{"ax0", "ax1", "ax2"}));
    EXPECT_EQ(store.ax_artistlist("ax0"), std::vector<std::string>{"sc0"});
    EXPECT_EQ(store.ax_artistlist("ax1"), std::vector<std::string>{"hist0"});
    EXPECT_EQ(store.ax_artistlist("ax2"), std::vector<std::string>{"hist0"});
    EXPECT_EQ(host.canvas, std::make_pair(780, 300));
    EXPECT_EQ(host.window, std::make_pair(1024, 400));
    // The inches are checked apart from the canvas because one does not give the other: at 100
    // pixels per inch 780 wide is 7.8, but 300 high would be 3.0, not 2.8.
    EXPECT_EQ(fig.get_size_inches(), std::make_pair(7.8, 2.8));
    EXPECT_EQ(store.axs.at("ax0").ax->get_xlabel(), "Current/pA");
    EXPECT_EQ(store.axs.at("ax0").ax->get_ylabel(), "Time/ms");
    EXPECT_EQ(store.axs.at("ax2").ax->get_xlabel(), "Time/ms");
    EXPECT_EQ(store.axs.at("ax2").ax->get_ylabel(), "Density");
    auto h = std::dynamic_pointer_cast<OrvHistPatch>(store.getartist("ax1", "hist0"));
    EXPECT_EQ(h->plotparm().dict().at("bins"), Value("sqrt"));
    EXPECT_EQ(h->plotparm().dict().at("facecolor"), Value("#1f77b4ff"));
    for (const std::string ax : {"ax0", "ax1", "ax2"})
        EXPECT_TRUE(store.parm.at("axesparm").dict().at(ax).isDict()) << ax;

    // A fresh figure and store, so the failing call starts from nothing the first half drew.
    plot::Figure fig2;
    Figurestore store2(&fig2);
    Host host2(store2);
    try {
        drawNanoporeStats(
            host2, frame::Frame::fromColumns({{Value("Current"), frame::Column::float64({1.0})}}));
        // Reached only if the missing column raised nothing. An exception of another type is not
        // caught below and fails the test too.
        FAIL();
    } catch (const std::out_of_range &e) {
        EXPECT_EQ(std::string(e.what()), "KeyError: 'Time'");
    }
}

TEST(FigureCatalog, userDesignedGrid)
{
    plot::Figure fig;
    Figurestore store(&fig);
    Host host(store);
    // Spans are rows first, then columns, each as start and stop. In the grid of 2 rows by 3
    // columns ax0 takes column 0 and ax1 columns 1 and 2 over both rows. The span of ax2 is empty,
    // {1, 1} by {2, 2}, and stands for the single cell at row 1, column 2, so it overlaps ax1.
    buildUserLayout(host,
                    {{"ax0", {0, 2}, {0, 1}}, {"ax1", {0, 2}, {1, 3}}, {"ax2", {1, 1}, {2, 2}}},
                    {"polar", "3d", "default"}, {2, 3}, {25.4, 12.7});
    EXPECT_EQ(store.axs.at("ax0").axtype, "polar");
    EXPECT_EQ(store.axs.at("ax1").axtype, "3d");
    // The kinds are built, not only recorded, as they reopen from a file.
    EXPECT_STREQ(store.axs.at("ax1").ax->name(), "3d");
    EXPECT_STREQ(store.axs.at("ax0").ax->name(), "polar");
    EXPECT_STREQ(store.axs.at("ax2").ax->name(), "rectilinear");
    // The recorded margins are those the tight layout drew, not the figure's defaults.
    const ValueDict &figprops = store.parm.at("figprops").dict();
    const plot::SubplotParams &drawn = fig.subplotpars();
    // Without this the loop below could pass with no layout done, both sides holding the default
    // left margin.
    EXPECT_NE(drawn.left, 0.125);
    for (const auto &[key, value] :
         std::vector<std::pair<const char *, double>>{{"left", drawn.left},
                                                      {"bottom", drawn.bottom},
                                                      {"right", drawn.right},
                                                      {"top", drawn.top}})
        EXPECT_DOUBLE_EQ(figprops.at(key).toDouble(), value) << key;
    EXPECT_EQ(store.axs.at("ax1").gsindexing,
              Value(ValueDict{{"row", Value::tuple({0, 2})}, {"col", Value::tuple({1, 3})}}));
    const auto &spec = *store.axs.at("ax2").ax->get_subplotspec();
    // The stop was given equal to the start and has become start + 1: (1, 1) is built as (1, 2).
    EXPECT_EQ(std::make_pair(spec.rowStart(), spec.rowStop()), std::make_pair(1, 2));
    EXPECT_EQ(std::make_pair(spec.colStart(), spec.colStop()), std::make_pair(2, 3));
    const auto &tall = *store.axs.at("ax0").ax->get_subplotspec();
    EXPECT_EQ(std::make_pair(tall.rowStart(), tall.rowStop()), std::make_pair(0, 2));
    // The size is given in centimetres: 25.4 / 2.54 = 10 inches and 12.7 / 2.54 = 5, at 100 pixels
    // per inch 1000 by 500.
    EXPECT_EQ(host.canvas, std::make_pair(1000, 500));
    EXPECT_DOUBLE_EQ(fig.get_size_inches().first, 10.0);
    // Row stop 4 lies beyond the 2 rows. The call comes last because it uses the same host and
    // store as the checks above.
    EXPECT_THROW(buildUserLayout(host, {{"bad", {0, 4}, {0, 1}}}, {"default"}, {2, 3}, {10, 10}),
                 std::invalid_argument);
}

TEST(FigureCatalog, userDesignedGridFitsTitlesSetLater)
{
    plot::Figure fig;
    Figurestore store(&fig);
    Host host(store);
    // Two axes one above the other; ax0 is in the top row, so its title is what could run over the
    // figure's upper edge.
    buildUserLayout(host, {{"ax0", {0, 1}, {0, 1}}, {"ax1", {1, 1}, {0, 1}}},
                    {"default", "default"}, {2, 1}, {16, 12});
    plot::Axes *ax = store.axs.at("ax0").ax;
    ax->set_title("Current");
    ax->titleCenter.fontsize = 24;
    // What every draw does first: the automatic layout makes room for the title.
    fig.execute_layout();
    const auto [w, h] = fig.get_size_inches();
    // y counts upward in pixels, so inches times dpi is the top edge: the box, title included,
    // must end at or below it.
    EXPECT_LE(ax->tightBboxForLayout().y1, h * fig.get_dpi());
}
