/*
 * Drives a Figurestore against real plot::Figure objects and checks both sides of it: the live
 * figure and the settings kept in store.parm. The store is handed a figure pointer plus two
 * callbacks, one that asks for a redraw and one that takes a canvas size in pixels, and the
 * fixture records both so that tests can count redraws. Most scenarios follow one path: register
 * axes and artists, read settings into dictionaries, change them, apply them, then read again or
 * inspect the figure. Failure cases compare the figure, the stored settings and the redraw count
 * with snapshots taken before the call, because a refused change must leave no trace.
 */
#include "apps/visualization/orvfig/base/figurestore.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// An artist with no drawing behind it: it reports the type string it was built with, which is what
// the store groups and pairs artists by, and counts successful removals.
class FakeArtist : public FigArtist {
public:
    FakeArtist(std::string kind, bool failRemove = false)
        : m_kind(std::move(kind)), m_fail(failRemove)
    {
    }
    std::string artisttype() const override { return m_kind; }
    void remove() override
    {
        // Throwing before the increment keeps removed at 0 for a removal that failed.
        if (m_fail)
            throw std::runtime_error("remove failed");
        ++removed;
    }
    int removed = 0;

private:
    std::string m_kind;
    bool m_fail;
};

// GoogleTest builds a new fixture for each test, so the redraw count and canvas size start from
// zero in every one. The figure is declared before the store, so it is built first and destroyed
// last, and the pointer the store holds stays valid for the store's whole life.
struct StoreFixture : ::testing::Test {
    plot::Figure figure;
    int draws = 0;
    std::pair<int, int> canvas{0, 0};
    Figurestore store{&figure, [this] { ++draws; }, [this](int w, int h) { canvas = {w, h}; }};

    // A rows x cols grid with one axes per cell, registered as ax0, ax1, ...
    void grid(Figurestore &s, plot::Figure &f, int rows, int cols)
    {
        // The grid must be assigned before the loop, which takes its cells from s.gs.
        s.gs = f.add_gridspec(rows, cols);
        // The same name is passed for every cell and addaxs makes it unique, so in an empty store
        // cell k becomes "ax" plus k. Cells run row by row: in a 2 x 2 grid ax0 and ax2 form the
        // first column.
        for (int k = 0; k < rows * cols; ++k)
            s.addaxs(f.add_subplot(s.gs->flat(k)), "ax0");
    }
};

} // namespace

// One Axes object is registered three times on purpose: uniqueness is a matter of the name, not of
// the pointer. The name must come out the same in the axes, artist and settings registries, since
// the others are looked up by it.
TEST_F(StoreFixture, axesNamesAreMadeUniqueInEveryRegistry)
{
    plot::Axes *a = figure.add_subplot();
    EXPECT_EQ(store.addaxs(a, "ax0"), "ax0");
    EXPECT_EQ(store.addaxs(a, "ax0", "3d"), "ax1");
    EXPECT_EQ(store.addaxs(a, "ax0"), "ax2");
    EXPECT_EQ(store.axs.keys(), (std::vector<std::string>{"ax0", "ax1", "ax2"}));
    EXPECT_EQ(store.figureArtists().keys(), store.axs.keys());
    EXPECT_EQ(store.parm.at("axesparm").dict().keys(), store.axs.keys());
    // A newly registered axes has a none entry in the settings until something is stored for it.
    // Other code has to allow for none here, as updateaxlim does.
    EXPECT_TRUE(store.parm.at("axesparm").dict().at("ax2").isNone());
    EXPECT_EQ(store.axs.at("ax0").axtype, "default");
    EXPECT_EQ(store.axs.at("ax1").axtype, "3d");
    // Registering axes asks for no redraw, unlike addartist.
    EXPECT_EQ(draws, 0);
}

// A twin's name is built from the base name, "_twin" and the letter of the shared axis. It also
// inherits the base's grid cell, here (0, 0), so it needs no cell of its own.
TEST_F(StoreFixture, twinsTakeBaseCellAndName)
{
    store.addaxs(figure.add_subplot(), "ax0", {}, Value::tuple({0, 0}));
    EXPECT_EQ(store.add_twinax("ax0", "x"), std::make_pair(true, std::string("ax0_twinx")));
    EXPECT_EQ(store.add_twinax("ax0", "y"), std::make_pair(true, std::string("ax0_twiny")));
    const FigAxes &tx = store.axs.at("ax0_twinx");
    EXPECT_EQ(tx.twinedax, std::make_pair(std::string("ax0"), std::string("x")));
    EXPECT_EQ(tx.gsindexing, Value::tuple({0, 0}));
    EXPECT_EQ(tx.ax->sharedX(), store.axs.at("ax0").ax);
    EXPECT_EQ(store.axs.at("ax0_twiny").ax->sharedY(), store.axs.at("ax0").ax);
    EXPECT_EQ(store.axcount(), 3u);
    EXPECT_THROW(store.add_twinax("nope", "x"), std::out_of_range);

    // Deleting the base leaves its twins; a lone axes cannot be deleted.
    store.deleteaxes("ax0");
    // The deletion has to clear twinedax in both twins as well, or they would go on naming a base
    // that is no longer registered.
    EXPECT_EQ(store.axs.keys(), (std::vector<std::string>{"ax0_twinx", "ax0_twiny"}));
    EXPECT_FALSE(store.axs.at("ax0_twinx").twinedax);
    EXPECT_FALSE(store.axs.at("ax0_twiny").twinedax);
    EXPECT_FALSE(store.parm.at("axesparm").dict().contains("ax0"));
    store.deleteaxes("ax0_twiny");
    try {
        store.deleteaxes("ax0_twinx");
        // Reached when nothing was thrown; it records a failure and leaves the test body.
        FAIL();
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "Only one ax exists, you could delete this figure directly!");
    }
    EXPECT_EQ(store.axcount(), 1u);
}

