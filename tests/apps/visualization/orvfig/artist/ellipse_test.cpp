// The confidence ellipse against numpy.cov and matplotlib's Ellipse at 1-3 standard
// deviations (vertices, limits, first-draw settings), degenerate points that say why they
// have no ellipse, settings applied or refused whole, copies that share no settings, and the
// figure-file round trip.

#include "apps/visualization/orvfig/artist/orvellipse.h"
#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <limits>

using namespace orvane;
using namespace orvane::visualization;
// Ordered: the settings' key order is compared.
using json = nlohmann::ordered_json;

namespace {

// The file is parsed on the first call and kept for the tests that follow. A missing file makes
// json::parse throw inside the calling test, and a static whose initialiser threw is tried again
// on the next call.
const json &fixture()
{
    static const json fx = [] {
        std::ifstream in(test::dataPath("figure/ellipse.json"));
        return json::parse(in);
    }();
    return fx;
}

// A new XYData is built on every call, so two artists made from the same case share no points.
std::shared_ptr<const XYData> dataOf(const json &c)
{
    return std::make_shared<const XYData>(
        XYData{c["x"].get<std::vector<double>>(), c["y"].get<std::vector<double>>()});
}

// The stored JSON settings as the wrapper's dict (floats stay floats).
Value parmOf(const json &p)
{
    ValueDict d;
    // Entries go in in the order of the JSON, which the ordered json type keeps, because the
    // result is compared by repr. A number is stored as a double even if the file writes it
    // without a point, so 3 becomes 3.0.
    for (const auto &[k, v] : p.items())
        if (v.is_string())
            d.set(k, v.get<std::string>());
        else
            d.set(k, v.get<double>());
    return Value(std::move(d));
}

// Compares the addresses of the two dictionaries, not their contents: a deep copy with equal
// entries does not count as the same. The isDict checks come first so that dict() is asked only of
// a dictionary.
bool sameDict(const Value &a, const Value &b)
{
    return a.isDict() && b.isDict() && &a.dict() == &b.dict();
}

// The tolerance is relative above magnitude 1 and absolute below it. With rel 1e-9 a wanted 200
// allows 2e-7 and a wanted 0.001 allows 1e-9, so an expected zero still leaves room for rounding.
void expectNear(double got, double want, double rel, const std::string &what)
{
    EXPECT_NEAR(got, want, rel * std::max(1.0, std::abs(want))) << what;
}

// The figure is declared before the store that holds its address, so it is built first and
// destroyed last. Keep that order when adding members.
struct Ellipse : ::testing::Test {
    plot::Figure figure;
    Figurestore store{&figure, [] {}};
    plot::Axes *ax = nullptr;
    void SetUp() override
    {
        store.gs = figure.add_gridspec(1, 1);
        ax = figure.add_subplot(store.gs->cell(0, 0));
        // The key "ax0" is the one under which drawn() enters its artist and the round trips look
        // it up again, so the strings have to agree.
        store.addaxs(
            ax, "ax0", {},
            Value(ValueDict{{"row", Value::tuple({0, 0})}, {"col", Value::tuple({0, 0})}}));
    }
    // Draws on ax and enters the artist in the store, from which getsavefigIO writes the figure.
    // The name is fixed, so a test that needs a second ellipse beside it creates that one
    // directly, as the colour check does with "ellipse1".
    std::shared_ptr<OrvEllipse> drawn(std::shared_ptr<const XYData> d, NamePair names = {"X", "Y"},
                                      NamePair units = {"", ""})
    {
        auto w = Artistobj::createllipse(std::move(d), ax, names, units, "ellipse0");
        store.addartist("ax0", w->name, w);
        return w;
    }
};

// Each oracle vertex is a vertex of the drawn outline.
void expectOnOutline(const OrvEllipse &w, const json &vertices, const std::string &what)
{
    // The check runs one way: outline points with no oracle vertex near them are accepted, so the
    // outline may have more points than the oracle lists.
    const plot::Line2D &o = *w.outline();
    // A fatal failure returns from this helper, not from the test that called it, so the remaining
    // cases still run.
    ASSERT_FALSE(o.xdata.empty()) << what;
    for (const json &v : vertices) {
        const double vx = v[0].get<double>(), vy = v[1].get<double>();
        // Starting from infinity, a NaN in the outline cannot pass: std::min keeps its first
        // argument when the comparison with NaN is false, so an outline of NaNs leaves best
        // infinite.
        double best = HUGE_VAL;
        for (size_t i = 0; i < o.xdata.size(); ++i)
            best = std::min(best, std::hypot(o.xdata[i] - vx, o.ydata[i] - vy));
        // The allowed distance grows with the vertex's distance from the origin: a vertex at (300,
        // 400) lies 500 away and may be missed by 5e-7.
        EXPECT_LT(best, 1e-9 * std::max(1.0, std::hypot(vx, vy))) << what << " at " << v.dump();
    }
}

} // namespace

