/*
 * Checks the registry that links each artist type name to its wrapper class and factory, and the
 * create functions that draw a wrapper in one call. The first tests look records up by position
 * and by name, and swap factories out and back in. The later ones run a table of create calls
 * against fresh axes, with a scripted asker in place of the user, and compare the result with the
 * kind, name and questions each row expects. The registry is shared by the whole process, so a
 * test that replaces a factory has to put the old one back before it ends.
 */
#include "apps/visualization/orvfig/artistrecords.h"

#include "apps/visualization/orvfig/artist/orvbarpatch.h"
#include "apps/visualization/orvfig/artist/orvbox.h"
#include "apps/visualization/orvfig/artist/orvcolormesh.h"
#include "apps/visualization/orvfig/artist/orvcontourfill.h"
#include "apps/visualization/orvfig/artist/orvellipse.h"
#include "apps/visualization/orvfig/artist/orvevplot.h"
#include "apps/visualization/orvfig/artist/orvframedhist.h"
#include "apps/visualization/orvfig/artist/orvheatmap.h"
#include "apps/visualization/orvfig/artist/orvhist2d.h"
#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/artist/orvimshow.h"
#include "apps/visualization/orvfig/artist/orvkdepolygon.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvlinewithfill.h"
#include "apps/visualization/orvfig/artist/orvpie.h"
#include "apps/visualization/orvfig/artist/orvscatter.h"
#include "apps/visualization/orvfig/artist/orvscatterkde.h"
#include "apps/visualization/orvfig/artist/orvstackpg.h"
#include "apps/visualization/orvfig/artist/orvstem.h"
#include "apps/visualization/orvfig/artist/orvviolin.h"
#include "apps/visualization/orvfig/artist3d/orvline3d.h"
#include "apps/visualization/orvfig/artist3d/orvscatter3d.h"
#include "apps/visualization/orvfig/artist3d/orvsurface.h"
#include "apps/visualization/orvfig/artist3d/orvwireframe.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "lib/frame/frame.h"
#include "lib/plot/figure.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace orvane;
using namespace orvane::visualization;