// Each axes knows the name it was registered under and whose x or y axis it shares: a
// twin its base along its letter, a shared axes its live partner, any other none.
TEST_F(StoreFixture, axesKnowTheirNameAndSharingPartners)
{
    EXPECT_TRUE(store.parent.isNull()); // no window set itself as the owner
    plot::Axes *a = figure.add_subplot(2, 1, 1);
    plot::Axes *b = figure.add_subplot(2, 1, 2);
    store.addaxs(a, "ax0");
    EXPECT_EQ(store.addaxs(b, "ax0"), "ax1");
    store.add_twinax("ax0", "x");
    store.add_twinax("ax0", "y");
    for (const auto &[name, entry] : store.axs)
        EXPECT_EQ(entry.obname, name);
    // Checked before sharex so that the later result for ax1 is known to come from that call.
    EXPECT_EQ(store.xshare("ax1"), std::nullopt);
    EXPECT_EQ(store.yshare("ax1"), std::nullopt);
    // Sharing is set up directly on the plot axes without telling the store, so xshare has to ask
    // the live axes for its partner and turn that pointer back into a registered name.
    b->sharex(a);
    // Sharing is reported from the dependent side: ax1 and ax0_twinx name ax0 as their x partner,
    // while ax0 itself reports none.
    const struct {
        const char *axes;
        std::optional<std::string> x, y;
    } cases[] = {
        {"ax0", std::nullopt, std::nullopt},
        {"ax1", "ax0", std::nullopt},
        {"ax0_twinx", "ax0", std::nullopt},
        {"ax0_twiny", std::nullopt, "ax0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.axes);
        EXPECT_EQ(store.xshare(c.axes), c.x);
        EXPECT_EQ(store.yshare(c.axes), c.y);
    }
    EXPECT_THROW(store.xshare("nope"), std::out_of_range);
}

// Artist names are unique within one axes, not across the figure, and each addartist call asks for
// one redraw.
TEST_F(StoreFixture, artistNamesRegistryAndRemoval)
{
    store.addaxs(figure.add_subplot(), "ax0");
    store.addaxs(figure.add_subplot(), "ax1");
    std::vector<std::shared_ptr<FakeArtist>> lines;
    // A taken name that ends in a number gets another number instead of an extra suffix: "line0"
    // three times gives line0, line1, line2. A name without a number has one appended, so the
    // second "hist" below becomes "hist0".
    for (int i = 0; i < 3; ++i) {
        lines.push_back(std::make_shared<FakeArtist>("Line2d"));
        lines.back()->name = "line0";
        EXPECT_EQ(store.addartist("ax0", "line0", lines.back()), "line" + std::to_string(i));
    }
    EXPECT_EQ(lines[0]->name, "line0");
    // The unique name is written back into the artist, whose own name was "line0" before the call.
    EXPECT_EQ(lines[2]->name, "line2");
    auto other = std::make_shared<FakeArtist>("Line2d");
    EXPECT_EQ(store.addartist("ax1", "line0", other), "line0");
    auto hist = std::make_shared<FakeArtist>("histpatch");
    store.addartist("ax1", "hist", hist);
    EXPECT_EQ(store.addartist("ax1", "hist", std::make_shared<FakeArtist>("histpatch")), "hist0");
    // Three lines in ax0, one line in ax1 and two histograms make six redraws; the two addaxs
    // calls add none.
    EXPECT_EQ(draws, 6);

    // The artist passed in counts as one of its own kind, hence 3. When the axes has no artist of
    // that type, the result is an empty optional and not an empty collection.
    EXPECT_EQ(store.get_sameartist("ax0", *lines[0])->size(), 3u);
    EXPECT_FALSE(store.get_sameartist("ax0", *hist).has_value());
    EXPECT_EQ(store.get_artisttype("ax1"), (std::set<std::string>{"Line2d", "histpatch"}));
    EXPECT_EQ(store.getartist("ax0", "line1"), lines[1]);
    EXPECT_THROW(store.getartist("ax0", "line9"), std::out_of_range);
    EXPECT_THROW(store.addartist("ax9", "x", other), std::out_of_range);

    store.deleteartist("ax0", "line1");
    EXPECT_EQ(lines[1]->removed, 1);
    // The remaining artists keep their names; the gap left by line1 is not closed.
    EXPECT_EQ(store.ax_artistlist("ax0"), (std::vector<std::string>{"line0", "line2"}));
    // A wrapper that cannot leave the plot stays registered.
    store.addartist("ax0", "stuck", std::make_shared<FakeArtist>("Line2d", true));
    // The exception from remove() reaches the caller, and the entry survives because it is dropped
    // only after the removal has succeeded.
    EXPECT_THROW(store.deleteartist("ax0", "stuck"), std::runtime_error);
    EXPECT_TRUE(store.figureArtists().at("ax0").contains("stuck"));
}

// A limit refresh updates parts that are already in the stored entry and creates none, so a none
// entry stays none and an absent axis part stays absent.
TEST_F(StoreFixture, limitsRefreshOnlyReadParts)
{
    plot::Axes *a = figure.add_subplot();
    store.addaxs(a, "ax0");
    a->set_xlim(1.0, 2.0);
    a->set_ylim(3.0, 4.0);
    store.updateaxlim("ax0"); // entry none: nothing happens
    EXPECT_TRUE(store.parm.at("axesparm").dict().at("ax0").isNone());
    // The stored xlim of 0 differs from the live (1.0, 2.0), so the check below shows that it was
    // overwritten. The y part is left out although the live y limits are 3 to 4.
    store.addaxparm("ax0", ValueDict{{"type", "default"}, {"xaxisparm", ValueDict{{"xlim", 0}}}});
    store.updateallaxlim();
    const ValueDict &entry = store.parm.at("axesparm").dict().at("ax0").dict();
    EXPECT_EQ(entry.at("xaxisparm").dict().at("xlim"), Value::tuple({1.0, 2.0}));
    EXPECT_FALSE(entry.contains("yaxisparm"));
}

// Pins combainaxeslim as a call with no effect on the limits, the stored settings or the redraw
// count. It is static, so it has no store to update.
TEST_F(StoreFixture, combainaxeslimLeavesLimitsAndSettingsAlone)
{
    plot::Axes *a = figure.add_subplot();
    plot::Axes *b = figure.add_subplot();
    store.addaxs(a, "ax0");
    store.addaxs(b, "ax1");
    a->set_xlim(1.0, 2.0);
    b->set_ylim(-5.0, 7.0);
    const Value before = store.parm;
    Figurestore::combainaxeslim(*a, *b);
    EXPECT_EQ(a->get_xlim(), std::make_pair(1.0, 2.0));
    EXPECT_EQ(b->get_ylim(), std::make_pair(-5.0, 7.0));
    EXPECT_EQ(store.parm, before);
    EXPECT_EQ(draws, 0);
}

// A grid means more than one cell: a 1 x 1 grid spec answers false just like no grid spec. Asking
// for the dimensions with no grid spec at all is an error and not (0, 0).
TEST_F(StoreFixture, gridQueriesAndClear)
{
    EXPECT_FALSE(store.isgrid());
    EXPECT_THROW(store.axgs(), std::logic_error);
    store.gs = figure.add_gridspec(1, 1);
    EXPECT_FALSE(store.isgrid());
    store.gs = figure.add_gridspec(2, 3);
    EXPECT_TRUE(store.isgrid());
    EXPECT_EQ(store.axgs(), std::make_pair(2, 3));

    store.addaxs(figure.add_subplot(), "ax0");
    // Fills the figprops section, so that clear() has stored settings to empty.
    store.getfigureparm();
    store.clear();
    EXPECT_EQ(store.axcount(), 0u);
    EXPECT_FALSE(store.gs);
    // clear() keeps the four top-level sections, in this order, and empties their contents, so
    // later lookups such as parm.at("axesparm") still succeed.
    EXPECT_EQ(store.parm.keys(),
              (std::vector<std::string>{"figprops", "axesparm", "artristparm", "initdrawparm"}));
    for (const auto &[k, v] : store.parm)
        EXPECT_TRUE(v.dict().empty()) << k;
    EXPECT_EQ(store.axAdditional, (ValueDict{{"frameon", true}}));
}

// Without a grid of several cells the canvas settings carry neither ratios nor super texts, even
// when the figure has a super title.
TEST_F(StoreFixture, singleAxesFigpropsHaveNoGridKeys)
{
    store.addaxs(figure.add_subplot(), "ax0");
    figure.suptitle("ignored for one cell");
    const ValueDict props = store.getfigureparm();
    EXPECT_EQ(props.keys(),
              (std::vector<std::string>{"figsize", "facecolor", "autolayout", "top", "bottom",
                                        "left", "right", "hspace", "wspace"}));
    EXPECT_EQ(props.at("facecolor"), Value("#ffffffff"));
    EXPECT_EQ(props.at("autolayout"), Value(true));
    // getfigureparm also stores what it returns, so a plain read changes store.parm. Several tests
    // call it just for that.
    EXPECT_EQ(store.parm.at("figprops").dict(), props);
}

// Read from one figure, apply to a fresh one with the same grid, read again: the same
// dictionary, key order and value types included (1 is not 1.0, a tuple is not a list).
TEST_F(StoreFixture, figpropsRoundTripIsTypeStrict)
{
    grid(store, figure, 1, 2);
    figure.suptitle("Events");
    figure.set_facecolor(plot::toRgba("#336699cc"));
    figure.set_size_inches(8, 3);
    ValueDict props = store.getfigureparm();
    EXPECT_TRUE(props.contains("suptitle"));
    EXPECT_FALSE(props.contains("supylabel"));
    // One ratio per column, so two columns give two values.
    EXPECT_EQ(props.at("width_ratios"), Value::list({1.0, 1.0}));
    props.set("width_ratios", Value::list({2.0, 1.0}));
    props.set("autolayout", false);
    props.set("left", 0.2);

    plot::Figure fresh;
    std::pair<int, int> freshCanvas;
    // The second store gets an empty redraw callback, and setFigprops below has to cope with that.
    Figurestore copy(&fresh, {}, [&](int w, int h) { freshCanvas = {w, h}; });
    grid(copy, fresh, 1, 2);
    // Taken with equal columns. Ratios of 2 to 1 later give the first column about two thirds of
    // the width instead of half, which outweighs the larger left margin.
    const double leftWidth = copy.axs.at("ax0").ax->get_position(true).width();
    copy.setFigprops(props);
    EXPECT_EQ(fresh.subplotpars().left, 0.2);
    // Margins applied by hand read back as such.
    const ValueDict again = copy.getfigureparm();
    EXPECT_EQ(again, props);
    EXPECT_EQ(Value(again).repr(), Value(props).repr());
    // 8 x 3 inches at 100 pixels per inch.
    EXPECT_EQ(freshCanvas, std::make_pair(800, 300));
    EXPECT_GT(copy.axs.at("ax0").ax->get_position(true).width(), leftWidth);
}

// "alignedx"/"alignedy" true line the labels of a grid row (column) up; false and absent leave
// them where each axes' own tick labels put them.
TEST_F(StoreFixture, labelAlignmentFollowsTheFlags)
{
    grid(store, figure, 2, 2);
    const plot::Axes *narrow = store.axs.at("ax0").ax, *wide = store.axs.at("ax2").ax;
    // Tick labels up to 250000 are wider than those of ax0, which pushes the y label of ax2
    // further out. That gives the first column something to align.
    store.axs.at("ax2").ax->set_ylim(0, 250000);
    // With no x tick labels, the x label of ax1 sits closer to its axes than that of ax0 in the
    // same row.
    store.axs.at("ax1").ax->xaxis.majorFormatter = std::make_unique<plot::NullFormatter>();
    const plot::Axes *bare = store.axs.at("ax1").ax, *beside = store.axs.at("ax0").ax;
    for (const auto &ax : figure.get_axes()) {
        ax->set_xlabel("x");
        ax->set_ylabel("y");
    }
    ValueDict props = store.getfigureparm();
    const double narrowReach = narrow->labelReach(false);
    // Guards the setup: if both labels already reached equally far, the alignment checks below
    // would pass without any alignment.
    ASSERT_LT(narrowReach, wide->labelReach(false));
    // The none value stands for a dictionary without the two keys, and false sets them explicitly;
    // both must leave the labels where they were.
    for (const Value &flag : {Value(), Value(false)}) {
        ValueDict p = props;
        if (!flag.isNone()) {
            p.set("alignedx", flag);
            p.set("alignedy", flag);
        }
        store.setFigprops(p);
        EXPECT_EQ(narrow->labelReach(false), narrowReach) << flag.repr();
        EXPECT_LT(bare->labelReach(true), beside->labelReach(true)) << flag.repr();
    }
    props.set("alignedy", true);
    store.setFigprops(props);
    // The first column lines up; the top row's x labels do not.
    EXPECT_EQ(narrow->labelReach(false), wide->labelReach(false));
    EXPECT_LT(bare->labelReach(true), beside->labelReach(true));
    props.set("alignedx", true);
    store.setFigprops(props);
    EXPECT_EQ(bare->labelReach(true), beside->labelReach(true));
}

TEST_F(StoreFixture, setFigpropsAppliesSizeMergesAndFailsOnMissingKeys)
{
    grid(store, figure, 1, 2);
    ValueDict props = store.getfigureparm();
    // figsize is in centimetres while the figure works in inches: 25.4 / 2.54 = 10 and 12.7 / 2.54
    // = 5, so the canvas becomes 1000 x 500 pixels.
    props.set("figsize", Value::tuple({25.4, 12.7}));
    props.set("alignedx", true);
    store.setFigprops(props);
    EXPECT_EQ(figure.get_size_inches(), std::make_pair(10.0, 5.0));
    EXPECT_EQ(canvas, std::make_pair(1000, 500));
    EXPECT_EQ(draws, 1);

    // Merge, not replace: a key the new dictionary lacks keeps its stored value.
    ValueDict less = props;
    less.erase("alignedx");
    store.setFigprops(less);
    EXPECT_EQ(store.parm.at("figprops").dict().at("alignedx"), Value(true));
    // The read builds its result from the figure, which does not report the flag, so a merged key
    // lasts only until the next getfigureparm replaces the stored section.
    EXPECT_FALSE(store.getfigureparm().contains("alignedx"));

    struct Case {
        const char *what;
        std::function<void(ValueDict &)> edit;
    };
    // Each edit breaks one requirement: a size must be present, a grid needs its ratios, there
    // must be one ratio per column, margins are needed once autolayout is off, and a super text
    // needs more than its label.
    const Case cases[] = {
        {"no size", [](ValueDict &d) { d.erase("figsize"); }},
        {"no ratios on a grid", [](ValueDict &d) { d.erase("height_ratios"); }},
        {"ratio count", [](ValueDict &d) { d.set("width_ratios", Value::list({1.0})); }},
        {"margins without autolayout",
         [](ValueDict &d) {
             d.set("autolayout", false);
             d.erase("top");
         }},
        {"bad super title",
         [](ValueDict &d) {
             d.set("suptitle", ValueDict{{"label", "x"}});
         }},
    };
    for (const Case &c : cases) {
        const ValueDict stored = store.getfigureparm();
        ValueDict bad = stored;
        // A valid change travels with each broken value. If the store merged before it had checked
        // everything, this colour would show up in the stored dictionary.
        bad.set("facecolor", "red");
        c.edit(bad);
        const int before = draws;
        EXPECT_ANY_THROW(store.setFigprops(bad)) << c.what;
        EXPECT_EQ(draws, before) << c.what;
        EXPECT_EQ(store.parm.at("figprops").dict(), stored) << c.what;
    }
}

// Validation must finish before the first change to the figure. The live size, colour, ratios,
// super title and margin are compared as well as the stored settings, since either side could be
// left half changed.
TEST_F(StoreFixture, refusedCanvasChangesNothingAndNamesTheKey)
{
    grid(store, figure, 1, 2);
    figure.suptitle("Before");
    const ValueDict stored = store.getfigureparm();
    const auto size = figure.get_size_inches();
    const auto face = figure.get_facecolor();
    const auto ratios = store.gs->widthRatios();
    const double left = figure.subplotpars().left;
    struct Case {
        const char *what;
        const char *key;
        std::function<void(ValueDict &)> edit;
    };
    // The limits themselves are refused: left equal to right at 0.9 fails, and so does a ratio or
    // a side length of exactly 0.
    const Case cases[] = {
        {"width 0", "figsize",
         [](ValueDict &d) {
             d.set("figsize", Value::tuple({0.0, 8.0}));
         }},
        {"height 0", "figsize",
         [](ValueDict &d) {
             d.set("figsize", Value::tuple({8.0, 0.0}));
         }},
        {"left >= right", "left",
         [](ValueDict &d) {
             d.set("left", 0.9);
             d.set("right", 0.9);
         }},
        {"bottom >= top", "bottom", [](ValueDict &d) { d.set("bottom", 0.95); }},
        {"ratio 0", "width_ratios",
         [](ValueDict &d) {
             d.set("width_ratios", Value::list({1.0, 0.0}));
         }},
        {"ratio below 0", "height_ratios",
         [](ValueDict &d) { d.set("height_ratios", Value::list({-1.0})); }},
        {"super-text colour", "supxlabel",
         [](ValueDict &d) {
             // Starts from the complete super title set in the loop below, so the colour is the
             // one thing wrong with this text.
             ValueDict t = d.at("suptitle").dict();
             t.set("color", "not a colour");
             d.set("supxlabel", t);
         }},
    };
    for (const Case &c : cases) {
        ValueDict bad = stored;
        bad.set("facecolor", "#ff0000ff");
        // Turns the automatic layout off so that the margin cases concern values that would be
        // applied.
        bad.set("autolayout", false);
        bad.set("width_ratios", Value::list({1.0, 3.0}));
        bad.set("suptitle", ValueDict{{"label", "After"},
                                      {"font", stored.at("suptitle").dict().at("font")},
                                      {"ha", "center"},
                                      {"va", "top"},
                                      {"pos", Value::tuple({0.5, 0.98})},
                                      {"color", "#000000ff"}});
        c.edit(bad);
        const int before = draws;
        try {
            store.setFigprops(bad);
            // Unlike FAIL(), this does not leave the test, so the state checks below still run for
            // a case that was wrongly accepted.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::invalid_argument &e) {
            // The message must quote the offending key, which tells the caller which setting to
            // correct.
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.key + "\""),
                      std::string::npos)
                << c.what << ": " << e.what();
        }
        EXPECT_EQ(draws, before) << c.what;
        EXPECT_EQ(figure.get_size_inches(), size) << c.what;
        EXPECT_EQ(figure.get_facecolor(), face) << c.what;
        EXPECT_EQ(store.gs->widthRatios(), ratios) << c.what;
        EXPECT_EQ(figure.get_suptitle(), "Before") << c.what;
        EXPECT_EQ(figure.subplotpars().left, left) << c.what;
        EXPECT_EQ(store.parm.at("figprops").dict(), stored) << c.what;
    }
}

