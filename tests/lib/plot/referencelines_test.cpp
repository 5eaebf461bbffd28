// The drawing helpers of reference lines, notes and rasters: sloped lines' far ends, restyling
// a drawn line in place, an annotation's arrow properties and a raster row's placement.

#include "lib/plot/arrowprops.h"
#include "lib/plot/artist.h"
#include "lib/plot/color.h"
#include "lib/plot/eventrows.h"
#include "lib/plot/referencelines.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::plot;

TEST(ReachingLine, bySlopeAndThroughTwoPoints)
{
    // The reach here is measured along x, not along the line: the ends lie at 1 - 10 and 1 + 10,
    // and y follows the slope, 2 - 0.5 * 10 = -3 and 2 + 0.5 * 10 = 7.
    const ReachingLine s = lineBySlope({1, 2}, 0.5, 10);
    EXPECT_EQ(s.x, (std::vector<double>{-9, 11}));
    EXPECT_EQ(s.y, (std::vector<double>{-3, 7}));
    // Through (0, 0) and (3, 4): the unit direction (0.6, 0.8) from the first point.
    const ReachingLine t = lineThrough({0, 0}, {3, 4}, 10);
    // Here the reach is a length along the line, so each end is 10 * 0.6 = 6 across and 10 * 0.8 =
    // 8 up or down. The unit direction is rounded, hence the comparison within a few ulps.
    EXPECT_DOUBLE_EQ(t.x[0], -6);
    EXPECT_DOUBLE_EQ(t.x[1], 6);
    EXPECT_DOUBLE_EQ(t.y[0], -8);
    EXPECT_DOUBLE_EQ(t.y[1], 8);
    // The default reach is far past any view.
    EXPECT_DOUBLE_EQ(lineBySlope({0, 0}, 1).x[1], kLineReach);
    // A vertical line through two points is fine; two identical points are not.
    EXPECT_DOUBLE_EQ(lineThrough({2, 0}, {2, 5}, 1).x[1], 2);
    try {
        lineThrough({1, 1}, {1, 1});
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument &e) {
        // A result of 0 from rfind with start 0 means the message begins with this text; whatever
        // follows it is left free.
        EXPECT_EQ(std::string(e.what()).rfind("ValueError: Cannot draw a line through two "
                                              "identical points (x=1.000000, y=1.000000)",
                                              0),
                  0u);
    }
}

TEST(RestyleInPlace, keepsThePlaceAndTakesTheLook)
{
    // What is set on the drawn line here and not on the style (data, coords, zorder, gid,
    // clipping, picker) must survive. Copying the whole style object over it would lose these.
    Line2D drawn;
    drawn.xdata = {0, 1};
    drawn.ydata = {2, 3};
    drawn.xcoords = Coords::Axes;
    drawn.set_zorder(7);
    drawn.set_gid("ref");
    drawn.set_clip_on(true);
    drawn.set_picker(5.0);
    Line2D style;
    style.color = toRgba("red");
    style.linewidth = 4;
    style.marker = "o";
    style.set_label("look");
    restyleInPlace(drawn, style);
    EXPECT_EQ(drawn.color, toRgba("red"));
    EXPECT_EQ(drawn.linewidth, 4);
    EXPECT_EQ(drawn.marker, "o");
    EXPECT_EQ(drawn.get_label(), "look");
    EXPECT_EQ(drawn.xdata, (std::vector<double>{0, 1}));
    EXPECT_EQ(drawn.ydata, (std::vector<double>{2, 3}));
    EXPECT_EQ(drawn.xcoords, Coords::Axes);
    EXPECT_EQ(drawn.get_zorder(), 7);
    EXPECT_EQ(drawn.get_gid(), "ref");
    EXPECT_TRUE(drawn.get_clip_on());
    EXPECT_EQ(drawn.get_picker(), 5.0);

    // An axis line shows what it can: label, colour, width, style and markers.
    AxLine axis;
    // The style is reused, so the label, red colour and width 4 checked on the axis line still
    // come from the assignments above.
    style.linestyle = "--";
    style.marker = "D";
    style.markersize = 9;
    style.markerfacecolor = toRgba("blue");
    style.markeredgecolor = toRgba("green");
    style.markeredgewidth = 2;
    style.fillstyle = "left";
    restyleInPlace(axis, style);
    EXPECT_EQ(axis.get_label(), "look");
    EXPECT_EQ(axis.color, toRgba("red"));
    EXPECT_EQ(axis.linewidth, 4);
    EXPECT_EQ(axis.linestyle, "--");
    EXPECT_EQ(axis.marker, "D");
    EXPECT_EQ(axis.markersize, 9);
    EXPECT_EQ(axis.markerfacecolor, toRgba("blue"));
    EXPECT_EQ(axis.markeredgecolor, toRgba("green"));
    EXPECT_EQ(axis.markeredgewidth, 2);
    EXPECT_EQ(axis.fillstyle, "left");
}