TEST_F(Ellipse, matchesNumpyAndMatplotlib)
{
    for (const json &c : fixture()["cases"]) {
        const double nstd = c["nstd"].get<double>();
        const std::string what = c["name"].get<std::string>() + " at " + std::to_string(nstd);
        SCOPED_TRACE(what);
        const ConfidenceShape s = ConfidenceShape::of(c["x"].get<std::vector<double>>(),
                                                      c["y"].get<std::vector<double>>(), nstd);
        ASSERT_TRUE(s.exists()) << s.why;
        expectNear(s.cxx, c["cov"][0][0], 1e-12, "var x");
        expectNear(s.cxy, c["cov"][0][1], 1e-12, "cov");
        expectNear(s.cyy, c["cov"][1][1], 1e-12, "var y");

        // A figure of its own per case keeps earlier points out of the limits compared below.
        plot::Figure f;
        plot::Axes *a = f.add_subplot(1, 1, 1);
        OrvEllipse w("ellipse0", dataOf(c), a);
        w.create();
        // create() draws at 3 standard deviations, so the 3.0 cases are compared as first drawn.
        // The other sizes go through parmsetter, which leaves the view as it was; their limits are
        // therefore not compared.
        if (nstd != 3.0) {
            // A new size rebuilds the ellipse about the same centre.
            Value p = w.plotparm().deepCopy();
            // The deep copy is needed because plotparm() shares the applied dictionary; setting
            // the size in it directly would change the wrapper's settings before parmsetter sees
            // them.
            p.dict().set("nstd", nstd);
            w.parmsetter(p);
            EXPECT_EQ(w.nstd(), nstd);
        } else {
            // The limits of a first draw take the points and the ellipse, as matplotlib's.
            expectNear(a->get_xlim().first, c["xlim"][0], 1e-9, "xlim");
            expectNear(a->get_xlim().second, c["xlim"][1], 1e-9, "xlim");
            expectNear(a->get_ylim().first, c["ylim"][0], 1e-9, "ylim");
            expectNear(a->get_ylim().second, c["ylim"][1], 1e-9, "ylim");
            // Comparing by repr also holds the order of the keys and the types, so 3 in place of
            // 3.0 would fail.
            EXPECT_EQ(w.plotparm().repr(), parmOf(c["plotparm"]).repr());
        }
        expectOnOutline(w, c["vertices"], what);
    }
    // Pairs take successive cycle colours, each ellipse its points' colour.
    const json &two = fixture()["two_pairs"];
    const json &cases = fixture()["cases"];
    auto first = drawn(dataOf(cases[2]));
    auto second = Artistobj::createllipse(dataOf(cases[8]), ax, {"X", "Y"}, {"", ""}, "ellipse1");
    EXPECT_EQ(first->plotparm().dict().at("ec"), Value(two["colors"][0].get<std::string>()));
    EXPECT_EQ(second->plotparm().dict().at("ec"), Value(two["colors"][1].get<std::string>()));
    // Read after both ellipses are on the shared axes, so the oracle's limits belong to the view
    // of the two pairs together.
    expectNear(ax->get_xlim().first, two["xlim"][0], 1e-9, "xlim");
    expectNear(ax->get_ylim().first, two["ylim"][0], 1e-9, "ylim");
    expectNear(ax->get_ylim().second, two["ylim"][1], 1e-9, "ylim");
}