// Covers what get_axparm returns and how axsetter applies it: the new dictionary is compared with
// the stored entry part by part, and equal parts are not touched on the plot.
TEST_F(StoreFixture, axesSettingsFollowTwinsAndApplyOnlyChanges)
{
    plot::Axes *base = figure.add_subplot();
    base->plot({0, 1}, {0, 1});
    store.addaxs(base, "ax0");
    store.add_twinax("ax0", "x");
    store.axs.at("ax0_twinx").ax->plot({0, 1}, {5, 6});
    // With the flag set, an x twin returns just what is its own: the x axis belongs to the base,
    // so the type and the y part remain.
    EXPECT_EQ(store.get_axparm("ax0_twinx", true).keys(),
              (std::vector<std::string>{"type", "yaxisparm"}));
    EXPECT_EQ(store.get_axparm("ax0_twinx").keys(),
              (std::vector<std::string>{"type", "faceparm", "xaxisparm", "yaxisparm"}));
    EXPECT_EQ(store.get_axparm("ax0", false, false, false, false).keys(),
              (std::vector<std::string>{"type"}));

    // Reopening: no stored entry, so every present part is applied.
    ValueDict stored = store.get_axparm("ax0");
    stored.at("faceparm").dict().set("title", "reopened");
    plot::Figure fresh;
    int freshDraws = 0;
    Figurestore copy(&fresh, [&] { ++freshDraws; });
    copy.addaxs(fresh.add_subplot(), "ax0");
    copy.axs.at("ax0").ax->plot({0, 1}, {0, 1});
    copy.axsetter(stored, "ax0");
    EXPECT_EQ(copy.axs.at("ax0").ax->get_title(), "reopened");
    EXPECT_EQ(copy.get_axparm("ax0"), stored);
    EXPECT_EQ(freshDraws, 1);

    // An edit applies only the changed part: the title changed on the plot behind the
    // store's back stays, because the face part is equal to the stored one.
    copy.axs.at("ax0").ax->set_title("by hand");
    // The deep copy keeps the nested edit out of the stored entry. If both changed together,
    // axsetter would find no difference and apply nothing.
    ValueDict edited = copy.parm.at("axesparm").dict().at("ax0").deepCopy().dict();
    edited.at("xaxisparm").dict().set("xlabel", "edited");
    copy.axsetter(edited, "ax0");
    EXPECT_EQ(copy.axs.at("ax0").ax->get_title(), "by hand");
    EXPECT_EQ(copy.axs.at("ax0").ax->get_xlabel(), "edited");
    EXPECT_EQ(copy.parm.at("axesparm").dict().at("ax0").dict(), edited);

    // A part the old entry lacks ends the call: nothing is stored, no redraw.
    copy.addaxparm("ax0", ValueDict{{"type", "default"}});
    EXPECT_THROW(copy.axsetter(edited, "ax0"), std::out_of_range);
    EXPECT_EQ(copy.parm.at("axesparm").dict().at("ax0").dict().size(), 1u);
    // One redraw for the reopening and one for the edit; neither addaxparm nor the refused call
    // adds any.
    EXPECT_EQ(freshDraws, 2);
}