TEST(Artistrecords, holdsTheTwentyNineKindsExactly)
{
    const auto &kinds = Artistobj::obj();
    // Fatal, because the table loop below indexes the records up to 29 and would run past the end
    // of a shorter list.
    ASSERT_EQ(kinds.size(), 29u);
    // Sets drop duplicates, so a size of 29 at the end means that no type name and no class name
    // occurs twice.
    std::set<std::string> keys, classes;
    for (const ArtistKind &k : kinds) {
        keys.insert(k.artisttype);
        classes.insert(k.className);
        // The addresses are compared: a lookup returns the record held in the list, not a copy of
        // it.
        EXPECT_EQ(&Artistobj::get(k.artisttype), &k);
    }
    EXPECT_EQ(keys.size(), 29u);
    EXPECT_EQ(classes.size(), 29u);

    // The kind table: each wrapper file registers its own row, and together they keep this
    // order and these names.
    const std::pair<const char *, const char *> table[] = {
        {"barpatchsets", "OrvBarpatch"},
        {"box", "OrvBoxPatch"},
        {"QuadContourSetfill", "OrvContourfill"},
        {"QuadContourSet", "OrvContour"},
        {"ellipse", "OrvEllipse"},
        {"ev", "OrvEvent"},
        {"histmesh", "OrvFrmeHist"},
        {"heatmesh", "OrvHeatmap"},
        {"Hist2d", "OrvHist2d"},
        {"Line2d", "OrvLine2d"},
        {"histpatch", "OrvHistPatch"},
        {"quadmesh", "OrvImshow"},
        {"kdePolygon", "OrvKDEPolygons"},
        {"Line2d_fill", "OrvLine2dfill"},
        {"colormesh", "OrvColormesh"},
        {"pie", "OrvPie"},
        {"scatterkde2", "OrvScatterKDE"},
        {"scatter", "OrvScatter"},
        {"stackpolygon", "OrvStackPg"},
        {"stem", "OrvStem"},
        {"violin", "OrvViolin"},
        {"InfLine", "OrvInfLine"},
        {"InfSpan", "OrvInfSpan"},
        {"FigText", "OrvFigText"},
        {"TextNote", "OrvTextNote"},
        {"scatter3d", "OrvScatter3d"},
        {"line3d", "OrvLine3d"},
        {"surface3d", "OrvSurface"},
        {"wireframe3d", "Orvwireframe"},
    };
    // Walks both lists in step, so a record in the wrong place fails even when its name and class
    // are right.
    for (size_t i = 0; i < std::size(table); ++i) {
        EXPECT_EQ(kinds[i].artisttype, table[i].first) << i;
        EXPECT_EQ(kinds[i].className, table[i].second) << i;
        // The record's factory makes a wrapper of its own kind.
        EXPECT_EQ(kinds[i].create()->artisttype(), table[i].first);
    }
    // Only the reference marks borrow a panel: the line's and the polygon's.
    for (const ArtistKind &k : kinds) {
        // The panel kind need not be a registered type: "Line2d" is one, "polygon" is not. A new
        // kind that borrows a panel needs a branch here.
        const std::string expected = k.artisttype == "InfLine"   ? "Line2d"
                                     : k.artisttype == "InfSpan" ? "polygon"
                                                                 : k.artisttype;
        EXPECT_EQ(k.panelKind(), expected) << k.artisttype;
    }

    // These pairs are in the table above too, but here they are reached through the lookup by name
    // instead of by position.
    const std::pair<const char *, const char *> easilyConfused[] = {
        {"quadmesh", "OrvImshow"},        {"colormesh", "OrvColormesh"},
        {"histmesh", "OrvFrmeHist"},      {"heatmesh", "OrvHeatmap"},
        {"QuadContourSet", "OrvContour"}, {"QuadContourSetfill", "OrvContourfill"},
        {"Line2d", "OrvLine2d"},          {"ev", "OrvEvent"},
    };
    for (const auto &[key, cls] : easilyConfused)
        EXPECT_EQ(Artistobj::get(key).className, cls) << key;
    // Names match exactly, including case: "Line2d" exists, "line2d" and "Line2D" do not.
    // "scatterkde" lacks the final 2 and "barpatch" the ending "sets". An unknown or empty name
    // throws instead of returning some default.
    for (const char *notAKind : {"line2d", "Line2D", "scatterkde", "barpatch", "errorbar", ""})
        EXPECT_THROW(Artistobj::get(notAKind), std::out_of_range) << notAKind;
}

namespace {
// Reports the type name of a registered kind, so a dynamic cast is what tells it from the usual
// wrapper. It draws nothing and so has nothing to remove.
struct Probe : FigArtist {
    std::string artisttype() const override { return "TextNote"; }
    void remove() override {}
};
} // namespace

// Takes factories out of the shared registry and replaces them. Each one is saved first and
// restored before the test ends, as the tests that follow create wrappers through the same
// records.
TEST(Artistrecords, createsOnlyProvidedKinds)
{
    // Every kind comes with its wrapper; one taken out fails naming kind and class.
    for (const ArtistKind &k : Artistobj::obj())
        EXPECT_TRUE(k.factory) << k.artisttype;
    // A copy, not a reference: the next line empties the factory inside the record, and a
    // reference would be emptied with it.
    const auto surface = Artistobj::get("surface3d").factory;
    Artistobj::provide("surface3d", {});
    // Caught by hand because the message matters: it has to give both the type name and the class.
    // The failure macro does not leave the test, so the factory is restored below even if nothing
    // was thrown.
    try {
        Artistobj::get("surface3d").create();
        ADD_FAILURE() << "a kind without its wrapper made one";
    } catch (const std::logic_error &e) {
        EXPECT_NE(std::string(e.what()).find("\"surface3d\" (OrvSurface)"), std::string::npos);
    }
    Artistobj::provide("surface3d", surface);
    // Shows that the restored factory works again.
    EXPECT_EQ(Artistobj::get("surface3d").create()->artisttype(), "surface3d");
    // Built kinds come with their factory; a replacement is put back afterwards.
    EXPECT_EQ(Artistobj::get("TextNote").create()->artisttype(), "TextNote");
    const auto built = Artistobj::get("TextNote").factory;
    Artistobj::provide("TextNote", [] { return std::make_shared<Probe>(); });
    // The type name would be the same with either factory; the cast proves that the replacement
    // was the one called.
    EXPECT_TRUE(std::dynamic_pointer_cast<Probe>(Artistobj::get("TextNote").create()));
    Artistobj::provide("TextNote", built);
    // Providing replaces the factory of a known kind. It cannot add a kind, so an unregistered
    // name is refused.
    EXPECT_THROW(Artistobj::provide("note", {}), std::out_of_range);
}