TEST_F(Ellipse, degeneratePointsSayWhy)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The text in why is searched for both in what create() prints and in noEllipseReason().
    // Points are numbered from 0, so the NaN in the second place is reported as point 1.
    const struct {
        const char *what;
        XYData d;
        const char *why;
    } cases[] = {
        {"no points", {{}, {}}, "no points"},
        {"one point", {{1}, {2}}, "one point"},
        {"constant x", {{2, 2, 2}, {1, 2, 4}}, "x has no spread"},
        {"constant y", {{1, 2, 4}, {3, 3, 3}}, "y has no spread"},
        {"both constant", {{1, 1}, {3, 3}}, "x and y have no spread"},
        {"missing cell", {{1, 2, 4}, {1, nan, 3}}, "point 1 is not finite"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        plot::Figure f;
        plot::Axes *a = f.add_subplot(1, 1, 1);
        OrvEllipse w("ellipse0", std::make_shared<const XYData>(c.d), a);
        // The capture brackets create() alone. GoogleTest allows one stdout capture at a time, so
        // it has to be ended before the next case begins another.
        testing::internal::CaptureStdout();
        w.create();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.why), std::string::npos) << out;
        EXPECT_NE(w.noEllipseReason().find(c.why), std::string::npos) << w.noEllipseReason();
        // The patch and the outline exist but hold no vertices, which is why artist() below still
        // gives three pointers, while the points are drawn in full, the one with the NaN included.
        EXPECT_TRUE(w.face()->x.empty());
        EXPECT_TRUE(w.outline()->xdata.empty());
        EXPECT_EQ(w.points()->xdata.size(), c.d.x.size());
        EXPECT_EQ(w.artist(), std::make_tuple(w.points(), w.face(), w.outline()));
        // Points without an ellipse still get the complete settings; the interop test lists the
        // types of the same twelve.
        EXPECT_EQ(w.plotparm().dict().size(), 12u);
    }
    // Unequal lengths are refused before anything is drawn.
    plot::Figure f;
    plot::Axes *a = f.add_subplot(1, 1, 1);
    // The constructor accepts 3 x values against 4 y values; it is create() that throws, before it
    // has put anything on the axes, so the three parts stay null.
    OrvEllipse w("e", std::make_shared<const XYData>(XYData{{1, 2, 3}, {1, 2, 3, 4}}), a);
    EXPECT_THROW(w.create(), std::invalid_argument);
    EXPECT_TRUE(a->artists().empty());
    EXPECT_EQ(w.artist(), std::make_tuple(nullptr, nullptr, nullptr));
    EXPECT_THROW(ConfidenceShape::of({1, 2, 3}, {1, 2, 3, 4}, 3), std::invalid_argument);
}

// The drawing step alone, on any axes: matplotlib's vertices at each size, in the colours
// given; points without an ellipse say why; unequal lengths are refused before drawing.
TEST_F(Ellipse, confidenceEllipseDrawsOnTheAxesGiven)
{
    for (const json &c : fixture()["cases"]) {
        const double nstd = c["nstd"].get<double>();
        SCOPED_TRACE(c["name"].get<std::string>() + " at " + std::to_string(nstd));
        plot::Figure f;
        plot::Axes *a = f.add_subplot(1, 1, 1);
        const auto e = OrvEllipse::confidence_ellipse(c["x"].get<std::vector<double>>(),
                                                      c["y"].get<std::vector<double>>(), a, nstd,
                                                      plot::Rgba{0, 0, 1, 0.5});
        ASSERT_TRUE(e.face && e.outline);
        EXPECT_TRUE(e.why.empty()) << e.why;
        // The patch and its outline are the two artists: unlike the wrapper's create(), this step
        // draws no points.
        EXPECT_EQ(a->artists().size(), 2u);
        // The colour given fills the patch, its alpha of 0.5 included; the outline, for which no
        // colour is passed, is opaque black.
        EXPECT_EQ(e.face->facecolor, (plot::Rgba{0, 0, 1, 0.5}));
        EXPECT_EQ(e.outline->color, (plot::Rgba{0, 0, 0, 1}));
        for (const json &v : c["vertices"]) {
            double best = HUGE_VAL;
            for (size_t i = 0; i < e.outline->xdata.size(); ++i)
                best = std::min(best, std::hypot(e.outline->xdata[i] - v[0].get<double>(),
                                                 e.outline->ydata[i] - v[1].get<double>()));
            EXPECT_LT(best,
                      1e-9 * std::max(1.0, std::hypot(v[0].get<double>(), v[1].get<double>())));
        }
    }
    plot::Figure f;
    plot::Axes *a = f.add_subplot(1, 1, 1);
    const auto flat = OrvEllipse::confidence_ellipse({2, 2, 2}, {1, 2, 4}, a);
    EXPECT_NE(flat.why.find("x has no spread"), std::string::npos) << flat.why;
    EXPECT_TRUE(flat.outline->xdata.empty());
    // The try block is there to check the message as well as the type. ADD_FAILURE does not leave
    // the test, so the artist count is still checked afterwards.
    try {
        OrvEllipse::confidence_ellipse({1, 2}, {1, 2, 3}, a);
        ADD_FAILURE() << "unequal lengths drew";
    } catch (const std::invalid_argument &e) {
        EXPECT_NE(std::string(e.what()).find("x and y must be the same size"), std::string::npos);
    }
    // Both artists come from the flat points, whose empty patch and outline are on the axes; the
    // refused call added none.
    EXPECT_EQ(a->artists().size(), 2u);
}