// Artists are paired by position within their axes, not by name, and a pair is pasted only when
// the types match. Here "line" receives the settings of "a", while the scatter meets the line "b"
// and is skipped.
TEST_F(StoreFixture, pastingPairsArtistsAxesAndCanvas)
{
    grid(store, figure, 1, 2);
    for (const std::string ax : {"ax0", "ax1"})
        store.axs.at(ax).ax->plot({0, 1}, {0, 1});
    auto line = std::make_shared<FakeArtist>("Line2d");
    auto scatter = std::make_shared<FakeArtist>("scatter");
    store.addartist("ax0", "line", line);
    store.addartist("ax0", "points", scatter);
    store.getfigureparm();
    store.updateallaxlim();

    plot::Figure srcFig;
    Figurestore source(&srcFig);
    grid(source, srcFig, 1, 2);
    for (const std::string ax : {"ax0", "ax1"})
        source.axs.at(ax).ax->plot({0, 1}, {0, 1});
    auto l0 = std::make_shared<FakeArtist>("Line2d"), l1 = std::make_shared<FakeArtist>("Line2d");
    l0->setPlotparm(Value(ValueDict{{"color", "red"}}));
    l1->setPlotparm(Value(ValueDict{{"color", "blue"}}));
    source.addartist("ax0", "a", l0);
    source.addartist("ax0", "b", l1);
    source.axs.at("ax1").ax->set_title("from source");
    // The returned dictionaries are dropped: these calls are made for the settings they leave in
    // the source store.
    source.get_axparm("ax0");
    source.get_axparm("ax1");
    srcFig.set_size_inches(10, 4);
    source.getfigureparm();

    // The target's ax1 entry as a read of a shared axis leaves it: without its y part.
    ValueDict partial = store.get_axparm("ax1");
    // Pasting must still deliver the source's y part, although axsetter throws when the stored
    // entry lacks a part that the new one has.
    partial.erase("yaxisparm");
    store.addaxparm("ax1", partial);
    source.axs.at("ax1").ax->set_ylabel("y from source");
    // Read again because the y label was set after the previous read.
    source.get_axparm("ax1");

    store.pasteallparm(source);
    EXPECT_EQ(store.axs.at("ax1").ax->get_ylabel(), "y from source");
    EXPECT_EQ(line->plotparm(), Value(ValueDict{{"color", "red"}}));
    EXPECT_TRUE(scatter->plotparm().isNone()); // paired with a line: skipped
    EXPECT_EQ(store.axs.at("ax1").ax->get_title(), "from source");
    EXPECT_EQ(figure.get_size_inches(), std::make_pair(10.0, 4.0));

    // Different axes counts: nothing at all.
    plot::Figure one;
    Figurestore single(&one);
    single.addaxs(one.add_subplot(), "ax0");
    single.pasteallparm(source);
    // Still empty because this store's canvas settings were never read, so anything in here would
    // have come from the paste.
    EXPECT_TRUE(single.parm.at("figprops").dict().empty());

    // Canvas only, between a 1 x 2 and a 2 x 1 grid: size, colour and margins, no ratios.
    plot::Figure tall;
    Figurestore column(&tall);
    grid(column, tall, 2, 1);
    const ValueDict before = column.getfigureparm();
    ValueDict src = source.parm.at("figprops").dict();
    src.set("facecolor", "#00ff00ff");
    // Two width ratios cannot fit the single column of the target, so ratios have to be left out
    // when the grids differ.
    src.set("width_ratios", Value::list({3.0, 1.0}));
    src.set("left", 0.3);
    // Written to the stored settings and not to the source figure, which shows that the paste
    // takes its values from the store.
    source.parm.set("figprops", src);
    column.pastecanvasparm(source);
    const ValueDict &after = column.parm.at("figprops").dict();
    EXPECT_EQ(tall.get_size_inches(), std::make_pair(10.0, 4.0));
    EXPECT_EQ(tall.subplotpars().left, 0.3);
    EXPECT_EQ(after.at("facecolor"), Value("#00ff00ff"));
    EXPECT_EQ(after.at("width_ratios"), before.at("width_ratios"));
    // A fresh read comes from the figure, so this shows that the colour reached the canvas and not
    // just the dictionary.
    EXPECT_EQ(column.getfigureparm().at("facecolor"), Value("#00ff00ff"));
}

