// The box, violin and framed-histogram artists against the reference libraries' drawings of one
// block (missing cells dropped per column): geometry, first-draw settings, the box options asked
// once, settings applied or refused whole, copies that share no settings, and the figure-file round
// trip.

#include "apps/visualization/orvfig/artist/orvbox.h"
#include "apps/visualization/orvfig/artist/orvframedhist.h"
#include "apps/visualization/orvfig/artist/orvviolin.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/colorbar.h"
#include "lib/plot/figure.h"
#include "lib/plot/norm.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <limits>

using namespace orvane;
using namespace orvane::visualization;
using nlohmann::json;

namespace {

// Parsed once on first use and kept for the rest of the run, so references into it stay valid
// across the tests.
const json &fixture()
{
    static const json fx = [] {
        std::ifstream in(test::dataPath("figure/distfamily.json"));
        return json::parse(in);
    }();
    return fx;
}

// Builds the frame from the fixture's columns, each a pair of name and values. JSON has no NaN, so
// missing cells are written as null and turned into NaN here. Each call makes a new frame with
// equal contents, so compare columns or values between calls, not pointers.
std::shared_ptr<const frame::Frame> block()
{
    std::vector<std::pair<Value, frame::Column>> cols;
    for (const json &c : fixture()["columns"]) {
        const std::string name = c[0];
        std::vector<double> v;
        for (const json &x : c[1])
            v.push_back(x.is_null() ? std::numeric_limits<double>::quiet_NaN() : x.get<double>());
        cols.emplace_back(Value(name), frame::Column::float64(std::move(v)));
    }
    return std::make_shared<const frame::Frame>(frame::Frame::fromColumns(std::move(cols)));
}

// The column headers in fixture order. They serve both as the names given to the artists and as
// the tick labels expected back.
std::vector<std::string> names()
{
    std::vector<std::string> out;
    for (const json &c : fixture()["columns"])
        out.push_back(c[0].get<std::string>());
    return out;
}

// Compares element by element within 1e-9. The size check is fatal because the loop indexes want
// by the size of got, but it leaves just this helper; the calling test goes on.
void expectNear(const std::vector<double> &got, const json &want, const std::string &what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i].get<double>(), 1e-9) << what << " [" << i << "]";
}

// The expected line is a pair, x values and then y values. A null line ends the helper before it
// is dereferenced.
void expectLine(const plot::Line2D *l, const json &want, const std::string &what)
{
    ASSERT_TRUE(l) << what;
    expectNear(l->xdata, want[0], what + " x");
    expectNear(l->ydata, want[1], what + " y");
}

// One registered, empty axes "ax0" in a 1 by 1 grid, shared by the three suites named below. The
// store holds the figure's address, so the figure must be declared before it and outlive it.
struct Axes1 : ::testing::Test {
    plot::Figure figure;
    Figurestore store{&figure, [] {}};
    plot::Axes *ax = nullptr;
    void SetUp() override
    {
        store.gs = figure.add_gridspec(1, 1);
        ax = figure.add_subplot(store.gs->cell(0, 0));
        store.addaxs(
            ax, "ax0", {},
            Value(ValueDict{{"row", Value::tuple({0, 0})}, {"col", Value::tuple({0, 0})}}));
    }
    // Saves the store to both figure-file forms and reads each back through `check`.
    void roundTrip(const std::string &figtype, const std::function<void(Figurestore &back)> &check)
    {
        // The returned values are dropped; the calls run before the filler saves the same store.
        store.get_axparm("ax0");
        store.getfigureparm();
        QTemporaryDir dir;
        for (const char *file : {"f.orvfig", "f.orvfigz"}) {
            SCOPED_TRACE(file);
            const std::string path = dir.filePath(file).toStdString();
            // Captures by reference, which is fine because both writers are called within this
            // loop pass, while store and figtype are alive.
            const FigureFiller fill = [&](h5::HDFStore &hf, h5::Group &g) {
                getsavefigIO(hf, g, store, figtype, {});
            };
            if (std::string(file).ends_with("z"))
                writeOrvfigz(path, "1", {{"f", fill}});
            else
                writeOrvfig(path, "1", "f", fill);
            h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
            plot::Figure f2;
            Figurestore back(&f2);
            // The loader works through this host, which puts what it reads into back. The file is
            // the sole source: back starts on a new, empty figure.
            StoreHost host(back);
            testing::internal::CaptureStdout();
            loadfig(hf, figureGroups(hf).at(0).second, host);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
            // The reopened store and its figure end with this loop pass, so a check must do its
            // comparing inside the callback and not keep plain pointers to artists.
            check(back);
        }
    }
};