TEST_F(Ellipse, settingsAppliedOrRefusedWhole)
{
    auto w = drawn(dataOf(fixture()["cases"][2]), {"Current", "Dwell"}, {"pA", ""});
    EXPECT_EQ(ax->get_xlabel(), "Current/pA");
    EXPECT_EQ(ax->get_ylabel(), "Dwell");
    // This Value shares the dictionary in use, which lets sameDict tell later whether a refusal
    // left that very object in place.
    const Value shown = w->plotparm();
    // Returns a deep copy of the first settings with one key changed, so edits do not build on
    // each other. A None value stands for removing the key, which means this helper cannot set a
    // key to None.
    auto edit = [&](const char *key, Value v) {
        Value p = shown.deepCopy();
        if (v.isNone())
            p.dict().erase(key);
        else
            p.dict().set(key, std::move(v));
        return p;
    };
    // The first member is the key that the printed refusal has to name. The size appears twice,
    // once as zero and once as text; as an int it is accepted further down.
    const std::pair<const char *, Value> refused[] = {
        {"fc", edit("fc", Value())},
        {"ec", edit("ec", "nocolour")},
        {"markerstyle", edit("markerstyle", "not a marker")},
        {"markersize", edit("markersize", "6")},
        {"fillstyle", edit("fillstyle", "half")},
        {"linestyle", edit("linestyle", "~")},
        {"nstd", edit("nstd", 0.0)},
        {"nstd", edit("nstd", "2")},
        {"linewidth", edit("linewidth", -1.0)},
    };
    plot::Polygon *face = w->face();
    for (const auto &[key, p] : refused) {
        SCOPED_TRACE(p.repr());
        // The keys before the bad one are not applied either.
        Value bad = p.deepCopy();
        // Good values are changed beside the bad one, so a partial apply would show. The entry
        // that tests the marker size keeps its text "6", since 15.0 there would make the
        // dictionary valid.
        bad.dict().set("markersize", bad.dict().at("markersize").isText() ? Value("6") : 15.0);
        bad.dict().set("linelabel", "renamed");
        testing::internal::CaptureStdout();
        w->parmsetter(bad);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(key), std::string::npos) << out;
        EXPECT_TRUE(sameDict(w->plotparm(), shown));
        // parmgetter() makes its own answer instead of returning the stored dictionary, so this
        // checks more than the identity test before it.
        EXPECT_EQ(w->parmgetter().repr(), shown.repr());
        EXPECT_EQ(w->face(), face);
    }
    // The same size, also as an int, restyles the same patch; the outline's style is kept in
    // the settings but reads back as "-".
    Value same = edit("nstd", 3);
    same.dict().set("linestyle", "--");
    same.dict().set("fc", "#ff000080");
    same.dict().set("markerstyle", "s");
    w->parmsetter(same);
    EXPECT_EQ(w->face(), face);
    EXPECT_EQ(w->outline()->linestyle, "--");
    EXPECT_EQ(w->points()->marker, "s");
    // The line style goes to the outline; the points must not become joined by a line.
    EXPECT_EQ(w->points()->linestyle, "None");
    EXPECT_TRUE(sameDict(w->plotparm(), same));
    EXPECT_EQ(w->parmgetter().dict().at("linestyle"), Value("-"));
    EXPECT_EQ(w->parmgetter().dict().at("fc"), Value("#ff000080"));
    // A new size takes the old patch off and puts a third as large one in its place.
    const double before = *std::max_element(face->x.begin(), face->x.end());
    const size_t artists = ax->artists().size();
    const auto xlim = ax->get_xlim(), ylim = ax->get_ylim();
    // The old patch leaves the axes here, so its extent had to be measured before this call and
    // face is not read after it.
    w->parmsetter(edit("nstd", 1.0));
    EXPECT_EQ(ax->artists().size(), artists);
    EXPECT_EQ(w->nstd(), 1.0);
    const ConfidenceShape s = ConfidenceShape::of(w->xdata(), w->ydata(), 1.0);
    const double after = *std::max_element(w->face()->x.begin(), w->face()->x.end());
    // The half-width is proportional to the size. Going from 3 to 1 with a centre at 10 and an old
    // right edge at 16, the new edge lies at 12.
    EXPECT_NEAR(after - s.mx, (before - s.mx) / 3, 1e-9);
    // The dashes are gone because edit() starts from the first settings, not from those applied
    // last.
    EXPECT_EQ(w->outline()->linestyle, "-");
    // A larger ellipse leaves the view where it was, as a patch added to matplotlib's axes.
    w->parmsetter(edit("nstd", 6.0));
    EXPECT_EQ(w->nstd(), 6.0);
    EXPECT_EQ(ax->get_xlim(), xlim);
    EXPECT_EQ(ax->get_ylim(), ylim);
}