// Figure Options reach only what changed; a dictionary naming an artist the figure no longer
// has is refused whole, before anything changes.
TEST_F(StoreFixture, figureOptionsApplyChangesOnlyAndRefuseGoneArtistsWhole)
{
    store.addaxs(figure.add_subplot(), "ax0");
    auto fake = std::make_shared<FakeArtist>("Line2d");
    store.addartist("ax0", "l0", fake);
    fake->setPlotparm(Value(ValueDict{{"c", 1}}));
    store.getfigureparm();
    // Canvas and axes settings are passed as unchanged deep copies, so any effect must come from
    // the artist records.
    const auto options = [&](ValueDict artists) {
        return ValueDict{{"figprops", store.parm.at("figprops").deepCopy()},
                         {"axesparm", store.parm.at("axesparm").deepCopy()},
                         {"artristparm", Value(std::move(artists))}};
    };
    // A record names its axes and carries the new settings; its key joins axes and artist name, as
    // in "ax0_l0".
    const auto record = [](int c) {
        return Value(ValueDict{{"axname", "ax0"}, {"parm", Value(ValueDict{{"c", c}})}});
    };
    const int before = draws;
    // The record for l0 is valid and differs from the current value. That c stays 1 shows that all
    // artists are looked up before any settings are applied.
    EXPECT_THROW(store.applyFigureOptions(options({{"ax0_l0", record(2)}, {"ax0_l9", record(3)}})),
                 std::invalid_argument);
    EXPECT_EQ(fake->plotparm().dict().at("c"), Value(1));
    EXPECT_EQ(draws, before);

    store.applyFigureOptions(options({{"ax0_l0", record(2)}}));
    EXPECT_EQ(fake->plotparm().dict().at("c"), Value(2));
    EXPECT_EQ(draws, before + 1);
}