using Box = Axes1;
using Framed = Axes1;
using Violin = Axes1;

// The option dict in the form initparm() returns it. The arguments are three plain bools, so mind
// their order: notch, means, vertical.
ValueDict options(bool notch, bool showmeans, bool vert)
{
    return ValueDict{{"notch", notch}, {"showmeans", showmeans}, {"vert", vert}};
}

} // namespace

// Runs through the fixture's option combinations, each on a figure of its own, because the axis
// limits are compared too and other drawings would widen them.
TEST_F(Box, geometryAndSettingsAsTheReferenceDraws)
{
    for (const json &c : fixture()["box"]) {
        SCOPED_TRACE(c.dump().substr(0, 60));
        plot::Figure f;
        plot::Axes *a = f.add_subplot(1, 1, 1);
        // The options are passed in, so create() has no reason to ask for them. The empty value
        // before them leaves the style settings to the first draw.
        OrvBoxPatch box("box1", block(), a, names(), Value(),
                        Value(options(c["notch"], c["showmeans"], c["vert"])));
        box.create();
        const BoxArtist &art = box.artist();
        ASSERT_EQ(art.boxes.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            // The reference path repeats its first vertex to close.
            const json &v = c["boxes"][i];
            // Our polygon leaves out the closing vertex: a plain box of 4 corners stands against 5
            // in the reference. The loop runs over our vertices and so never reaches the repeated
            // one.
            ASSERT_EQ(art.boxes[i]->x.size() + 1, v.size());
            for (size_t k = 0; k < art.boxes[i]->x.size(); ++k) {
                EXPECT_NEAR(art.boxes[i]->x[k], v[k][0].get<double>(), 1e-9);
                EXPECT_NEAR(art.boxes[i]->y[k], v[k][1].get<double>(), 1e-9);
            }
            expectLine(art.medians[i], c["medians"][i], "median");
            expectLine(art.fliers[i], c["fliers"][i], "fliers");
        }
        // Whiskers and caps come two to a box, so three boxes give six of each, in the reference's
        // order.
        for (size_t i = 0; i < 6; ++i) {
            expectLine(art.whiskers[i], c["whiskers"][i], "whisker");
            expectLine(art.caps[i], c["caps"][i], "cap");
        }
        // Holds with means off as well: both lists are then empty and the loop below does nothing.
        ASSERT_EQ(art.means.size(), c["means"].size());
        for (size_t i = 0; i < art.means.size(); ++i)
            expectLine(art.means[i], c["means"][i], "mean");
        const auto [x0, x1] = a->get_xlim();
        const auto [y0, y1] = a->get_ylim();
        EXPECT_NEAR(x0, c["xlim"][0].get<double>(), 1e-9);
        EXPECT_NEAR(x1, c["xlim"][1].get<double>(), 1e-9);
        EXPECT_NEAR(y0, c["ylim"][0].get<double>(), 1e-9);
        EXPECT_NEAR(y1, c["ylim"][1].get<double>(), 1e-9);

        // The first draw fills the settings from the look of the drawn artists. Faces are a list
        // with one colour per box, while edge and line colours are single values for the whole
        // group.
        const ValueDict &p = box.plotparm().dict();
        const ValueDict &bx = p.at("box").dict();
        EXPECT_EQ(bx.at("linewidth"), Value(c["box"]["linewidth"].get<double>()));
        EXPECT_EQ(bx.at("ec"), Value(c["box"]["ec"].get<std::string>()));
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(bx.at("fc").items()[i], Value(c["box"]["fc"][i].get<std::string>()));
        EXPECT_EQ(p.at("medians").dict().at("lc"),
                  Value(c["medians_style"]["lc"].get<std::string>()));
        EXPECT_EQ(p.at("whiskers").dict().at("lc"),
                  Value(c["whiskers_style"]["lc"].get<std::string>()));
        // The means group exists in the settings just when means were drawn. Code that reads it
        // has to check first.
        EXPECT_EQ(p.contains("means"), bool(c["showmeans"]));
        if (c["showmeans"]) {
            const ValueDict &m = p.at("means").dict();
            EXPECT_EQ(m.at("marker"), Value(c["means_style"]["marker"].get<std::string>()));
            EXPECT_EQ(m.at("fc"), Value(c["means_style"]["fc"].get<std::string>()));
            EXPECT_EQ(m.at("markersize"), Value(c["means_style"]["markersize"].get<double>()));
        }
        // Lying boxes swap the roles of the axes: the item names then label the y ticks, and
        // "Values" moves to the x axis.
        const bool vert = c["vert"];
        EXPECT_EQ(a->get_xlabel(), vert ? "Items" : "Values");
        EXPECT_EQ(a->get_ylabel(), vert ? "Values" : "Items");
        EXPECT_EQ(vert ? a->get_xticklabels() : a->get_yticklabels(), names());
    }
}

