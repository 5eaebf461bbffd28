/*
 * Checks how a Figurestore reads the x, y and z axis settings into dictionaries and applies them
 * back, locators and formatters by name with their keywords in a nested dictionary. Most tests
 * read a dictionary, edit it, apply it to the same or a fresh axes, and then compare a second read
 * or the plot objects themselves. Applying goes step by step and keeps what was done before a
 * failure. The scale factor and the tick label prefix live in funcparm(), which is shared by the
 * plots, so tests that change it put it back before they end.
 */
#include "apps/visualization/orvfig/base/figurestore.h"
#include "apps/visualization/orvfig/base/tickformatter.h"
#include "lib/plot/axes3d.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// The figure is declared first because store points at it and ax comes from it. The y data, 10 to
// 30, decide the tick values behind the label checks further down.
struct Plot {
    plot::Figure figure;
    Figurestore store{&figure};
    plot::Axes *ax = figure.add_subplot();
    Plot()
    {
        store.addaxs(ax, "ax0");
        ax->plot({1, 2, 3, 4}, {10, 20, 15, 30});
    }
};

} // namespace

TEST(AxisParm, readsLocatorAndFormatterKinds)
{
    Plot p;
    ValueDict x = p.store.get_xaxisparm("ax0");
    EXPECT_EQ(x.size(), 33u);
    EXPECT_EQ(x.at("xlocator"), Value("AutoLocator"));
    // A locator without keywords still has its entry, as an empty dictionary.
    EXPECT_TRUE(x.at("xlctvalue").dict().empty());
    EXPECT_EQ(x.at("xfmt"), Value("ScalarFormatter"));
    EXPECT_EQ(x.at("xmlocator"), Value("NullLocator"));
    // The minor direction is read from the major ticks, so a round trip can only match when both
    // are given the same value.
    EXPECT_EQ(x.at("direction_minorxt"), x.at("direction_majorxt"));
    EXPECT_EQ(p.store.get_yaxisparm("ax0").at("prefix_ytl"), Value(""));

    p.ax->xaxis.majorLocator = std::make_unique<plot::MultipleLocator>(0.5);
    EXPECT_EQ(p.store.get_xaxisparm("ax0").at("xlctvalue"), Value(ValueDict{{"base", 0.5}}));
    plot::MaxNLocator::Params mp;
    mp.nbins = 5;
    mp.integer = true;
    p.ax->xaxis.majorLocator = std::make_unique<plot::MaxNLocator>(mp);
    // Only nbins and integer are reported for this locator, with their integer and boolean types
    // kept.
    EXPECT_EQ(p.store.get_xaxisparm("ax0").at("xlctvalue"),
              Value(ValueDict{{"nbins", 5}, {"integer", true}}));

    // Changing the scale replaces the locator and formatter on the axis, and the read picks up the
    // new kinds.
    p.ax->set_yscale(plot::ScaleSpec{"log"});
    const ValueDict y = p.store.get_yaxisparm("ax0");
    EXPECT_EQ(y.at("ylocator"), Value("LogLocator"));
    EXPECT_EQ(y.at("ylctvalue").dict().keys(), (std::vector<std::string>{"base", "numticks"}));
    EXPECT_EQ(y.at("yfmt"), Value("LogFormatterSciNotation"));

    p.ax->xaxis.majorLocator = std::make_unique<plot::NullLocator>();
    // NullLocator is accepted as the minor locator, as seen above, but as the major one it has no
    // entry and the read throws.
    EXPECT_THROW(p.store.get_xaxisparm("ax0"), std::out_of_range);
}