TEST_F(StoreFixture, layoutSetterArtistViewAndArtistSettings)
{
    store.addaxs(figure.add_subplot(), "ax0");
    // Margins are applied as given and hold; the layout reads back as set.
    ValueDict margins{{"autolayout", false}, {"top", 0.9},    {"bottom", 0.2}, {"left", 0.15},
                      {"right", 0.8},        {"hspace", 0.3}, {"wspace", 0.25}};
    store.setSubplotsparm(margins);
    EXPECT_EQ(Value(store.subplotsparm()).repr(), Value(margins).repr());
    EXPECT_EQ(figure.get_layout_engine(), "none");
    EXPECT_EQ(draws, 1);
    // Refused margins change nothing and name the key.
    for (const auto &[key, bad] : std::vector<std::pair<std::string, Value>>{
             {"left", Value(0.9)}, {"top", Value("high")}, {"hspace", Value()}}) {
        ValueDict wrong = margins;
        wrong.set(key, bad);
        try {
            store.setSubplotsparm(wrong);
            ADD_FAILURE() << key;
        } catch (const std::invalid_argument &e) {
            EXPECT_NE(std::string(e.what()).find("\"" + key + "\""), std::string::npos) << e.what();
        }
    }
    ValueDict missing = margins;
    missing.erase("wspace");
    EXPECT_THROW(store.setSubplotsparm(missing), std::invalid_argument);
    EXPECT_EQ(Value(store.subplotsparm()).repr(), Value(margins).repr());
    EXPECT_EQ(draws, 1);
    // The automatic layout again: the margins given are ignored.
    store.setSubplotsparm(ValueDict{{"autolayout", true}});
    EXPECT_TRUE(store.subplotsparm().at("autolayout").toBool());
    EXPECT_EQ(draws, 2);

    // A wrapper that reads its settings from its drawing.
    struct ReadingArtist : FakeArtist {
        ReadingArtist() : FakeArtist("Line2d") {}
        Value parmgetter() override { return ValueDict{{"linewidth", 2.5}}; }
    };
    auto line = std::make_shared<ReadingArtist>();
    store.addartist("ax0", "line0", line);
    // Comparing addresses shows that both accessors return the same registry and not a copy.
    EXPECT_EQ(&store.artrists(), &store.figureArtists());
    EXPECT_EQ(store.artrists().at("ax0").at("line0"), line);
    EXPECT_EQ(store.getartristparm("Line2d", *line), Value(ValueDict{{"linewidth", 2.5}}));
    // The type passed in must match the artist's own type, or the request is refused.
    EXPECT_THROW(store.getartristparm("histpatch", *line), std::invalid_argument);
}

