// The stacked area artist against matplotlib's stackplot (tools/oracles/figure_linefamily.py):
// polygons and first-draw settings; settings applied whole or refused whole; copies and the
// figure-file round trip.
#include "apps/visualization/orvfig/artist/orvstackpg.h"
#include "apps/visualization/orvfig/artistrecords.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/artist.h"
#include "lib/plot/figure.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <algorithm>
#include <fstream>

using namespace orvane;
using namespace orvane::visualization;
using nlohmann::json;

namespace {

// Builds a drawn wrapper from one fixture case, whose "x", "ys" and "labels" become the shared
// data and the area names. The axes come in as a raw pointer, so the caller declares its figure
// before the wrapper and the wrapper is destroyed first.
std::shared_ptr<OrvStackPg> stackOn(plot::Axes *ax, const json &c)
{
    auto data = std::make_shared<StackData>();
    data->x = c["x"].get<std::vector<double>>();
    // One inner list is one series and so one area: three lists in "ys" give three polygons,
    // stacked in file order.
    for (const json &y : c["ys"])
        data->y.push_back(y.get<std::vector<double>>());
    auto w = std::make_shared<OrvStackPg>("stack0", data, ax,
                                          c["labels"].get<std::vector<std::string>>());
    // create() draws and also reads the settings back, so plotparm() holds a dict on return.
    // plot() alone would leave it None, as polygonsPickAndUnsetSettingsNeverRaise shows.
    w->create();
    return w;
}

// Parses the fixture again on every call and returns the "stack" array by value, so the result
// does not depend on the parsed document that dies here.
json stacks()
{
    std::ifstream in(test::dataPath("figure/linefamily.json"));
    return json::parse(in)["stack"];
}

} // namespace

TEST(OrvStackPg, polygonsAndSettingsEqualMatplotlibs)
{
    for (const json &c : stacks()) {
        plot::Figure fig;
        auto w = stackOn(fig.add_subplot(), c);
        // An ASSERT, because the loop below indexes the fixture with the polygon's index and must
        // not run on when the counts differ.
        ASSERT_EQ(w->artist().size(), c["polygons"].size());
        const ValueDict p = w->plotparm().dict();
        // The keys are compared as a vector, so their order is pinned as well as their names.
        EXPECT_EQ(p.keys(), (std::vector<std::string>{"fc", "ec", "label", "edgewidth", "alpha"}));
        EXPECT_EQ(p.at("alpha"), Value(0.8));
        for (size_t i = 0; i < w->artist().size(); ++i) {
            SCOPED_TRACE(i);
            const json &want = c["polygons"][i];
            const plot::Polygon &poly = *w->artist()[i];
            std::vector<std::pair<double, double>> pts;
            for (size_t k = 0; k < poly.x.size(); ++k)
                pts.emplace_back(poly.x[k], poly.y[k]);
            // Sorting and dropping repeats compares the outline as a set of vertices. Start point,
            // direction and a repeated closing point then do not matter: (0,0) (1,0) (1,1) (0,0)
            // becomes three points. The fixture's points are not treated this way, so they must
            // already be stored sorted and unique.
            std::sort(pts.begin(), pts.end());
            pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
            std::vector<std::pair<double, double>> wantPts;
            for (const json &q : want["points"])
                wantPts.emplace_back(q[0].get<double>(), q[1].get<double>());
            EXPECT_EQ(pts, wantPts);
            EXPECT_EQ(p.at("fc").items()[i], Value(want["fc"].get<std::string>()));
            // The edge colour is held against the fixture's fill colour on purpose: a freshly
            // drawn area has an edge of the same colour as its face.
            EXPECT_EQ(p.at("ec").items()[i], Value(want["fc"].get<std::string>()));
            EXPECT_EQ(p.at("label").items()[i], Value(want["label"].get<std::string>()));
        }
    }
}

