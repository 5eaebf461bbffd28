// The bar set against matplotlib's rectangles for categorical, numeric, stacked and lying
// layouts (numeric spacing by the smallest gap, a single position 0.8), its settings read
// and applied or refused whole, value labels drawn once per apply, error bars, copies and
// the figure-file round trip.

#include "apps/visualization/orvfig/artist/orvbarpatch.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <fstream>

using namespace orvane;
using namespace orvane::visualization;
using nlohmann::json;

namespace {

// The JSON is read and parsed on the first call and kept for the run, so the returned reference
// stays valid in each test. If the data file can't be opened, the parse throws and the calling
// test fails there.
const json &fixture()
{
    static const json fx = [] {
        std::ifstream in(test::dataPath("figure/distfamily.json"));
        return json::parse(in);
    }();
    return fx;
}

// Turns one fixture case into bar data. The positions go into xnum or xcat depending on the case's
// numeric flag and the other list stays empty, so the flag has to be set before the loop reads it.
std::shared_ptr<BarData> dataOf(const json &c)
{
    auto d = std::make_shared<BarData>();
    d->numeric = c["numeric"];
    for (const json &v : c["x"])
        if (d->numeric)
            d->xnum.push_back(v.get<double>());
        else
            d->xcat.push_back(v.get<std::string>());
    for (const json &y : c["y"])
        d->y.push_back(y.get<std::vector<double>>());
    return d;
}

// Makes one placeholder name for each series: n = 2 gives "s0" and "s1".
std::vector<std::string> seriesNames(size_t n)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < n; ++i)
        out.push_back("s" + std::to_string(i));
    return out;
}

// Two series over three categories, drawn and registered as "ax0"/"barpatch1". The member order
// matters: the store holds the figure's address, so the figure is declared first and destroyed
// last, after the bars and the store.
struct Bars : ::testing::Test {
    plot::Figure figure;
    Figurestore store{&figure, [] {}};
    plot::Axes *ax = nullptr;
    std::shared_ptr<OrvBarpatch> bars;
    void SetUp() override
    {
        store.gs = figure.add_gridspec(1, 1);
        ax = figure.add_subplot(store.gs->cell(0, 0));
        // The row and col tuples name the same grid cell, (0, 0), that the subplot was made from
        // two lines above.
        store.addaxs(
            ax, "ax0", {},
            Value(ValueDict{{"row", Value::tuple({0, 0})}, {"col", Value::tuple({0, 0})}}));
        auto d = std::make_shared<BarData>();
        d->xcat = {"a", "b", "c"};
        d->y = {{1, 2, 3}, {3, 1, 2}};
        // One error list for two series: the first series gets error bars, the second none.
        // Several tests below rest on this difference.
        d->yerr = std::vector<std::vector<double>>{{0.5, 0.5, 1}};
        bars = std::make_shared<OrvBarpatch>("barpatch1", d, ax, false, "vertical",
                                             std::vector<std::string>{"A", "B"},
                                             std::vector<std::string>{"Pore", "Pore"});
        bars->create();
        store.addartist("ax0", bars->name, bars);
    }
};

} // namespace

// Draws each fixture case on a figure of its own, so axis labels and the inversion of the y axis
// can't carry over from one layout to the next.
TEST_F(Bars, rectanglesAsMatplotlibDrawsThem)
{
    for (const json &c : fixture()["bars"]) {
        SCOPED_TRACE(c["x"].dump() + (c["ours"] ? " (ours)" : ""));
        plot::Figure f;
        plot::Axes *a = f.add_subplot(1, 1, 1);
        OrvBarpatch b("barpatch1", dataOf(c), a, c["stacked"], c["orientation"],
                      seriesNames(c["y"].size()), {"X"});
        // Before create() there are no groups, so bargroup() is empty and barnum() is 0.
        // Afterwards they give the number of series and the number of positions.
        EXPECT_FALSE(b.bargroup());
        EXPECT_EQ(b.barnum(), 0u);
        b.create();
        // A fatal check, because the loops below index the fixture's rectangles by the drawn
        // groups.
        ASSERT_EQ(b.groups().size(), c["rects"].size());
        EXPECT_NEAR(b.barwidth(), c["width"].get<double>(), 1e-12);
        EXPECT_EQ(b.isseq(), c["numeric"].get<bool>());
        EXPECT_EQ(b.barnum(), c["x"].size());
        EXPECT_EQ(b.bargroup(), std::optional<size_t>(c["y"].size()));
        EXPECT_EQ(OrvBarpatch::barspace(), 0.8);
        for (size_t j = 0; j < b.groups().size(); ++j)
            for (size_t k = 0; k < b.groups()[j].rects.size(); ++k) {
                const plot::Rectangle &r = *b.groups()[j].rects[k];
                const json &want = c["rects"][j][k];
                EXPECT_NEAR(r.x, want[0].get<double>(), 1e-9) << j << "," << k;
                EXPECT_NEAR(r.y, want[1].get<double>(), 1e-9) << j << "," << k;
                EXPECT_NEAR(r.width, want[2].get<double>(), 1e-9) << j << "," << k;
                EXPECT_NEAR(r.height, want[3].get<double>(), 1e-9) << j << "," << k;
            }
        // The "Value" label follows the bars: on the y axis for standing bars, on the x axis for
        // lying ones. Lying bars also invert the y axis, which puts the first category at the top.
        const bool vertical = c["orientation"] == "vertical";
        EXPECT_EQ(vertical ? a->get_ylabel() : a->get_xlabel(), "Value");
        EXPECT_EQ(a->yaxis.inverted, !vertical);
    }
}