TEST_F(Box, optionsAreAskedOnceCancelGivesNotchedBoxesWithMeans)
{
    // No answer is queued, so the question raised by create() counts as cancelled. The scope keeps
    // this asker in place until the test ends.
    ScriptedDrawAsker asker;
    DrawAskerScope scope(asker);
    auto box = std::make_shared<OrvBoxPatch>("box1", block(), ax, names());
    box->create();
    EXPECT_EQ(asker.asked.size(), 1u);
    // Cancelling doesn't stop the drawing: all three options come out true, and the means are
    // drawn.
    EXPECT_EQ(box->initparm(), Value(options(true, true, true)));
    EXPECT_EQ(box->artist().means.size(), 3u);
    auto copy = std::dynamic_pointer_cast<OrvBoxPatch>(box->copy({}, ax));
    EXPECT_EQ(asker.asked.size(), 1u); // the copy takes the options along
    EXPECT_EQ(copy->zdata(), box->zdata());

    // Queued answers are used by the next question. All three are false, the opposite of what
    // cancelling gives, so the result can't be mistaken for the fallback.
    asker.boxes.push_back(options(false, false, false));
    OrvBoxPatch asked("box1", block(), ax, names());
    asked.create();
    EXPECT_EQ(asked.initparm(), Value(options(false, false, false)));
    EXPECT_TRUE(asked.artist().means.empty());
}