TEST(Arrowprops, coloursFollowTheSpecificKeysThenColor)
{
    const Rgba red = toRgba("red"), blue = toRgba("blue");
    struct Case {
        const char *what;
        ValueDict props;
        Rgba edge;
        // Empty means no face colour was set, which differs from a face that was given the edge's
        // colour.
        std::optional<Rgba> face;
    };
    const Case cases[] = {
        {"color alone colours both", {{"color", "red"}}, red, red},
        {"facecolor alone colours the whole arrow", {{"facecolor", "blue"}}, blue, blue},
        {"edgecolor wins over color", {{"color", "red"}, {"edgecolor", "blue"}}, blue, red},
        {"nothing keeps the defaults", {{"headwidth", 3}}, Rgba{0, 0, 0, 1}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh text for each case, so that no colour carries over from the case before.
        Text t;
        applyArrowprops(t, Value(c.props));
        EXPECT_EQ(t.arrowColor, c.edge);
        EXPECT_EQ(t.arrowFacecolor, c.face);
    }
}

TEST(Arrowprops, sizesStylesAndRefusals)
{
    Text t;
    applyArrowprops(
        t,
        Value(ValueDict{
            {"arrowstyle", "->"}, {"shrinkA", 0}, {"shrinkB", 4.5}, {"linewidth", 2}, {"lw", 3}}));
    EXPECT_EQ(t.arrowstyle, "->");
    EXPECT_EQ(t.shrinkA, 0);
    EXPECT_EQ(t.shrinkB, 4.5);
    EXPECT_EQ(t.arrowLinewidth, 2); // "linewidth" comes after "lw"
    EXPECT_THROW(applyArrowprops(t, Value("->")), std::invalid_argument);
    // Zero was accepted for shrinkA above, so only the negative length is refused.
    EXPECT_THROW(applyArrowprops(t, Value(ValueDict{{"shrinkA", -1}})), std::invalid_argument);
    EXPECT_THROW(applyArrowprops(t, Value(ValueDict{{"color", "nocolour"}})),
                 std::invalid_argument);
}

TEST(EventRow, spansItsLengthAcrossTheRow)
{
    // Each segment starts as a point at its event's position, x = 1 and x = 3, with no extent
    // across the row.
    LineCollection row;
    row.segments = {{1, 0, 1, 0}, {3, 0, 3, 0}};
    // Offset 4 and length 2 give 4 + 2 / 2 = 5 and 4 - 2 / 2 = 3. With true the extent goes into y
    // and x keeps the event positions.
    placeEventRow(row, 4, 2, true);
    for (const auto &s : row.segments) {
        EXPECT_EQ(s.y0, 5); // from the upper end
        EXPECT_EQ(s.y1, 3);
    }
    EXPECT_EQ(row.segments[1].x0, 3);
    // With false the extent goes into x, 0 ± 0.5, and overwrites the event positions, so the check
    // on x = 3 has to come before this call.
    placeEventRow(row, 0, 1, false);
    EXPECT_EQ(row.segments[0].x0, 0.5);
    EXPECT_EQ(row.segments[0].x1, -0.5);
    EXPECT_EQ(row.segments[0].y0, 5); // the other axis is left alone
}