// Edited axis settings applied to a fresh axes read back equal, types included.
TEST(AxisParm, editedSettingsRoundTrip)
{
    Plot a;
    ValueDict x = a.store.get_xaxisparm("ax0");
    x.update({{"xlabel", "time (s)"},
              {"fontweight_xl", "bold"},
              {"fontsize_xl", 12.0},
              {"xlim", Value::tuple({0.0, 5.0})},
              {"xaxisPos", "top"},
              {"xlocator", "MultipleLocator"},
              {"xlctvalue", ValueDict{{"base", 0.5}}},
              {"xfmt", "StrMethodFormatter"},
              {"xfmtvalue", ValueDict{{"fmt", "{x:.1f}"}}},
              {"direction_majorxt", "in"},
              {"direction_minorxt", "in"}, // read back as the major direction
              {"length_majorxt", 6.0},
              {"xtl_deg", 45.0},
              {"color_xtl", "#ff0000ff"}});
    ValueDict y = a.store.get_yaxisparm("ax0");
    y.update({{"ylocator", "FixedLocator"},
              {"ylctvalue", ValueDict{{"nbins", Value()}}},
              {"yfmt", "FixedFormatter"},
              {"yfmtvalue", ValueDict{}}});
    // A fixed-tick dictionary starts with its tick list.
    ValueDict fixedY{{"yticks", ValueDict{{"ticks", Value::list({10.0, 20.0, 30.0})},
                                          {"labels", Value::list({"lo", "mid", "hi"})}}}};
    // The tick list goes in first and update appends the other keys behind it. Adding it to y
    // instead would put it last, and the repr comparison, which follows key order, would fail.
    fixedY.update(y);

    Plot b;
    b.store.setxaxisparm("ax0", x);
    b.store.setyaxisparm("ax0", fixedY);
    EXPECT_EQ(b.ax->get_xlim(), std::make_pair(0.0, 5.0));
    // The formatter dictionary is empty, so these labels come from the yticks entry.
    EXPECT_EQ(b.ax->get_yticklabels(), (std::vector<std::string>{"lo", "mid", "hi"}));
    const ValueDict xAgain = b.store.get_xaxisparm("ax0");
    const ValueDict yAgain = b.store.get_yaxisparm("ax0");
    EXPECT_EQ(xAgain, x);
    EXPECT_EQ(Value(xAgain).repr(), Value(x).repr());
    EXPECT_EQ(yAgain, fixedY);
    EXPECT_EQ(Value(yAgain).repr(), Value(fixedY).repr());
}

// A new twin reads its axis on the far side ("top" for a twiny, "right" for a twinx), and
// setting the near side moves it there: its ticks and label leave the top of the layout.
TEST(AxisParm, twinAxisSideRoundTrips)
{
    Plot p;
    // The second argument names the shared axis: sharing y gives a twin with its own x axis on
    // top, sharing x gives one with its own y axis on the right. The returned pair holds the new
    // name in second.
    const std::string topName = p.store.add_twinax("ax0", "y").second;
    const std::string rightName = p.store.add_twinax("ax0", "x").second;
    plot::Axes *top = p.store.axs.at(topName).ax;
    // The label adds height to the layout box, which makes the move to the other side measurable.
    top->set_xlabel("index");
    ValueDict x = p.store.get_xaxisparm(topName);
    EXPECT_EQ(x.at("xaxisPos"), Value("top"));
    EXPECT_EQ(p.store.get_yaxisparm(rightName).at("yaxisPos"), Value("right"));
    const plot::Bbox box = top->get_position();
    const plot::Bbox onTop = top->tightBboxForLayout();
    x.set("xaxisPos", "bottom");
    p.store.setxaxisparm(topName, x);
    EXPECT_EQ(p.store.get_xaxisparm(topName).at("xaxisPos"), Value("bottom"));
    const plot::Bbox below = top->tightBboxForLayout();
    // get_position is in fractions of the figure and the layout box is in pixels, hence the factor
    // heightPixels. Ticks and label must reach more than 10 pixels above the axes.
    EXPECT_GT(onTop.y1, box.y1 * p.figure.heightPixels() + 10);
    EXPECT_LT(below.y1, onTop.y1 - 10);
    // Both edges drop by more than 10 pixels: the top loses the ticks and label, and the bottom
    // gains them.
    EXPECT_LT(below.y0, onTop.y0 - 10);
}