TEST_F(Box, settingsAppliedOrRefusedWhole)
{
    auto box = std::make_shared<OrvBoxPatch>("box1", block(), ax, names(), Value(),
                                             Value(options(false, true, true)));
    box->create();
    const Value before = box->plotparm();
    const std::string shown = before.repr();
    // Changes one key of one group in a deep copy of the first settings, so the cases don't build
    // on one another.
    auto edit = [&](const char *group, const char *key, Value v) {
        Value p = before.deepCopy();
        p.dict().at(group).dict().set(key, std::move(v));
        return p;
    };
    // The box was drawn with means, so a dict without their group is incomplete and must be
    // refused, not read as a wish to hide them.
    Value noMeans = before.deepCopy();
    noMeans.dict().erase("means");
    const std::pair<const char *, Value> refused[] = {
        {"whisker colour", edit("whiskers", "lc", "nocolour")},
        {"means group missing", noMeans},
        {"width as text", edit("caps", "linewidth", "2")},
        {"fc no list", edit("box", "fc", "#ff0000")},
        {"bad marker", edit("means", "marker", "not-a-marker")},
        {"no dict", Value(3)},
    };
    for (const auto &[what, p] : refused) {
        SCOPED_TRACE(what);
        testing::internal::CaptureStdout();
        box->parmsetter(p);
        // parmsetter reports a refusal on standard output and returns normally. The kept dict is
        // then compared, and also the settings read back, which would reveal a group restyled
        // before the bad one was reached.
        EXPECT_NE(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(box->plotparm().repr(), shown);
        EXPECT_EQ(box->parmgetter().repr(), shown); // nothing restyled
    }
    // A short face list restyles the boxes it covers; the other groups all take theirs.
    Value p = edit("box", "fc", Value(ValueList{Value("#ff0000ff")}));
    p.dict().at("whiskers").dict().set("lc", "#00ff00ff");
    box->parmsetter(p);
    // The list holds one colour for three boxes: the first turns red, and the second keeps its
    // first-draw blue.
    EXPECT_EQ(box->parmgetter().dict().at("box").dict().at("fc").items()[0], Value("#ff0000ff"));
    EXPECT_EQ(box->parmgetter().dict().at("box").dict().at("fc").items()[1], Value("#1f77b4ff"));
    for (const plot::Line2D *w : box->artist().whiskers)
        EXPECT_EQ(plot::toHex(w->color, true), "#00ff00ff");
    // The stored dict is the wrapper's own.
    p.dict().at("whiskers").dict().set("lc", "#0000ffff");
    EXPECT_EQ(box->plotparm().dict().at("whiskers").dict().at("lc"), Value("#00ff00ff"));
}

TEST_F(Box, roundTripKeepsOptionsAndLookWithoutAsking)
{
    // This asker is in place to catch a question, not to answer one: its list must still be empty
    // after drawing, saving and loading.
    ScriptedDrawAsker asker;
    DrawAskerScope scope(asker);
    auto box = std::make_shared<OrvBoxPatch>("box1", block(), ax, names(), Value(),
                                             Value(options(true, false, false)));
    box->create();
    store.addartist("ax0", box->name, box);
    Value p = box->plotparm().deepCopy();
    p.dict().at("medians").dict().set("lw", 2.5);
    box->parmsetter(p);
    // The width of 2.5 is looked for on the reopened line itself as well as in the settings, so a
    // dict that was loaded but not applied would fail.
    roundTrip("Box", [&](Figurestore &back) {
        auto b2 = std::dynamic_pointer_cast<OrvBoxPatch>(back.getartist("ax0", "box1"));
        ASSERT_TRUE(b2);
        EXPECT_EQ(b2->plotparm(), box->plotparm());
        EXPECT_EQ(b2->initparm(), box->initparm());
        EXPECT_EQ(b2->longnames(), names());
        EXPECT_EQ(b2->artist().medians.front()->linewidth, 2.5);
        EXPECT_EQ(b2->artist().boxes.front()->x, box->artist().boxes.front()->x);
        // The sheet block keeps its headers in the file.
        EXPECT_EQ(b2->zdata()->columns().values(), block()->columns().values());
    });
    EXPECT_TRUE(asker.asked.empty());
}

TEST_F(Violin, geometryAndSettingsAsTheReferenceDraws)
{
    const json &c = fixture()["violin"];
    // The violin takes its settings before the names, the other way round from the box, where the
    // names come first.
    OrvViolin v("violin0", block(), ax, Value(), names());
    EXPECT_EQ(OrvViolin().col(), 0u);
    // The column count comes from the data, so it is 3 before anything is drawn and 0 for a
    // wrapper without data.
    EXPECT_EQ(v.col(), 3u);
    v.create();
    ASSERT_EQ(v.artist().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ViolinElements &p = v.artist()[i];
        // Each violin has four parts: the body, the thin line, the thick line and the centre
        // point. The check is fatal since the lines below dereference them.
        ASSERT_TRUE(p.pygon && p.qline && p.cline && p.cpoint);
        // Every vertex of ours lies on the reference outline (which adds closing points).
        const json &ref = c["bodies"][i];
        for (size_t k = 0; k < p.pygon->x.size(); ++k) {
            // The outlines differ in length, so vertices can't be paired by index. Each of ours is
            // looked up among the reference's instead, and it must match one in both x and y
            // within 1e-9.
            bool found = false;
            for (const json &r : ref)
                found = found || (std::abs(r[0].get<double>() - p.pygon->x[k]) < 1e-9 &&
                                  std::abs(r[1].get<double>() - p.pygon->y[k]) < 1e-9);
            ASSERT_TRUE(found) << "vertex " << k;
        }
        expectLine(p.qline, c["qline"][i], "whisker line");
        expectLine(p.cline, c["cline"][i], "box line");
        EXPECT_NEAR(p.cpoint->xdata[0], c["cpoint"][i][0][0].get<double>(), 1e-12);
        EXPECT_NEAR(p.cpoint->ydata[0], c["cpoint"][i][0][1].get<double>(), 1e-12);
        EXPECT_EQ(v.plotparm().dict().at("pygonfc").items()[i],
                  Value(c["fc"][i].get<std::string>()));
    }
    const ValueDict &p = v.plotparm().dict();
    // Pins the order of the keys as well as their names. The vector comparison fails if a key is
    // added, dropped or moved.
    std::vector<std::string> keys;
    for (const auto &[k, val] : p)
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"pygonfc", "edgewidth", "edgecolor", "qlinewidth",
                                              "qlinecolor", "clinewidth", "clinecolor",
                                              "centercolor", "centersize"}));
    EXPECT_EQ(p.at("edgecolor"), Value(c["edgecolor"].get<std::string>()));
    EXPECT_EQ(p.at("qlinecolor"), Value(c["qlinecolor"].get<std::string>()));
    EXPECT_EQ(p.at("edgewidth").toDouble(), c["edgewidth"].get<double>());
    EXPECT_EQ(p.at("clinewidth").toDouble(), c["clinewidth"].get<double>());
    EXPECT_EQ(p.at("centersize").toDouble(), c["centersize"].get<double>());
    const auto [x0, x1] = ax->get_xlim();
    const auto [y0, y1] = ax->get_ylim();
    EXPECT_NEAR(x0, c["xlim"][0].get<double>(), 1e-9);
    EXPECT_NEAR(x1, c["xlim"][1].get<double>(), 1e-9);
    // The y limits get a wider tolerance, 1e-6, than the x limits.
    EXPECT_NEAR(y0, c["ylim"][0].get<double>(), 1e-6);
    EXPECT_NEAR(y1, c["ylim"][1].get<double>(), 1e-6);
    EXPECT_EQ(ax->get_xticklabels(), names());
    EXPECT_EQ(ax->get_xlabel(), "Items");
}