// Margins set by hand, then the automatic layout again: the margins a fresh figure's layout
// gives, not a layout measured in the hand-set cells (an aspect box fills those differently).
TEST_F(StoreFixture, automaticLayoutAfterSetMarginsIsTheFreshFigures)
{
    // Both figures come from the same steps, so any difference in margins must come from the
    // layout history. Limits of 10 by 4 with aspect 1 make the axes box fill only part of its
    // cell.
    const auto build = [](plot::Figure &f) {
        plot::Axes *ax = f.add_subplot();
        ax->set_xlim(0, 10);
        ax->set_ylim(0, 4);
        ax->set_ylabel("current (pA)");
        ax->set_aspect(1.0);
        f.set_layout_engine("tight");
        return ax;
    };
    // The order is left, bottom, right, top, wspace, hspace, which differs from the order of the
    // dictionaries below; the literal list in the later check follows this one.
    const auto margins = [](const plot::Figure &f) {
        const plot::SubplotParams &p = f.subplotpars();
        return std::vector<double>{p.left, p.bottom, p.right, p.top, p.wspace, p.hspace};
    };
    plot::Figure fresh;
    build(fresh);
    fresh.execute_layout();
    store.addaxs(build(figure), "ax0");
    figure.execute_layout();
    // An assertion, because the later comparisons mean nothing unless both figures start from
    // equal margins.
    ASSERT_EQ(margins(figure), margins(fresh));

    ValueDict set{{"autolayout", false}, {"top", 0.8},    {"bottom", 0.35}, {"left", 0.3},
                  {"right", 0.7},        {"hspace", 0.2}, {"wspace", 0.2}};
    store.setSubplotsparm(set);
    store.setSubplotsparm(ValueDict{{"autolayout", true}});
    EXPECT_EQ(margins(figure), margins(fresh));
    // The same through the canvas settings, and the draw after it keeps them.
    ValueDict props = store.getfigureparm();
    props.update(set);
    store.setFigprops(props);
    EXPECT_EQ(margins(figure), (std::vector<double>{0.3, 0.35, 0.7, 0.8, 0.2, 0.2}));
    // props still holds the hand-set margins, and the automatic layout has to win over them.
    props.set("autolayout", true);
    store.setFigprops(props);
    EXPECT_EQ(margins(figure), margins(fresh));
    // Running the layout once more must not shift the margins, so the result has to be stable and
    // not drift from draw to draw.
    figure.execute_layout();
    EXPECT_EQ(margins(figure), margins(fresh));
}