namespace {

// One row of the table: the create function's name for failure messages, the kind and name
// expected of the result, and the call itself. The kind is the registered type name, which need
// not resemble the name of the function.
struct FactoryCase {
    const char *factory;
    const char *kind;
    const char *name;
    // What the wrapper asks while drawing, in order.
    std::vector<std::string> asks;
    // Gets both the flat and the 3-D axes and uses the one its kind needs, so the loop can treat
    // all rows alike.
    std::function<std::shared_ptr<FigArtist>(plot::Axes *ax, plot::Axes *ax3d)> call;
    // Further checks on what the factory built.
    std::function<void(const std::shared_ptr<FigArtist> &)> check = {};
};

// Five rows in two numeric columns, shared as a constant frame.
std::shared_ptr<const frame::Frame> twoColumns()
{
    return std::make_shared<const frame::Frame>(
        frame::Frame::fromColumns({{Value("a"), frame::Column::float64({1, 2, 2, 3, 5})},
                                   {Value("b"), frame::Column::float64({2, 4, 4, 6, 9})}}));
}

// A complete set of answers to the sheet question, without transposing.
ValueDict meshAnswers()
{
    return ValueDict{{"xlabel", "None"},
                     {"ylabel", "RowIndex"},
                     {"annot", false},
                     {"fmt", ".2g"},
                     {"trs", false}};
}

// Each factory with its required arguments only: the defaults it fills in are its own.
std::vector<FactoryCase> factoryCases()
{
    // These builders make new data on each call, so rows share no data object.
    const auto xy = [] {
        return std::make_shared<XYData>(XYData{{0, 1, 2, 3, 4}, {1, 3, 2, 5, 4}});
    };
    const auto field = [] {
        // Three by three, so nine values have to follow.
        return std::make_shared<const ZData>(ZData{3, 3, {0, 1, 2, 1, 3, 1, 2, 1, 0}});
    };
    const auto sheet = [] {
        return OrvArray::fromMatrix(std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 3);
    };
    const auto xyz = [] {
        return std::make_shared<XYZData>(XYZData{{0, 1, 2, 3}, {1.5, -2, 4, 0}, {10, 20, 15, -5}});
    };
    // "explode" has one entry for each wedge and must match the two labels and values of the pie
    // row below.
    const ValueDict pieOptions{{"explode", Value::list({0, 0})},
                               {"autopct", "%1.1f%%"},
                               {"pctdistance", 0.6},
                               {"labeldistance", 1.1},
                               {"startangle", 90},
                               {"radius", 1},
                               {"shadow", false},
                               {"normalize", true}};
    // The two column names of the frame, used again as the names of the two event series.
    const std::vector<std::string> ab{"a", "b"};
    // The rows capture by value. The table outlives this function, so a capture by reference would
    // leave the calls with dangling builders, options and names.
    return {
        {"createbox",
         "box",
         "box1",
         {"box"},
         [=](plot::Axes *ax, plot::Axes *) { return Artistobj::createbox(twoColumns(), ax, ab); }},
        {"createbarpatch",
         "barpatchsets",
         "barpatch1",
         {},
         [=](plot::Axes *ax, plot::Axes *) {
             // One series of three values under three labels.
             return Artistobj::createbarpatch(std::make_shared<const BarData>(BarData{
                                                  false, {}, {"a", "b", "c"}, {{1, 2, 3}}, {}}),
                                              ax, {"Item"}, {"Count"});
         },
         [](const std::shared_ptr<FigArtist> &w) {
             auto b = std::dynamic_pointer_cast<OrvBarpatch>(w);
             EXPECT_FALSE(b->stacked());
             EXPECT_EQ(b->orientation(), "vertical");
         }},
        {"createcontourfill",
         "QuadContourSetfill",
         "qscf1",
         {},
         [=](plot::Axes *ax, plot::Axes *) { return Artistobj::createcontourfill(field(), ax); }},
        // The filled bands as well, never the contour lines.
        {"createcontour",
         "QuadContourSetfill",
         "qcs1",
         {},
         [=](plot::Axes *ax, plot::Axes *) { return Artistobj::createcontour(field(), ax); }},
        {"createllipse",
         "ellipse",
         "ellipse3",
         {},
         [=](plot::Axes *ax, plot::Axes *) {
             // The name is passed here, so "ellipse3" is the row's own choice and not a default.
             return Artistobj::createllipse(xy(), ax, {"X", "Y"}, {"", ""}, "ellipse3");
         }},
        {"createevent",
         "ev",
         "ev1",
         {"Set Plot orientation|orientation:"},
         [=](plot::Axes *ax, plot::Axes *) {
             // Two event series of different lengths, two and one. No orientation is passed, which
             // is why this row expects a question.
             return Artistobj::createevent(std::make_shared<EventData>(EventData{{{1, 2}, {3}}}),
                                           ax, ab);
         }},
        {"createframedhist",
         "histmesh",
         "qm1",
         {},
         [=](plot::Axes *ax, plot::Axes *) {
             return Artistobj::createframedhist(twoColumns(), ax);
         }},
        {"createheatmap",
         "heatmesh",
         "qm1",
         {},
         [=](plot::Axes *ax, plot::Axes *) {
             // This factory is given a frame of its own that is not constant, copied from the
             // shared one.
             return Artistobj::createheatmap(std::make_shared<frame::Frame>(*twoColumns()), ax);
         }},
        {"createhist2d",
         "Hist2d",
         "histmesh0",
         {},
         [=](plot::Axes *ax, plot::Axes *) {
             // The default name "histmesh0" looks like the kind "histmesh", but the wrapper is a
             // "Hist2d". A kind cannot be read from a name; "qm1" above even serves two kinds.
             return Artistobj::createhist2d(xy(), ax, {"Time", "Current"});
         }},
        {"createline2d",
         "Line2d",
         "line0",
         {},
         [=](plot::Axes *ax, plot::Axes *) {
             return Artistobj::createline2d(xy(), ax, {"X", "Y"}, {"s", "pA"});
         }},
        {"createhistpatch",
         "histpatch",
         "hist0",
         {},
         [=](plot::Axes *ax, plot::Axes *) {
             return Artistobj::createhistpatch(
                 std::make_shared<HistData>(HistData{{1, 2, 2, 3}, {}}), ax, "Dwell", "ms");
         },
         [](const std::shared_ptr<FigArtist> &w) {
             // The orientation was not passed, so the stored settings show the default.
             EXPECT_EQ(w->plotparm().dict().at("orientation"), Value("vertical"));
         }},
        {"createimshow",
         "quadmesh",
         "image1",
         {},
         [=](plot::Axes *ax, plot::Axes *) { return Artistobj::createimshow(field(), ax); }},
        {"createkde",
         "kdePolygon",
         "kde1",
         {},
         [=](plot::Axes *ax, plot::Axes *) {
             return Artistobj::createkde(twoColumns(), ax, ab, {"", ""});
         }},
        {"createerrorband",
         "Line2d_fill",
         "errfill0",
         {},
         [=](plot::Axes *ax, plot::Axes *) {
             // Three points with one error value for each.
             return Artistobj::createerrorband(
                 std::make_shared<XYErrData>(
                     XYErrData{{0, 1, 2}, {1, 3, 2}, std::vector<double>{0.1, 0.2, 0.1}}),
                 ax, {"X", "Y"}, {"", ""});
         }},
        {"createpcolor",
         "colormesh",
         "mesh1",
         {"colormesh"},
         [=](plot::Axes *ax, plot::Axes *) { return Artistobj::createpcolor(sheet(), ax); }},
        {"createpie",
         "pie",
         "pie0",
         {},
         [=](plot::Axes *ax, plot::Axes *) {
             return Artistobj::createpie(
                 std::make_shared<const PieData>(PieData{{"open", "shut"}, {3, 2}}), ax,
                 Value(pieOptions));
         }},
        {"createkdescatter",
         "scatterkde2",
         "sckde0",
         {},
         [=](plot::Axes *ax, plot::Axes *) {
             return Artistobj::createkdescatter(std::make_shared<KdeScatterData>(KdeScatterData{
                                                    {0, 1, 2, 3, 4}, {1, 3, 2, 5, 4}, {}, {}}),
                                                ax, {"X", "Y"}, {"", ""});
         }},
        {"createscatter",
         "scatter",
         "sc0",
         {},
         [=](plot::Axes *ax, plot::Axes *) {
             return Artistobj::createscatter(xy(), ax, {"X", "Y"}, {"", ""});
         }},
        // The first argument stands in for an instance and is ignored; the names given become
        // the stacked series' long names.
        {"createstack",
         "stackpolygon",
         "stack0",
         {},
         [=](plot::Axes *ax, plot::Axes *) {
             return Artistobj::createstack(
                 Value(7),
                 std::make_shared<StackData>(StackData{{0, 1, 2}, {{1, 2, 3}, {2, 1, 0}}}), ax,
                 {"open", "shut"});
         },
         [](const std::shared_ptr<FigArtist> &w) {
             auto s = std::dynamic_pointer_cast<OrvStackPg>(w);
             EXPECT_EQ(s->longnames(), (std::vector<std::string>{"open", "shut"}));
         }},
        {"createstem",
         "stem",
         "stem",
         {},
         [=](plot::Axes *ax, plot::Axes *) {
             return Artistobj::createstem(xy(), ax, {"X", "Y"}, {"", ""}, "C1-");
         },
         [](const std::shared_ptr<FigArtist> &w) {
             // Reads back the format passed in the call, to show that it reached the wrapper.
             EXPECT_EQ(std::dynamic_pointer_cast<OrvStem>(w)->linefmt(), "C1-");
         }},
        {"createviolin",
         "violin",
         "violin0",
         {},
         [=](plot::Axes *ax, plot::Axes *) {
             return Artistobj::createviolin(twoColumns(), ax, ab);
         }},
        {"createscatter3d",
         "scatter3d",
         "sc3d0",
         {},
         [=](plot::Axes *, plot::Axes *ax3d) {
             // Points in space need the 3-D axes; flat ones are refused when drawing.
             return Artistobj::createscatter3d(xyz(), ax3d, {"X", "Y", "Z"}, {"", "", ""});
         }},
        {"createline3d",
         "line3d",
         "line3d0",
         {},
         [=](plot::Axes *, plot::Axes *ax3d) {
             return Artistobj::createline3d(xyz(), ax3d, {"X", "Y", "Z"}, {"", "", ""});
         }},
        {"createsurface",
         "surface3d",
         "surface0",
         {"colormesh"},
         [=](plot::Axes *, plot::Axes *ax3d) { return Artistobj::createsurface(sheet(), ax3d); }},
        {"createwireframe",
         "wireframe3d",
         "wf0",
         {"colormesh"},
         [=](plot::Axes *, plot::Axes *ax3d) { return Artistobj::createwireframe(sheet(), ax3d); }},
    };
}

} // namespace