TEST_F(Violin, settingsRestyleOrAreRefusedWholeAndCopiesOwnTheirs)
{
    auto v = std::make_shared<OrvViolin>("violin0", block(), ax, Value(), names());
    v->create();
    const std::string shown = v->plotparm().repr();
    // Copies the settings v has at the time of the call, not those at the start, so the edits
    // further down carry the new face colour along.
    auto edit = [&](const char *key, Value val) {
        Value p = v->plotparm().deepCopy();
        p.dict().set(key, std::move(val));
        return p;
    };
    Value missing = v->plotparm().deepCopy();
    missing.dict().erase("centersize");
    // Unlike the box, the violin takes no short face list: one colour for three violins is
    // refused. A missing key and a negative width are refused as well.
    const std::pair<const char *, Value> refused[] = {
        {"short face list", edit("pygonfc", Value(ValueList{Value("#ff000080")}))},
        {"bad colour", edit("clinecolor", "nocolour")},
        {"missing key", missing},
        {"negative width", edit("edgewidth", -1.0)},
    };
    for (const auto &[what, p] : refused) {
        SCOPED_TRACE(what);
        testing::internal::CaptureStdout();
        v->parmsetter(p);
        EXPECT_NE(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(v->plotparm().repr(), shown);
        EXPECT_EQ(v->parmgetter().repr(), shown);
    }
    // A deep copy again, since replacing the first item in place would change the list that v
    // itself keeps.
    Value fc = v->plotparm().dict().at("pygonfc").deepCopy();
    fc.items()[0] = Value("#ff000080");
    v->parmsetter(edit("pygonfc", fc));
    // The opacity comes from the last two digits of the colour: 80 in hexadecimal is 128, and 128
    // / 255 is about 0.502.
    EXPECT_NEAR(*v->artist()[0].pygon->get_alpha(), 128.0 / 255.0, 1e-12);

    auto c = std::dynamic_pointer_cast<OrvViolin>(v->copy({}, ax));
    // The dict is built from v's settings but applied to the copy, so v must stay at its edge
    // width of 1.5 while the copy goes to 4.
    c->parmsetter(edit("edgewidth", 4.0));
    EXPECT_EQ(v->artist()[0].pygon->linewidth, 1.5);
    EXPECT_EQ(c->artist()[0].pygon->linewidth, 4.0);
    // remove() also empties the list of drawn parts, so the wrapper keeps no pointers to artists
    // that have left the axes.
    c->remove();
    EXPECT_TRUE(c->artist().empty());
}

TEST_F(Violin, roundTripKeepsTheLook)
{
    auto v = std::make_shared<OrvViolin>("violin0", block(), ax, Value(), names());
    v->create();
    store.addartist("ax0", v->name, v);
    Value p = v->plotparm().deepCopy();
    // The centre size is kept under centersize and ends up as the marker size of the centre point,
    // which is where the reopened figure is checked.
    p.dict().set("centersize", 7.0);
    v->parmsetter(p);
    roundTrip("Violin", [&](Figurestore &back) {
        auto v2 = std::dynamic_pointer_cast<OrvViolin>(back.getartist("ax0", "violin0"));
        ASSERT_TRUE(v2);
        EXPECT_EQ(v2->plotparm(), v->plotparm());
        EXPECT_EQ(v2->longnames(), names());
        EXPECT_EQ(v2->artist()[2].cpoint->markersize, 7.0);
        EXPECT_EQ(v2->artist()[1].pygon->x, v->artist()[1].pygon->x);
        EXPECT_EQ(v2->zdata()->columns().values(), block()->columns().values());
    });
}

// Goes through the life of one artist step by step: draw, restyle, refuse, recompute, hide and
// show the bar, move the margins, save and reopen. Each step starts from the state the previous
// one left, so their order matters.
TEST_F(Framed, perColumnHistogramsAsNumpyAndRestyleWithoutRecomputing)
{
    const json &c = fixture()["framed"];
    auto h = std::make_shared<OrvFrmeHist>("qm1", block(), ax);
    h->create();
    store.addartist("ax0", h->name, h);
    ASSERT_TRUE(h->mesh() && h->colorbar());
    expectNear(h->mesh()->yedges, c["edges"], "edges");
    const size_t cols = 3;
    // The mesh stores its values row by row, with a row for each bin and a cell for each column,
    // hence i * cols + j. The fixture is the other way round, column first.
    for (size_t j = 0; j < cols; ++j)
        for (size_t i = 0; i < 100; ++i)
            EXPECT_NEAR(h->mesh()->values[i * cols + j], c["density"][j][i].get<double>(), 1e-12)
                << j << "," << i;
    // Columns sit at 0, 1 and 2 with edges half a unit to each side, so three columns need four
    // edges.
    EXPECT_EQ(h->mesh()->xedges, (std::vector<double>{-0.5, 0.5, 1.5, 2.5}));
    const ValueDict &p = h->plotparm().dict();
    for (const char *k : {"range", "bins", "density", "cmap", "alpha", "norm", "legend", "clim",
                          "barvis", "location", "ylabel"})
        EXPECT_TRUE(p.contains(k)) << k;
    EXPECT_EQ(ax->get_xlabel(), "Frame");
    // The counter goes up when the histograms are computed. The checks below use it to tell a
    // recompute from a plain restyle.
    EXPECT_EQ(h->computations(), 1);

    // Restyling computes nothing; a refused dict changes nothing.
    Value look = h->plotparm().deepCopy();
    look.dict().set("alpha", 0.5);
    look.dict().set("cmap", ValueDict{{"name", "viridis"}, {"lut", 256}});
    h->parmsetter(look);
    EXPECT_EQ(h->computations(), 1);
    EXPECT_EQ(*h->mesh()->get_alpha(), 0.5);
    EXPECT_EQ(h->colorbar()->cmap, "viridis");
    const std::string shown = h->plotparm().repr();
    // Each pair names one key and a value that can't be used: no bins, a range from 5 down to 1, a
    // colour map or norm that doesn't exist, and text as a font size.
    const std::pair<const char *, std::pair<const char *, Value>> refused[] = {
        {"bins 0", {"bins", 0}},
        {"reversed range", {"range", Value::list({5.0, 1.0})}},
        {"unknown map", {"cmap", ValueDict{{"name", "nomap"}, {"lut", 256}}}},
        {"bad norm", {"norm", ValueDict{{"normtype", "Nonorm"}, {"value", ValueDict{}}}}},
        {"bad bar label font size", {"fontsize_yl", "big"}},
    };
    for (const auto &[what, kv] : refused) {
        SCOPED_TRACE(what);
        Value bad = h->plotparm().deepCopy();
        bad.dict().set(kv.first, kv.second);
        // A valid opacity goes along with the bad value. The mesh has to stay at 0.5, which shows
        // that nothing is applied before the whole dict has been checked.
        bad.dict().set("alpha", 0.25);
        testing::internal::CaptureStdout();
        h->parmsetter(bad);
        EXPECT_NE(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(h->plotparm().repr(), shown);
        EXPECT_EQ(*h->mesh()->get_alpha(), 0.5);
        // The bad bins and the reversed range are turned down before any histogram is computed, so
        // the counter stays at 1.
        EXPECT_EQ(h->computations(), 1);
    }

    // Counts in place of densities: recomputed, and the colour limits follow the counts.
    Value counts = h->plotparm().deepCopy();
    counts.dict().set("density", false);
    h->parmsetter(counts);
    EXPECT_EQ(h->computations(), 2);
    // Index i * cols picks the first column in each bin row. Counts are whole numbers, so they are
    // compared exactly.
    for (size_t i = 0; i < 100; ++i)
        EXPECT_EQ(h->mesh()->values[i * cols], c["counts"][0][i].get<double>());
    // The largest count over all columns, not just the first, because the mesh shares one colour
    // scale. It has to appear both in the norm and in the kept limits, which start at 0.
    double most = 0;
    for (const json &col : c["counts"])
        for (const json &v : col)
            most = std::max(most, v.get<double>());
    EXPECT_EQ(*h->mesh()->norm->vmax(), most);
    EXPECT_EQ(h->plotparm().dict().at("clim"), Value::tuple({0.0, most}));

    // Hiding the bar gives the axes its whole cell back.
    const plot::Bbox withBar = ax->get_position(true);
    Value hidden = h->plotparm().deepCopy();
    hidden.dict().set("barvis", false);
    h->parmsetter(hidden);
    EXPECT_EQ(h->colorbar(), nullptr);
    EXPECT_GT(ax->get_position(true).width(), withBar.width());
    hidden.dict().set("barvis", true);
    h->parmsetter(hidden);
    ASSERT_TRUE(h->colorbar());
    // Showing the bar again must give exactly the earlier width. If the space were taken from the
    // already narrowed axes, they would shrink with each toggle.
    EXPECT_EQ(ax->get_position(true).width(), withBar.width());
    // Axes and bar made again still follow the margins, as a reopened figure's do.
    const plot::SubplotParams margins = figure.subplotpars();
    figure.subplots_adjust(0.2, 0.2, 0.8, 0.7);
    // The left and top edges belong to the axes, but the right margin of 0.8 is met by the bar,
    // which sits at the right end of the shared cell.
    EXPECT_DOUBLE_EQ(ax->get_position(true).x0, 0.2);
    EXPECT_DOUBLE_EQ(ax->get_position(true).y1, 0.7);
    EXPECT_DOUBLE_EQ(h->colorbar()->ax->get_position(true).x1, 0.8);
    // Puts the old margins back, so the figure is saved as it was before this check.
    figure.subplots_adjust(margins.left, margins.bottom, margins.right, margins.top);

    roundTrip("Framedhist", [&](Figurestore &back) {
        auto h2 = std::dynamic_pointer_cast<OrvFrmeHist>(back.getartist("ax0", "qm1"));
        ASSERT_TRUE(h2);
        EXPECT_EQ(h2->plotparm(), h->plotparm());
        EXPECT_EQ(h2->mesh()->values, h->mesh()->values);
        // Loading computes the histograms once. The artist is drawn straight from the saved
        // settings, here counts, not first with defaults and then again.
        EXPECT_EQ(h2->computations(), 1);
        EXPECT_TRUE(h2->colorbar());
    });
}

// The drawing step alone: it draws the dict and hands back mesh and bar while a bar shows,
// nothing without one, and keeps nothing (the kept dict stays the previous one).
TEST_F(Framed, drawingStepDrawsWithoutKeeping)
{
    auto h = std::make_shared<OrvFrmeHist>("qm1", block(), ax);
    h->create();
    store.addartist("ax0", h->name, h);
    // The settings are kept as text, so later changes to the dict can't move the yardstick with
    // them.
    const std::string kept = h->plotparm().repr();
    ASSERT_EQ(h->artist(), std::make_pair(h->mesh(), h->colorbar()));

    Value wider = h->plotparm().deepCopy();
    wider.dict().set("bins", 20);
    // Calls the drawing step directly, past parmsetter, which is what also keeps the dict. The
    // return value is optional: a pair of mesh and bar, or empty.
    const auto shown = h->setframedhistparm(wider.dict());
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, h->artist());
    EXPECT_NE(shown->second, nullptr);
    // A new number of bins needs new histograms, so the counter rises to 2. Twenty bins have 21
    // edges.
    EXPECT_EQ(h->computations(), 2);
    EXPECT_EQ(h->mesh()->yedges.size(), size_t(21));
    EXPECT_EQ(h->plotparm().repr(), kept);

    // With the bar switched off, the empty return value is the normal outcome and not a failure.
    // The artist pair stays available, with null in the bar's place.
    wider.dict().set("barvis", false);
    EXPECT_FALSE(h->setframedhistparm(wider.dict()));
    EXPECT_EQ(h->colorbar(), nullptr);
    EXPECT_EQ(h->artist().second, nullptr);
    EXPECT_EQ(h->plotparm().repr(), kept);
}

// A block whose values are all equal (a missing cell aside) bins as numpy's histogram does: the
// range widened by 0.5 each way, every value in the middle bin, the range kept as given.
TEST_F(Framed, equalValuesBinOverTheWidenedRange)
{
    const json &c = fixture()["framedequal"];
    std::vector<std::pair<Value, frame::Column>> cols;
    for (size_t j = 0; j < c["columns"].size(); ++j) {
        std::vector<double> v;
        for (const json &x : c["columns"][j])
            v.push_back(x.is_null() ? std::numeric_limits<double>::quiet_NaN() : x.get<double>());
        cols.emplace_back(Value("f" + std::to_string(j)), frame::Column::float64(std::move(v)));
    }
    auto h = std::make_shared<OrvFrmeHist>(
        "qm1", std::make_shared<const frame::Frame>(frame::Frame::fromColumns(std::move(cols))),
        ax);
    h->create();
    ASSERT_TRUE(h->mesh() && h->colorbar());
    // With the values all at 2.5, the bins run from 2.0 to 3.0 in 100 steps of 0.01. The value
    // falls into bin 50, whose density is 1 / 0.01 = 100, and the others are 0.
    expectNear(h->mesh()->yedges, c["edges"], "edges");
    const size_t n = c["columns"].size();
    for (size_t j = 0; j < n; ++j)
        for (size_t i = 0; i < 100; ++i)
            EXPECT_NEAR(h->mesh()->values[i * n + j], c["density"][j][i].get<double>(), 1e-9)
                << j << "," << i;
    // The widening is for the binning alone: the settings keep the data's own limits, 2.5 at both
    // ends.
    EXPECT_EQ(h->plotparm().dict().at("range"), Value::list({2.5, 2.5}));
    EXPECT_NO_THROW(h->parmsetter(h->plotparm().deepCopy()));
}