TEST(AxisParm, scaleFactorAndFailures)
{
    Plot p;
    ValueDict x = p.store.get_xaxisparm("ax0");
    x.set("xfmt", "FuncFormatter");
    x.set("xfmtvalue",
          ValueDict{{"func", "Scale Factor"}, {"parm", ValueDict{{"scalfactor", 1000}}}});
    p.store.setxaxisparm("ax0", x);
    EXPECT_EQ(funcparm().scalfactor, Value(1000));
    // The formatter multiplies the tick value by the shared factor: 0.25 * 1000 gives "250.0".
    EXPECT_EQ((*p.ax->xaxis.majorFormatter)(0.25), "250.0");
    // The function is read back as applied, so an unchanged apply keeps it.
    EXPECT_EQ(p.store.get_xaxisparm("ax0").at("xfmtvalue"), x.at("xfmtvalue"));
    // funcparm() outlives this plot, so the factor goes back to 1 before anything else formats
    // with it.
    funcparm().scalfactor = 1;

    // An unknown locator fails after the scale was set linear; a missing side key fails last.
    ValueDict bad = p.store.get_xaxisparm("ax0");
    // bad was read while the axis was linear. Setting log here makes the step visible: "linear"
    // below can only come from the apply that threw.
    p.ax->set_xscale(plot::ScaleSpec{"log"});
    bad.set("xlocator", "TickLocator");
    EXPECT_THROW(p.store.setxaxisparm("ax0", bad), std::out_of_range);
    EXPECT_EQ(p.ax->get_xscale(), "linear");
    bad = p.store.get_xaxisparm("ax0");
    bad.erase("xaxisPos");
    bad.set("xlabel", "applied");
    EXPECT_THROW(p.store.setxaxisparm("ax0", bad), std::out_of_range);
    // The label is in place although the apply threw, which shows that the side is looked up after
    // it.
    EXPECT_EQ(p.ax->get_xlabel(), "applied");
    bad = p.store.get_xaxisparm("ax0");
    // The locator name is valid this time but nbins is not one of its keywords, so the error is
    // invalid_argument and not the out_of_range of an unknown name.
    bad.set("xlctvalue", ValueDict{{"nbins", 3}});
    EXPECT_THROW(p.store.setxaxisparm("ax0", bad), std::invalid_argument);
}

// The z dictionary of a 3-D axes: 31 keys, read through get_axparm's z flag, and edited
// settings applied to a fresh 3-D axes read back equal; other axes have no z axis.
TEST(AxisParm, zAxisOfA3dAxesRoundTrips)
{
    struct Plot3 {
        plot::Figure figure;
        Figurestore store{&figure};
        // add_subplot returns a plain Axes pointer; the cast gives access to the z methods and
        // would be null for any other projection.
        plot::Axes3D *ax = dynamic_cast<plot::Axes3D *>(figure.add_subplot(1, 1, 1, "3d"));
        Plot3()
        {
            store.addaxs(ax, "ax0", "3d");
            ax->plot({1, 2, 3}, {4, 5, 6}, {0.5, 2.5, 1.0});
        }
    };
    Plot3 a;
    const ValueDict rec = a.store.get_axparm("ax0", false, false, true, true, true);
    ASSERT_TRUE(rec.contains("zaxisparm"));
    ValueDict z = rec.at("zaxisparm").dict();
    EXPECT_EQ(z.size(), 31u);
    EXPECT_FALSE(z.contains("prefix_ztl"));
    EXPECT_EQ(z.at("zaxisPos"), Value("bottom"));
    // The limits are exactly the smallest and largest z values plotted, 0.5 and 2.5, with no
    // margin added.
    EXPECT_EQ(z.at("zlim"), Value::tuple({0.5, 2.5}));
    z.update({{"zlabel", "current (pA)"},
              {"zlim", Value::tuple({0.0, 4.0})},
              {"zlocator", "MultipleLocator"},
              {"zlctvalue", ValueDict{{"base", 0.5}}},
              {"zaxisPos", "top"},
              {"zlabelloc", "nowhere"}, // not read for z
              {"color_ztl", "#00ff00ff"}});
    Plot3 b;
    // A partial dictionary is enough here: the type and the z part are applied without face, x or
    // y parts.
    ValueDict parts{{"type", "3d"}, {"zaxisparm", z}};
    b.store.setaxparm("ax0", parts, Value());
    EXPECT_EQ(b.ax->get_zlabel(), "current (pA)");
    EXPECT_EQ(b.ax->get_zlim(), std::make_pair(0.0, 4.0));
    const std::vector<double> zt = b.ax->get_zticks();
    // At least two ticks are needed before the spacing is taken from the first two; a base of 0.5
    // puts them 0.5 apart.
    ASSERT_GE(zt.size(), 2u);
    EXPECT_EQ(zt[1] - zt[0], 0.5);
    ValueDict again = b.store.get_zaxisparm("ax0");
    // The "nowhere" applied above was ignored, so the expected dictionary is corrected to the
    // value that is read back.
    z.set("zlabelloc", "center");
    EXPECT_EQ(again, z);
    EXPECT_EQ(Value(again).repr(), Value(z).repr());

    Plot flat;
    EXPECT_THROW(flat.store.get_zaxisparm("ax0"), std::invalid_argument);
    // Asked through get_axparm, an axes without z leaves the key out, where the direct getter
    // throws.
    EXPECT_FALSE(flat.store.get_axparm("ax0", false, true, true, true, true).contains("zaxisparm"));
}