TEST(OrvStackPg, settingsApplyWholeOrNotAtAll)
{
    plot::Figure fig;
    auto w = stackOn(fig.add_subplot(), stacks()[0]);
    // The deep copy keeps the edits below out of the wrapper's own dict; without it a change could
    // show up before setPlotparm has judged it.
    ValueDict good = w->plotparm().deepCopy().dict();
    // The list settings need one entry per area, and the first fixture case has three. "edgewidth"
    // is one number for all of them, which is why it can be checked on the last polygon.
    good.set("fc", Value::list({"red", "#00ff00", "blue"}));
    good.set("edgewidth", 2.0);
    w->setPlotparm(Value(good));
    EXPECT_EQ(w->artist()[0]->facecolor, plot::toRgba("red"));
    EXPECT_EQ(w->artist()[2]->linewidth, 2.0);
    // A Value copy refers to the same dict, so this keeps hold of the exact object the wrapper
    // stores, for the address check after each refusal.
    const Value applied = w->plotparm();
    const Value look = w->parmgetter();

    struct Bad {
        const char *key;
        Value value; // none: removed
    };
    // One fault per row: a short list, a plain text where a list belongs, an unknown colour in the
    // middle, a missing key, a text for a number, and an alpha above 1.
    const Bad bads[] = {{"fc", Value::list({"red", "blue"})}, // one colour short
                        {"ec", Value("red")},
                        {"fc", Value::list({"red", "nocolour", "blue"})},
                        {"label", Value()},
                        {"edgewidth", Value("wide")},
                        {"alpha", Value(1.5)}};
    for (const Bad &b : bads) {
        SCOPED_TRACE(b.key);
        ValueDict t = applied.deepCopy().dict();
        // Every refused dict also carries a valid label change. If the setter applied settings one
        // by one, x, y, z would show up in parmgetter() although the dict as a whole was refused.
        // In the "label" row the key is erased again just below.
        t.set("label", Value::list({"x", "y", "z"}));
        if (b.value.isNone())
            t.erase(b.key);
        else
            t.set(b.key, b.value);
        w->setPlotparm(Value(t));
        // Addresses are compared, not contents: a refusal must leave the stored dict object in
        // place, and storing an equal copy would fail here.
        EXPECT_EQ(&w->plotparm().dict(), &applied.dict());
        EXPECT_EQ(w->parmgetter(), look);
    }
}

TEST(OrvStackPg, refusalsNameTheSettingAndItsPlace)
{
    plot::Figure fig;
    auto w = stackOn(fig.add_subplot(), stacks()[0]);
    const Value kept = w->plotparm().deepCopy();
    struct Bad {
        const char *key;
        Value value;         // none: removed
        const char *message; // its start, for the colour parser's own words
    };
    const Bad bads[] = {
        {"fc", Value::list({"red", "blue"}), "stack settings: \"fc\" holds 2 entries for 3 areas"},
        {"ec", Value(2.0), "stack settings: \"ec\" must be a list, not float"},
        {"fc", Value::list({"red", "nocolour", "blue"}), "stack settings: \"fc\"[1]: "},
        {"label", Value(), "stack settings: KeyError: 'label'"},
        {"edgewidth", Value("wide"), "edgewidth must be a number, not str"},
        {"alpha", Value(1.5), "stack settings: \"alpha\" must lie in [0.0, 1.0]"}};
    // Here setstackparm is called directly, because it throws where setPlotparm swallows the
    // refusal, and only the exception carries the text to compare.
    for (const Bad &b : bads) {
        SCOPED_TRACE(b.key);
        Value t = kept.deepCopy();
        if (b.value.isNone())
            t.dict().erase(b.key);
        else
            t.dict().set(b.key, b.value);
        try {
            w->setstackparm(t);
            ADD_FAILURE() << "accepted";
        } catch (const std::exception &e) {
            // rfind with position 0 can match only at the start, so 0 means "begins with". That
            // leaves the tail free, such as the colour parser's words after "\"fc\"[1]: ", where 1
            // is the zero-based place of the bad colour.
            EXPECT_EQ(std::string(e.what()).rfind(b.message, 0), 0u) << e.what();
        }
        EXPECT_EQ(w->parmgetter(), kept);
    }
}