// Every factory draws a wrapper of its kind under its own default name, asking what its
// wrapper asks on each call, and registers nothing.
TEST(Artistrecords, factoriesBuildEachKindWithTheirDefaults)
{
    const std::vector<FactoryCase> cases = factoryCases();
    // There are 25 factories for 24 kinds, since both contour factories make the filled one. The
    // contour lines, the two reference marks and the two text kinds have no row here.
    ASSERT_EQ(cases.size(), 25u);
    for (const FactoryCase &c : cases) {
        SCOPED_TRACE(c.factory);
        // Each row starts with a new figure and a new asker, so no drawing, unused answer or
        // recorded question carries over to the next.
        plot::Figure figure;
        plot::Axes *ax = figure.add_subplot(1, 2, 1);
        plot::Axes *ax3d = figure.add_subplot(1, 2, 2, "3d");
        ScriptedDrawAsker asker;
        // Installs the asker for this round. It is declared after the asker, so it ends first and
        // the asker is never left installed once destroyed.
        DrawAskerScope scope(asker);
        // An answer of every sort is queued for every row, whether needed or not. What was really
        // asked is judged by the record further down, not by what is left in the queues.
        asker.boxes.push_back(ValueDict{{"notch", false}, {"showmeans", false}, {"vert", true}});
        asker.choices.push_back(std::string("horizontal"));
        asker.meshes.push_back(meshAnswers());
        const std::shared_ptr<FigArtist> w = c.call(ax, ax3d);
        // Fatal, as the lines below read through the pointer.
        ASSERT_TRUE(w);
        EXPECT_EQ(w->artisttype(), c.kind);
        EXPECT_EQ(w->name, c.name);
        // One lookup returns a reference and the other a pointer; both have to lead to the same
        // record.
        EXPECT_EQ(&Artistobj::get(c.kind), Artistobj::find(w->artisttype()));
        // Compares number and order of the questions. For a row with an empty list it proves that
        // nothing was asked.
        EXPECT_EQ(asker.asked, c.asks);
        // Rows without further checks leave this function empty, and calling an empty one would
        // throw.
        if (c.check)
            c.check(w);
    }
}