TEST_F(Ellipse, copiesAndRoundTrip)
{
    auto w = drawn(dataOf(fixture()["cases"][4]));
    Value p = w->plotparm().deepCopy();
    // The size and the marker size are set as ints on purpose: the comparison by repr after
    // loading would tell 2 from 2.0.
    p.dict().set("nstd", 2);
    p.dict().set("markersize", 9);
    p.dict().set("linestyle", ":");
    w->parmsetter(p);

    // A copy keeps the name and look, with settings of its own.
    auto c = std::dynamic_pointer_cast<OrvEllipse>(w->copy({}, ax));
    EXPECT_EQ(c->name, "ellipse0");
    EXPECT_EQ(c->nstd(), 2.0);
    EXPECT_EQ(c->plotparm().repr(), w->plotparm().repr());
    // Equal by repr but not the same object: if the copy shared the dictionary, the change of its
    // marker size below would reach the source.
    EXPECT_FALSE(sameDict(c->plotparm(), w->plotparm()));
    EXPECT_EQ(c->face()->x, w->face()->x);
    Value cp = c->plotparm().deepCopy();
    cp.dict().set("markersize", 3.0);
    c->parmsetter(cp);
    EXPECT_EQ(w->points()->markersize, 9);
    EXPECT_EQ(w->plotparm().dict().at("markersize"), Value(9));
    testing::internal::CaptureStdout();
    c->remove();
    // The second removal must not throw; it reports the points and the ellipse separately as no
    // longer there.
    c->remove();
    const std::string twice = testing::internal::GetCapturedStdout();
    EXPECT_NE(twice.find("the points are not on the axes"), std::string::npos) << twice;
    EXPECT_NE(twice.find("the ellipse is not on the axes"), std::string::npos) << twice;

    store.get_axparm("ax0", false, true, false, false);
    store.getfigureparm();
    QTemporaryDir dir;
    for (const char *file : {"e.orvfig", "e.orvfigz"}) {
        SCOPED_TRACE(file);
        const std::string path = dir.filePath(file).toStdString();
        // The writer calls this back with the open file and the group to fill, so the same filler
        // serves the plain and the compressed format.
        const FigureFiller fill = [this](h5::HDFStore &hf, h5::Group &g) {
            getsavefigIO(hf, g, store, "ConfidenceEllipse", {});
        };
        if (std::string(file).ends_with("z"))
            writeOrvfigz(path, "1", {{"e", fill}});
        else
            writeOrvfig(path, "1", "e", fill);
        h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
        plot::Figure f2;
        Figurestore back(&f2);
        StoreHost host(back);
        testing::internal::CaptureStdout();
        loadfig(hf, figureGroups(hf).at(0).second, host);
        // Refused settings are reported on stdout, so an empty capture shows that the load raised
        // no such message.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        auto w2 = std::dynamic_pointer_cast<OrvEllipse>(back.getartist("ax0", "ellipse0"));
        ASSERT_TRUE(w2);
        // Type-strict: the int size and marker size come back as ints.
        EXPECT_EQ(w2->plotparm().repr(), w->plotparm().repr());
        EXPECT_EQ(w2->nstd(), 2.0);
        EXPECT_EQ(w2->xdata(), w->xdata());
        EXPECT_EQ(w2->ydata(), w->ydata());
        // Exact equality is meant: the data and the size come back unchanged, and the same
        // calculation on them gives the same vertices.
        EXPECT_EQ(w2->face()->x, w->face()->x);
        EXPECT_EQ(w2->outline()->linestyle, ":");
        EXPECT_EQ(w2->longnames(), (NamePair{"X", "Y"}));
    }
}