TEST(OrvStackPg, polygonsPickAndUnsetSettingsNeverRaise)
{
    plot::Figure fig;
    plot::Axes *ax = fig.add_subplot();
    // Two x positions and two series, so the stack has two areas and needs two labels.
    auto data = std::make_shared<StackData>(StackData{{0, 1}, {{1, 2}, {3, 4}}});
    OrvStackPg w("stack0", data, ax, {"a", "b"});
    // plot() instead of create() leaves the settings unread, which is the state the last two
    // checks need.
    w.plot();
    for (const plot::Polygon *p : w.artist())
        EXPECT_TRUE(p->get_picker().has_value());
    // Drawn but never read: a refused dict is reported, not raised, and nothing is kept.
    EXPECT_NO_THROW(w.setPlotparm(Value(ValueDict{{"fc", Value::list({"red"})}})));
    EXPECT_TRUE(w.plotparm().isNone());
}

TEST(OrvStackPg, copiesAndFigureFile)
{
    plot::Figure fig;
    auto w = stackOn(fig.add_subplot(), stacks()[0]);
    // The axes name is part of the saved "artistinfo", whose keys are checked below.
    w->setAxobname("ax0");
    plot::Figure other;
    auto copy = std::dynamic_pointer_cast<OrvStackPg>(w->copy(std::nullopt, other.add_subplot()));
    ASSERT_TRUE(copy);
    // Both wrappers point at the same data object; a copy duplicates the settings but not the
    // numbers.
    EXPECT_EQ(copy->data(), w->data());
    ValueDict edited = copy->plotparm().dict();
    edited.at("fc").items();
    // Different addresses prove that the colour lists were copied too. With a shared list, editing
    // one figure's colours would change the other's.
    EXPECT_NE(&copy->plotparm().dict().at("fc").items(), &w->plotparm().dict().at("fc").items());
    EXPECT_FALSE(w->fitobjdata());

    QTemporaryDir dir;
    const std::string path = dir.filePath("stack.h5").toStdString();
    // The labels are changed before saving, so the loaded artist cannot pass by merely falling
    // back on its first-draw settings.
    ValueDict p = w->plotparm().deepCopy().dict();
    p.set("label", Value::list({"one", "two", "three"}));
    w->setPlotparm(Value(p));
    {
        // The inner scope ends the writer and its group handle before the same path is opened for
        // reading.
        h5::HDFStore hf(path, h5::HDFStore::Mode::Write);
        h5::Group g = hf.ensureGroup("/fig/ax0/stack0");
        EXPECT_TRUE(w->save(hf, g));
        hf.close();
    }
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    const h5::Group g = hf.group("/fig/ax0/stack0");
    EXPECT_EQ(g.attribute("artisttype"), Value("stackpolygon"));
    EXPECT_EQ(g.attribute("artistinfo").dict().keys(),
              (std::vector<std::string>{"objtype", "name", "plotparm", "axobname", "longnames"}));
    plot::Figure fresh;
    // The saved "artisttype" text is the key under which the wrapper is found again. What create()
    // gives here is still without data or axes; load() supplies both.
    auto loaded = std::dynamic_pointer_cast<OrvStackPg>(Artistobj::get("stackpolygon").create());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->load(fresh.add_subplot(), hf, g));
    EXPECT_EQ(loaded->data()->x, w->data()->x);
    EXPECT_EQ(loaded->data()->y, w->data()->y);
    EXPECT_EQ(loaded->plotparm().dict(), p);
    // Checked on the polygon itself, because equal stored settings would not show that load() also
    // applied them to the drawing.
    EXPECT_EQ(loaded->artist()[1]->get_label(), "two");
    EXPECT_EQ(loaded->longnames(), w->longnames());
}