// A cancelled question of the sheet kinds ends the drawing with "Cancel plot"; the event
// raster asks again on every call, since the factory never passes an orientation.
TEST(Artistrecords, factoriesPassOnWhatTheWrapperRefuses)
{
    plot::Figure figure;
    plot::Axes *ax = figure.add_subplot(1, 2, 1);
    plot::Axes *ax3d = figure.add_subplot(1, 2, 2, "3d");
    ScriptedDrawAsker asker;
    DrawAskerScope scope(asker);
    const auto sheet = OrvArray::fromMatrix(std::vector<double>{1, 2, 3, 4}, 2, 2);
    // The three kinds drawn from a sheet. They are stored as calls so that the same cancelled
    // answer can be tried on each.
    const std::vector<std::function<void()>> cancelled = {
        [&] { Artistobj::createpcolor(sheet, ax); },
        [&] { Artistobj::createsurface(sheet, ax3d); },
        [&] { Artistobj::createwireframe(sheet, ax3d); },
    };
    for (const auto &call : cancelled) {
        // An empty answer stands for a cancelled dialog. One is queued for each call.
        asker.meshes.push_back(std::nullopt);
        try {
            call();
            ADD_FAILURE() << "a cancelled question drew";
        } catch (const std::exception &e) {
            // The type of the exception is left open; the text is what has to come through the
            // factory unchanged.
            EXPECT_NE(std::string(e.what()).find("Cancel plot"), std::string::npos) << e.what();
        }
    }
    // Cleared so that the count at the end covers the two event calls alone.
    asker.asked.clear();
    for (int i = 0; i < 2; ++i) {
        // Each round queues its own answer because each call asks. If the first orientation were
        // remembered, the count below would be 1 instead of 2. Both wrappers are named "ev1": the
        // factory does not number its results.
        asker.choices.push_back(std::string("vertical"));
        EXPECT_EQ(
            Artistobj::createevent(std::make_shared<EventData>(EventData{{{1, 2}}}), ax, {"a"})
                ->name,
            "ev1");
    }
    EXPECT_EQ(asker.asked.size(), 2u);
}