// The settings hold one entry per series, rect0 and rect1, and errorparm appears just in the entry
// whose series was given errors.
TEST_F(Bars, settingsReadPerSeriesWithErrorsWhereDrawn)
{
    const ValueDict &p = bars->plotparm().dict();
    ASSERT_EQ(p.size(), 2u);
    const ValueDict &r0 = p.at("rect0").dict();
    EXPECT_TRUE(r0.contains("errorparm"));
    EXPECT_FALSE(p.at("rect1").dict().contains("errorparm"));
    EXPECT_EQ(r0.at("barparm").dict().at("fccolor"), Value("#1f77b4ff"));
    EXPECT_EQ(p.at("rect1").dict().at("barparm").dict().at("fccolor"), Value("#ff7f0eff"));
    EXPECT_EQ(r0.at("barparm").dict().at("label"), Value("A"));
    // No value labels have been asked for yet, so this part still equals the defaults from
    // initparm().
    EXPECT_EQ(r0.at("barlabelparm"), Value(OrvBarpatch::initparm().at("barlabelparm")));
    EXPECT_EQ(bars->getyerrdata(0)->size(), 3u);
    EXPECT_EQ(bars->getyerrdata(1), nullptr);
    // An error segment runs from value minus error to value plus error. The third bar of the first
    // series has value 3 and error 1, so its segment goes from 2 to 4.
    const auto &seg = bars->groups()[0].errline->segments;
    EXPECT_EQ(seg[2].y0, 2.0);
    EXPECT_EQ(seg[2].y1, 4.0);
    EXPECT_EQ(ax->get_xticklabels(), (std::vector<std::string>{"a", "b", "c"}));
}

// Each part reader must return the same dict that plotparm() holds for that part, so the whole and
// the parts can't drift apart.
TEST_F(Bars, partReadersGiveTheSettingsParts)
{
    const ValueDict &p = bars->plotparm().dict();
    const BarGroup &g0 = bars->groups()[0];
    const BarGroup &g1 = bars->groups()[1];
    EXPECT_EQ(Value(bars->getpatchparm(g1)), p.at("rect1").dict().at("barparm"));
    const ValueDict err = OrvBarpatch::geterrorbarparm(g0);
    EXPECT_EQ(Value(err), p.at("rect0").dict().at("errorparm"));
    EXPECT_EQ(Value(OrvBarpatch::getLineCollectionparm(*g0.errline)), err.at("errorline"));
    EXPECT_EQ(Value(OrvBarpatch::geterrormarkerparm(*g0.caps.back())), err.at("errormarker"));
    // Asking for error settings of a series drawn without errors throws instead of returning an
    // empty dict, and so does asking for bar settings of a group without rectangles.
    EXPECT_THROW(OrvBarpatch::geterrorbarparm(g1), std::logic_error);
    EXPECT_THROW(bars->getpatchparm(BarGroup{}), std::logic_error);
}