// pandas and PyTables read our ellipse group (its table, attributes and settings with their
// types), and an ellipse group they rewrite opens here with their data and settings.
TEST_F(Ellipse, interop_pandas_orvfig_artists)
{
    auto w = drawn(dataOf(fixture()["cases"][2]));
    store.get_axparm("ax0", false, true, false, false);
    store.getfigureparm();
    QTemporaryDir dir;
    const std::string ours = dir.filePath("ours.orvfig").toStdString();
    const std::string theirs = dir.filePath("theirs.orvfig").toStdString();
    writeOrvfig(ours, "1", "e", [this](h5::HDFStore &hf, h5::Group &g) {
        getsavefigIO(hf, g, store, "ConfidenceEllipse", {});
    });
    const std::string script = ORVANE_ELLIPSE_INTEROP_SCRIPT;
    std::string out;
    // Fatal, because the output of a failed script would not parse as the JSON read next. The
    // quotes keep paths with spaces in one piece.
    ASSERT_EQ(test::runCommand(test::python() + " '" + script + "' check '" + ours + "'", &out), 0)
        << out;
    const json j = json::parse(out)["ellipse0"];
    EXPECT_EQ(j["infokeys"], json::array({"objtype", "name", "plotparm", "nstd", "axobname"}));
    EXPECT_EQ(j["objtype"], "ellipse");
    // The type is stored beside the value because nlohmann json treats 3 and 3.0 as equal numbers.
    EXPECT_EQ(j["nstd"], json({{"type", "float"}, {"value", 3.0}}));
    EXPECT_EQ(j["columns"], json::array({0, 1}));
    EXPECT_EQ(j["dtypes"], json::array({"float64", "float64"}));
    EXPECT_EQ(j["index"].size(), w->xdata().size());
    EXPECT_EQ(j["x"].get<std::vector<double>>(), w->xdata());
    EXPECT_EQ(j["y"].get<std::vector<double>>(), w->ydata());
    std::vector<std::string> keys, types;
    // The settings come as a list of pairs, key first, so that their order can be compared with
    // the order of the wrapper's own keys.
    for (const json &kv : j["plotparm"]) {
        keys.push_back(kv[0]);
        types.push_back(kv[1]["type"]);
    }
    EXPECT_EQ(keys, w->plotparm().dict().keys());
    EXPECT_EQ(types, (std::vector<std::string>{"str", "str", "float", "float", "str", "str", "str",
                                               "float", "str", "str", "str", "float"}));

    ASSERT_EQ(test::runCommand(
                  test::python() + " '" + script + "' write '" + ours + "' '" + theirs + "'", &out),
              0)
        << out;
    h5::HDFStore hf(theirs, h5::HDFStore::Mode::Read);
    plot::Figure f2;
    Figurestore back(&f2);
    StoreHost host(back);
    testing::internal::CaptureStdout();
    loadfig(hf, figureGroups(hf).at(0).second, host);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    auto w2 = std::dynamic_pointer_cast<OrvEllipse>(back.getartist("ax0", "ellipse0"));
    ASSERT_TRUE(w2);
    // The size 2.0, the int marker size 9, the marker "s", x + 1 and y * 2 are the changes the
    // script's write mode makes; they must be altered there and here together.
    EXPECT_EQ(w2->nstd(), 2.0);
    EXPECT_EQ(w2->plotparm().dict().at("markersize"), Value(9));
    EXPECT_EQ(w2->points()->marker, "s");
    EXPECT_EQ(w2->points()->markersize, 9);
    for (size_t i = 0; i < w->xdata().size(); ++i) {
        EXPECT_EQ(w2->xdata()[i], w->xdata()[i] + 1.0);
        EXPECT_EQ(w2->ydata()[i], w->ydata()[i] * 2.0);
    }
    // The ellipse is worked out anew from the changed points at size 2, so the patch must begin at
    // the first point of that shape and not at that of the file we wrote.
    const ConfidenceShape s = ConfidenceShape::of(w2->xdata(), w2->ydata(), 2.0);
    const auto [ex, ey] = s.at(0);
    EXPECT_NEAR(w2->face()->x[0], ex, 1e-12);
    EXPECT_NEAR(w2->face()->y[0], ey, 1e-12);
}