// The locator and formatter names that apply nothing, or only part of their keywords, and
// the dictionaries they may lack; the axis is log-scaled first so a kept scale shows.
TEST(AxisParm, locatorAndFormatterNamesThatKeepTheAxis)
{
    // edit changes the dictionary read from a log axis; scale, locator and formatter are the names
    // expected on the axis after it is applied.
    struct Case {
        const char *what;
        std::function<void(ValueDict &)> edit;
        std::string scale, locator, formatter;
    };
    const Case cases[] = {
        {"category locator keeps scale and ticks, without keywords",
         [](ValueDict &x) {
             x.set("xlocator", "StrCategoryLocator");
             x.erase("xlctvalue");
         },
         "log", "LogLocator", "LogFormatterSciNotation"},
        {"fixed ticks keep the log scale",
         [](ValueDict &x) {
             x.set("xlocator", "FixedLocator");
             // The limit of 3 is above the two ticks given, so both stay, and the locator is asked
             // for it later to show that it arrived.
             x.set("xlctvalue", ValueDict{{"nbins", 3}});
             x.set("xticks", ValueDict{{"ticks", Value::list({1.0, 10.0})},
                                       {"labels", Value::list({"one", "ten"})}});
             x.set("xfmt", "FixedFormatter");
             x.erase("xfmtvalue");
         },
         "log", "FixedLocator", "FixedFormatter"},
        {"AutoLocator makes the axis linear",
         [](ValueDict &x) {
             // The dictionary comes from a log axis and nothing in it asks for a linear scale
             // except this locator name.
             x.set("xlocator", "AutoLocator");
             x.set("xlctvalue", ValueDict{});
             x.set("xfmt", "ScalarFormatter");
             x.set("xfmtvalue", ValueDict{});
         },
         "linear", "AutoLocator", "ScalarFormatter"},
        {"a function other than the scale factor keeps the formatter, without its parm",
         [](ValueDict &x) {
             x.set("xfmt", "FuncFormatter");
             x.set("xfmtvalue", ValueDict{{"func", "Other"}});
         },
         "log", "LogLocator", "LogFormatterSciNotation"},
        {"category formatter, without keywords",
         [](ValueDict &x) {
             x.set("xfmt", "StrCategoryFormatter");
             x.erase("xfmtvalue");
         },
         "log", "LogLocator", "LogFormatterSciNotation"},
        {"no minor locator, prefix or suffix",
         [](ValueDict &x) {
             // These four keys are optional; the label set next shows that the apply got through
             // without them.
             for (const char *k : {"xmlocator", "xmlctvalue", "prefix_xtl", "suffix_xtl"})
                 x.erase(k);
             x.set("xlabel", "applied");
         },
         "log", "LogLocator", "LogFormatterSciNotation"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Plot p;
        p.ax->set_xscale(plot::ScaleSpec{"log"});
        // Read after the switch to log, so the locator and formatter names that a case leaves
        // alone already describe the log axis.
        ValueDict x = p.store.get_xaxisparm("ax0");
        c.edit(x);
        p.store.setxaxisparm("ax0", x);
        EXPECT_EQ(p.ax->get_xscale(), c.scale);
        EXPECT_EQ(p.ax->xaxis.majorLocator->name(), c.locator);
        EXPECT_EQ(p.ax->xaxis.majorFormatter->name(), c.formatter);
        if (c.locator == "FixedLocator") {
            EXPECT_EQ(p.ax->get_xticklabels(), (std::vector<std::string>{"one", "ten"}));
            // The cast to a reference throws std::bad_cast if the axis holds another locator, so a
            // wrong kind fails the test without a null check.
            EXPECT_EQ(dynamic_cast<const plot::FixedLocator &>(*p.ax->xaxis.majorLocator).nbins(),
                      std::optional<int>(3));
        }
    }

    // A symmetric-log locator reads linthresh, base and numticks only.
    Plot s;
    ValueDict x = s.store.get_xaxisparm("ax0");
    x.set("xlocator", "SymmetricalLogLocator");
    x.set("xlctvalue",
          ValueDict{{"linthresh", 0.5}, {"base", 10}, {"numticks", 7}, {"subs", Value()}});
    s.store.setxaxisparm("ax0", x);
    // The locator name alone turned the linear axis into a symlog one.
    EXPECT_EQ(s.ax->get_xscale(), "symlog");
    const auto &sl = dynamic_cast<const plot::SymmetricalLogLocator &>(*s.ax->xaxis.majorLocator);
    EXPECT_EQ(sl.linthresh(), 0.5);
    EXPECT_EQ(sl.numticks(), 7);

    // One scale factor for every axis: the one applied last.
    Plot a, b;
    // The pairs hold pointers so that the loop changes a and b themselves. a asks for 10 and then
    // b for 1000; with a factor of its own, a would show "2.5" for 0.25.
    for (auto [plot, factor] : {std::pair{&a, 10}, std::pair{&b, 1000}}) {
        ValueDict f = plot->store.get_xaxisparm("ax0");
        f.set("xfmt", "FuncFormatter");
        f.set("xfmtvalue",
              ValueDict{{"func", "Scale Factor"}, {"parm", ValueDict{{"scalfactor", factor}}}});
        plot->store.setxaxisparm("ax0", f);
    }
    EXPECT_EQ((*a.ax->xaxis.majorFormatter)(0.25), "250.0");
    EXPECT_EQ((*b.ax->xaxis.majorFormatter)(0.25), "250.0");
    funcparm().scalfactor = 1;
}

// A snapshot (what an export draws on its worker) keeps the labels the figure showed when it
// was taken, whatever another figure's apply writes into the shared parameters afterwards; the
// figure on screen follows the last apply, and so does a snapshot taken after it.
TEST(AxisParm, scaleFactorSnapshotHoldsItsLabels)
{
    Plot a, b;
    // Writes the factor and the prefix through the normal y axis apply, so both end up in the
    // shared parameters whichever plot is passed.
    const auto apply = [](Plot &p, const Value &factor, const char *prefix) {
        ValueDict y = p.store.get_yaxisparm("ax0");
        y.set("yfmt", "FuncFormatter");
        y.set("yfmtvalue",
              ValueDict{{"func", "Scale Factor"}, {"parm", ValueDict{{"scalfactor", factor}}}});
        y.set("prefix_ytl", prefix);
        p.store.setyaxisparm("ax0", y);
    };
    apply(a, 0.5, "");
    const std::vector<std::string> shown = a.ax->get_yticklabels();
    ASSERT_FALSE(shown.empty());
    // The last tick is 32.5, and 32.5 * 0.5 gives "16.25".
    EXPECT_EQ(shown.back(), "16.25") << ::testing::PrintToString(shown);
    const std::unique_ptr<plot::Figure> copy = a.figure.snapshot();
    // held refers into copy, which has to stay alive for as long as it is used.
    const plot::Axes &held = *copy->get_axes().front();

    apply(b, 1000, "string ");
    EXPECT_EQ(held.get_yticklabels(), shown);
    // The live figure was not applied to again, yet its last label is now 32.5 * 1000 with the
    // prefix that was given to b.
    EXPECT_EQ(a.ax->get_yticklabels().back(), "string 32500.0");
    // The copy's own copies (a draw clones the formatter) hold the same.
    const std::unique_ptr<plot::Figure> again = copy->snapshot();
    // Storing a factor that is not a number raises nothing by itself; the live formatter fails
    // when it makes labels, while the second copy no longer reads the shared value.
    funcparm().scalfactor = "not a number";
    EXPECT_EQ(again->get_axes().front()->get_yticklabels(), shown);
    EXPECT_THROW(a.ax->get_yticklabels(), std::invalid_argument);

    apply(b, 2, "");
    // Taken once the factor is a number again, this snapshot freezes 32.5 * 2, which is "65.0",
    // and the emptied prefix.
    const std::unique_ptr<plot::Figure> later = a.figure.snapshot();
    EXPECT_EQ(later->get_axes().front()->get_yticklabels().back(), "65.0");
    // The whole structure is replaced, because this test changed the prefix as well as the factor.
    funcparm() = funcformater{};
}