TEST_F(Bars, settingsAppliedOrRefusedWhole)
{
    const std::string shown = bars->plotparm().repr();
    // Edits go into a deep copy. Changing the dict from plotparm() directly would alter the
    // wrapper's own settings and spoil the comparison with the text in shown.
    auto edit = [&](const std::function<void(ValueDict &)> &f) {
        Value p = bars->plotparm().deepCopy();
        f(p.dict());
        return p;
    };
    auto bar0 = [](ValueDict &p) -> ValueDict & {
        return p.at("rect0").dict().at("barparm").dict();
    };
    // Each entry breaks one rule: a colour that can't be read, a series that was not drawn, a
    // drawn error bar left without settings, a label format taking two values, a format placed
    // inside fontdict, text where a number belongs, and no dict at all.
    const std::pair<const char *, Value> refused[] = {
        {"bad face colour", edit([&](ValueDict &p) { bar0(p).set("fccolor", "nocolour"); })},
        {"unknown series", edit([](ValueDict &p) { p.set("rect5", p.at("rect1")); })},
        {"errors missing", edit([](ValueDict &p) { p.at("rect0").dict().erase("errorparm"); })},
        {"label format with two fields", edit([](ValueDict &p) {
             p.at("rect1").dict().at("barlabelparm").dict().set("fmt", "%g %g");
         })},
        {"fontdict naming fmt", edit([](ValueDict &p) {
             p.at("rect1").dict().at("barlabelparm").dict().at("fontdict").dict().set("fmt", "%d");
         })},
        {"width as text", edit([&](ValueDict &p) { bar0(p).set("width", "0.2"); })},
        {"none", Value()},
    };
    for (const auto &[what, p] : refused) {
        SCOPED_TRACE(what);
        // A valid line width for the second series travels with the broken value. If settings were
        // applied piece by piece, this change would show up although the dict is refused.
        Value q = p.deepCopy();
        if (q.isDict() && q.dict().contains("rect1"))
            q.dict().at("rect1").dict().at("barparm").dict().set("linewidth", 3.0);
        testing::internal::CaptureStdout();
        bars->parmsetter(q);
        // A refusal is reported on standard output, not thrown, so the output is captured and must
        // not be empty. After it, both the kept settings and those read back must be as before.
        EXPECT_NE(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(bars->plotparm().repr(), shown);
        EXPECT_EQ(bars->parmgetter().repr(), shown);
    }
    // Resized about the centre; labels drawn once however often applied, then removed.
    Value p = edit([&](ValueDict &d) {
        bar0(d).set("width", 0.2);
        d.at("rect0").dict().at("barlabelparm").dict().set("exist", true);
        // The doubled percent sign is a literal one, so this format has a single field: the value
        // 2 becomes "2.0%".
        d.at("rect0").dict().at("barlabelparm").dict().set("fmt", "%.1f%%");
        bar0(d).set("label", "renamed");
    });
    bars->parmsetter(p);
    bars->parmsetter(p);
    // The series name is shown, not applied: the legend keeps the drawn one.
    EXPECT_EQ(bars->groups()[0].rects[0]->get_label(), "A");
    EXPECT_EQ(bars->parmgetter().dict().at("rect0").dict().at("barparm").dict().at("label"),
              Value("A"));
    EXPECT_EQ(bars->plotparm().dict().at("rect0").dict().at("barparm").dict().at("label"),
              Value("A"));
    const plot::Rectangle &r = *bars->groups()[0].rects[1];
    // Two series share the 0.8 span, 0.4 each, so the first bar at category 1 covers 0.6 to 1.0
    // with its centre at 0.8. Narrowed to 0.2, it must still be centred there.
    EXPECT_NEAR(r.x + r.width / 2, 0.8, 1e-12);
    EXPECT_EQ(r.width, 0.2);
    ASSERT_EQ(bars->groups()[0].labels.size(), 3u);
    EXPECT_EQ(bars->groups()[0].labels[1]->text, "2.0%");
    // Counts the texts on the axes themselves, not in the group's list: labels left over from the
    // first of the two applies would make this six.
    size_t texts = 0;
    for (const auto &a : ax->artists())
        texts += a->kind() == plot::Artist::Kind::Text;
    EXPECT_EQ(texts, 3u);
    p.dict().at("rect0").dict().at("barlabelparm").dict().set("exist", false);
    bars->parmsetter(p);
    EXPECT_TRUE(bars->groups()[0].labels.empty());
}

TEST_F(Bars, copiesAndRoundTrip)
{
    // An empty name keeps the original's name. The copy shares the data object but has its own
    // settings and rectangles, so recolouring it leaves the original blue.
    auto c = std::dynamic_pointer_cast<OrvBarpatch>(bars->copy({}, ax));
    EXPECT_EQ(c->name, "barpatch1");
    EXPECT_EQ(c->data(), bars->data());
    Value p = c->plotparm().deepCopy();
    p.dict().at("rect0").dict().at("barparm").dict().set("fccolor", "#ff0000ff");
    c->parmsetter(p);
    EXPECT_EQ(plot::toHex(bars->groups()[0].rects[0]->facecolor, true), "#1f77b4ff");
    // Takes the copy's drawing off the shared axes before the original is changed and saved.
    c->remove();

    Value q = bars->plotparm().deepCopy();
    q.dict().at("rect1").dict().at("barlabelparm").dict().set("exist", true);
    q.dict().at("rect1").dict().at("barparm").dict().set("linestyle", "dashed");
    bars->parmsetter(q);
    // The long name "dashed" is stored on the rectangle in its short form, "--".
    for (const plot::Rectangle *r : bars->groups()[1].rects)
        EXPECT_EQ(r->linestyle, "--");
    EXPECT_EQ(bars->groups()[0].rects[0]->linestyle, "-");
    // The returned values are dropped; both calls come before the save, which works from the same
    // store.
    store.get_axparm("ax0");
    store.getfigureparm();
    QTemporaryDir dir;
    for (const char *file : {"b.orvfig", "b.orvfigz"}) {
        SCOPED_TRACE(file);
        const std::string path = dir.filePath(file).toStdString();
        // One filler serves both writers, so the two file forms are given the same content and
        // must read back alike.
        const FigureFiller fill = [this](h5::HDFStore &hf, h5::Group &g) {
            getsavefigIO(hf, g, store, "BarPlot1ax", {});
        };
        if (std::string(file).ends_with("z"))
            writeOrvfigz(path, "1", {{"b", fill}});
        else
            writeOrvfig(path, "1", "b", fill);
        h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
        plot::Figure f2;
        Figurestore back(&f2);
        StoreHost host(back);
        testing::internal::CaptureStdout();
        // Loading prints nothing when it succeeds, so any captured text counts as a failure.
        loadfig(hf, figureGroups(hf).at(0).second, host);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        auto b2 = std::dynamic_pointer_cast<OrvBarpatch>(back.getartist("ax0", "barpatch1"));
        ASSERT_TRUE(b2);
        EXPECT_EQ(b2->plotparm(), bars->plotparm());
        EXPECT_EQ(b2->data()->xcat, bars->data()->xcat);
        EXPECT_EQ(b2->data()->y, bars->data()->y);
        EXPECT_EQ(b2->data()->yerr, bars->data()->yerr);
        EXPECT_EQ(b2->groups()[1].labels.size(), 3u);
        EXPECT_EQ(b2->groups()[1].rects[2]->linestyle, "--");
        // Positions are compared exactly, without a tolerance: a redraw from the same data has to
        // give identical numbers.
        EXPECT_EQ(b2->groups()[0].rects[2]->x, bars->groups()[0].rects[2]->x);
    }
}

// What the bar set offers of its data, names and drawing: the x values as given, the series,
// the errors only where given, the whole name lists, and one z-order for all its elements.
TEST_F(Bars, dataNamesAndZorder)
{
    EXPECT_EQ(bars->xdata(), Value::list({"a", "b", "c"}));
    EXPECT_EQ(bars->ydata(), (std::vector<std::vector<double>>{{1, 2, 3}, {3, 1, 2}}));
    ASSERT_TRUE(bars->yerrdata());
    EXPECT_EQ(bars->yerrdata()->size(), 1u);
    EXPECT_EQ(bars->xname(), (std::vector<std::string>{"Pore", "Pore"}));
    EXPECT_EQ(bars->yname(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(&bars->artist(), &bars->groups());

    // zorder() is optional and can be dereferenced here because the set is drawn. The bare set
    // below has drawn nothing and returns an empty one.
    const double before = *bars->zorder();
    bars->set_zorder(before + 3);
    EXPECT_EQ(bars->zorder(), before + 3);
    for (const BarGroup &g : bars->artist()) {
        for (const plot::Rectangle *r : g.rects)
            EXPECT_EQ(r->get_zorder(), before + 3);
        if (g.errline) {
            EXPECT_EQ(g.errline->get_zorder(), before + 3);
        }
    }

    OrvBarpatch bare;
    EXPECT_FALSE(bare.zorder());
    EXPECT_EQ(bare.yerrdata(), nullptr);
    // Without data there are no positions to return, so xdata() throws, whereas yerrdata() answers
    // with null.
    EXPECT_THROW(bare.xdata(), std::logic_error);
    auto numeric = std::make_shared<BarData>();
    numeric->numeric = true;
    numeric->xnum = {10, 20};
    numeric->y = {{1, 2}};
    // No axes and no create() here: xdata() works from the data alone and returns numbers for
    // numeric positions.
    EXPECT_EQ(OrvBarpatch("b", numeric).xdata(), Value::list({10.0, 20.0}));
}
