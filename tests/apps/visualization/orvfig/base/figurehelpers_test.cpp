// The helpers the figure types share: the drawing questions and the colour-bar settings.
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/utils.h"
#include "lib/plot/colorbar.h"
#include "lib/plot/figure.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::visualization;

// The grid is rows by columns, with the rows rounded up: 5 items in 2 columns give 3 rows.
// Cancelling counts as 2 columns, so 3 items give 2x2, and an answer of 0 gives a single cell.
TEST(DrawQuestions, columnGridFromCountAndAnswer)
{
    struct Case {
        int nums;
        std::optional<int> answer;
        std::pair<int, int> grid;
        bool asks;
    };
    const Case cases[] = {
        {0, 3, {0, 1}, false}, {1, 3, {1, 1}, false}, {3, std::nullopt, {2, 2}, true},
        {5, 2, {3, 2}, true},  {4, 2, {2, 2}, true},  {4, 1, {4, 1}, true},
        {4, 4, {1, 4}, true},  {4, 0, {1, 1}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nums);
        ScriptedDrawAsker a;
        // An answer is queued even where no question is expected. For one item the queued 3 must
        // not show in the result, which stays 1x1.
        a.integers.push_back(c.answer);
        DrawAskerScope scope(a);
        EXPECT_EQ(askColumnGrid(nullptr, c.nums), c.grid);
        EXPECT_EQ(a.asked.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(a.asked[0], "Set columns|Enter colum num:");
        }
    }
    ScriptedDrawAsker a;
    a.integers.push_back(-2);
    DrawAskerScope scope(a);
    // Caught by hand instead of with `EXPECT_THROW`, because the message has to name the refused
    // number.
    try {
        askColumnGrid(nullptr, 3);
        ADD_FAILURE() << "a negative column count was taken";
    } catch (const std::invalid_argument &e) {
        EXPECT_NE(std::string(e.what()).find("-2"), std::string::npos);
    }
}

TEST(DrawQuestions, choicesOfferOnlyTheirItems)
{
    struct Case {
        // A function pointer lets one table drive both questions, which share this signature.
        std::string (*ask)(QObject *);
        std::optional<std::string> answer;
        std::string result; // empty: refused
        std::string question;
    };
    // Cancelling gives the default, "x" or "horizontal". An unknown orientation is refused, while
    // an unknown twin axis is passed through.
    const Case cases[] = {
        {askTwinAxis, std::nullopt, "x", "Set twin x or y|twin:"},
        {askTwinAxis, "y", "y", "Set twin x or y|twin:"},
        // The twin's field is editable: a typed text comes back as typed.
        {askTwinAxis, "z", "z", "Set twin x or y|twin:"},
        {askRasterOrientation, std::nullopt, "horizontal", "Set Plot orientation|orientation:"},
        {askRasterOrientation, "vertical", "vertical", "Set Plot orientation|orientation:"},
        {askRasterOrientation, "diagonal", "", "Set Plot orientation|orientation:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer.value_or("(cancel)"));
        ScriptedDrawAsker a;
        a.choices.push_back(c.answer);
        DrawAskerScope scope(a);
        if (c.result.empty())
            EXPECT_THROW(c.ask(nullptr), std::invalid_argument);
        else
            EXPECT_EQ(c.ask(nullptr), c.result);
        // Checked for refused answers too: the question has been put once before the answer is
        // rejected.
        ASSERT_EQ(a.asked.size(), 1u);
        EXPECT_EQ(a.asked[0], c.question);
    }
    // Without a scripted asker the base one answers as Cancel and shows nothing.
    EXPECT_EQ(askTwinAxis(nullptr), "x");
    EXPECT_FALSE(drawAsker().pieParams(nullptr));
}

namespace {

// The members are initialised in this order and each builds on the one before, from figure to axes
// to image, so they cannot be rearranged. The colour bar comes last, in the constructor, because
// it needs the options.
struct Bar {
    plot::Figure fig{4.0, 3.0};
    plot::Axes *ax = fig.subplots(1, 1)[0];
    plot::AxesImage *im = ax->imshow(2, 2, {1, 2, 3, 4}, "jet");
    plot::Colorbar *cb = nullptr;
    Bar()
    {
        im->set_label("mesh");
        plot::ColorbarOptions o;
        o.location = "right";
        o.pad = 0.05;
        o.fraction = 0.1;
        o.aspect = 20;
        cb = &fig.colorbar(*im, ax, o);
    }
};

} // namespace

TEST(ColorbarSettings, readersGiveEveryKeyInOrder)
{
    Bar b;
    const ValueDict d = getframedhistparm(*b.im, *b.cb);
    std::vector<std::string> keys;
    for (const auto &e : d)
        keys.push_back(e.first);
    // The expected order is the colour bar's own keys, then "legend" and "clim", which come from
    // the image: its label "mesh" and its data range, 1 to 4.
    std::vector<std::string> want = colorbarKeys();
    want.push_back("legend");
    want.push_back("clim");
    EXPECT_EQ(keys, want);
    EXPECT_EQ(d.at("location").text(), "right");
    EXPECT_DOUBLE_EQ(d.at("fraction").toDouble(), 0.1);
    EXPECT_EQ(d.at("legend").text(), "mesh");
    EXPECT_EQ(d.at("clim"), Value::tuple({1.0, 4.0}));
    EXPECT_TRUE(d.at("ylocator").isText());
    EXPECT_TRUE(d.at("ylctvalue").isDict());
}

TEST(ColorbarSettings, applyWholeOrNothing)
{
    Bar b;
    // Starts from the bar's current settings, because a dictionary that lacks a key is refused, as
    // the first bad case below shows.
    ValueDict s = getcolorbarparm(*b.cb);
    s.set("ylabel", "Value");
    s.set("fontsize_yl", 14.0);
    s.set("color_ytl", "#ff0000ff");
    s.set("blloc", "top");
    s.set("ylocator", "MaxNLocator");
    s.set("ylctvalue", ValueDict{{"nbins", 4}});
    s.set("fontname_yl", "Serif");
    setcolorbarparm(*b.cb, s);
    const ValueDict back = getcolorbarparm(*b.cb);
    for (const char *k : {"ylabel", "fontsize_yl", "color_ytl", "blloc", "ylocator", "fontname_yl"})
        EXPECT_EQ(back.at(k), s.at(k)) << k;
    EXPECT_EQ(back.at("ylctvalue").dict().at("nbins"), Value(4));

    // A bad entry anywhere leaves the bar exactly as it was.
    struct Bad {
        const char *key;
        Value value; // none: the key is removed
    };
    const Bad bads[] = {{"ylabel", Value()},
                        {"fontsize_yl", Value("big")},
                        {"color_yt", Value("nocolour")},
                        {"ylocator", Value("NoLocator")},
                        {"yfmtvalue", Value(3)},
                        {"blloc", Value("left")},
                        {"length_yt", Value(-1.0)}};
    for (const Bad &bad : bads) {
        SCOPED_TRACE(bad.key);
        // Two valid changes travel with the bad entry. Even when that entry replaces one of them,
        // the other remains, so settings applied before the fault was found would show in the
        // comparison.
        ValueDict t = back;
        t.set("ylabel", "changed");
        t.set("fontsize_yl", 20.0);
        if (bad.value.isNone())
            t.erase(bad.key);
        else
            t.set(bad.key, bad.value);
        EXPECT_ANY_THROW(setcolorbarparm(*b.cb, t));
        // The same bar serves all the cases, so it has to equal `back` after each one for the next
        // to start from a known state.
        EXPECT_EQ(getcolorbarparm(*b.cb), back);
    }
}
