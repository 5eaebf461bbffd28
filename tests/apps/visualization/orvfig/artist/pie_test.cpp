// The pie: first-draw options checked and fitted to each pie (explode offsets), no
// percentages for an empty format, settings read and applied or refused whole, copies that
// share no settings and the figure-file round trip without asking again.

#include "apps/visualization/orvfig/artist/orvpie.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// A full set of first-draw options that a test can vary. "colors" is left out, and whole numbers
// are given for the angle and the radius, which are accepted like fractions.
ValueDict options(Value explode = Value(), std::string autopct = "%1.1f%%")
{
    return ValueDict{{"explode", explode},   {"autopct", autopct}, {"pctdistance", 0.6},
                     {"labeldistance", 1.1}, {"startangle", 90},   {"radius", 1},
                     {"shadow", false},      {"normalize", true}};
}

// The values add up to 10, so the shares are easy to read: 50, 30 and 20 percent. Each call makes
// a new object, so tests compare its contents and not its pointer.
std::shared_ptr<PieData> data()
{
    return std::make_shared<PieData>(PieData{{"open", "blocked", "gated"}, {5, 3, 2}});
}

struct Pie : ::testing::Test {
    plot::Figure figure;
    // The store takes the figure's address, so the figure has to be declared first; it is then
    // also destroyed last.
    Figurestore store{&figure, [] {}};
    plot::Axes *ax = nullptr;
    void SetUp() override
    {
        store.gs = figure.add_gridspec(1, 1);
        ax = figure.add_subplot(store.gs->cell(0, 0));
        // Registers the axes as "ax0", the name under which the round trip adds the pie and looks
        // it up again. Row and column are both the tuple (0, 0), the single cell of the grid.
        store.addaxs(
            ax, "ax0", {},
            Value(ValueDict{{"row", Value::tuple({0, 0})}, {"col", Value::tuple({0, 0})}}));
    }
};

} // namespace

TEST_F(Pie, firstDrawAndOptions)
{
    OrvPie pie("pie0", data(), ax, Value(), Value(options()));
    pie.create();
    ASSERT_EQ(pie.wedges().size(), 3u);
    ASSERT_EQ(pie.autotexts().size(), 3u);
    // 5 of 5 + 3 + 2 is 0.5, which "%1.1f%%" prints as "50.0%".
    EXPECT_EQ(pie.autotexts()[0]->text, "50.0%");
    EXPECT_EQ(pie.texts()[1]->text, "blocked");
    const ValueDict &p = pie.plotparm().dict();
    EXPECT_EQ(p.at("wedges").dict().at("color").items().size(), 3u);
    // Colours are read back as text with the alpha digits included, one entry per wedge.
    EXPECT_EQ(p.at("wedges").dict().at("color").items()[1], Value("#ff7f0eff"));
    EXPECT_EQ(p.at("autotexts").dict().at("color"), Value("#ffffffff"));

    // An empty format draws no percentages and still reads whole settings.
    OrvPie bare("pie1", data(), ax, Value(), Value(options(Value(), "")));
    bare.create();
    EXPECT_TRUE(bare.autotexts().empty());
    EXPECT_TRUE(bare.plotparm().dict().contains("autotexts"));

    // Offsets of the pie's own wedge count are taken; offsets chosen for a longer first pie
    // are refused, as every bad option, by name.
    const plot::Axes::PieOptions o =
        OrvPie::pieOptions(Value(options(Value::list({0.1, 0.0, 0.2}))), 3);
    EXPECT_EQ(o.explode, (std::vector<double>{0.1, 0.0, 0.2}));
    // Each row pairs an option with a dict that is bad in that option alone: four offsets for
    // three wedges, a format with two conversions, a number where a bool belongs, a negative
    // radius and an empty colour list.
    const std::pair<const char *, ValueDict> bad[] = {
        {"explode", options(Value::list({0.1, 0.0, 0.2, 0.3}))},
        {"autopct",
         [] {
             auto d = options();
             d.set("autopct", "%d %d");
             return d;
         }()},
        {"shadow",
         [] {
             auto d = options();
             d.set("shadow", 1);
             return d;
         }()},
        {"radius",
         [] {
             auto d = options();
             d.set("radius", -1.0);
             return d;
         }()},
        {"colors",
         [] {
             auto d = options();
             d.set("colors", Value::list({}));
             return d;
         }()},
    };
    for (const auto &[key, opts] : bad) {
        SCOPED_TRACE(key);
        try {
            // The options are checked without a pie object; the wedge count is passed in because
            // the length of "explode" has to fit it.
            OrvPie::pieOptions(Value(opts), 3);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument &e) {
            // The name may stand anywhere in the message; the exact wording is not pinned here.
            EXPECT_NE(std::string(e.what()).find(key), std::string::npos) << e.what();
        }
    }
}

TEST_F(Pie, settingsAppliedOrRefusedWholeAndCopies)
{
    auto pie = std::make_shared<OrvPie>("pie0", data(), ax, Value(), Value(options()));
    pie->create();
    // Kept as text, so no later edit of a shared dict can alter the reference.
    const std::string shown = pie->plotparm().repr();
    // Returns the pie's current settings, whole, with one value replaced. It reads them at the
    // time of the call, so edits made after a successful parmsetter build on the new state.
    auto edit = [&](const char *group, const char *key, Value v) {
        Value p = pie->plotparm().deepCopy();
        p.dict().at(group).dict().set(key, std::move(v));
        return p;
    };
    Value missing = pie->plotparm().deepCopy();
    missing.dict().at("autotexts").dict().erase("fontsize");
    // The first row's colour list is shorter than the pie, which is allowed, so the unknown name
    // alone is the reason for the refusal.
    const std::pair<const char *, Value> refused[] = {
        {"bad wedge colour", edit("wedges", "color", Value::list({"#ff0000", "nocolour"}))},
        {"missing key", missing},
        {"size as text", edit("texts", "fontsize", "12")},
    };
    for (const auto &[what, p] : refused) {
        SCOPED_TRACE(what);
        // parmsetter does not throw on a refusal but prints it. The output is captured so the test
        // can demand that something was reported.
        testing::internal::CaptureStdout();
        pie->parmsetter(p);
        EXPECT_NE(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(pie->plotparm().repr(), shown);
        // Both views are compared: the stored settings above and here the ones parmgetter() gives.
        EXPECT_EQ(pie->parmgetter().repr(), shown);
    }
    // A short colour list restyles the wedges it covers.
    pie->parmsetter(edit("wedges", "color", Value::list({"#ff0000ff"})));
    // The list has one entry for three wedges: the first turns red and the second keeps its drawn
    // colour.
    EXPECT_EQ(plot::toHex(pie->wedges()[0]->facecolor, true), "#ff0000ff");
    EXPECT_EQ(plot::toHex(pie->wedges()[1]->facecolor, true), "#ff7f0eff");

    auto c = std::dynamic_pointer_cast<OrvPie>(pie->copy({}, ax));
    EXPECT_EQ(c->name, "pie0");
    // edit() starts from the first pie's settings, so the copy is handed a whole dict, in which
    // just the font size differs. The original must stay at 10 although both pies lie on the same
    // axes.
    c->parmsetter(edit("texts", "fontsize", 20));
    EXPECT_EQ(pie->texts()[0]->fontsize, 10);
    EXPECT_EQ(c->texts()[0]->fontsize, 20);
    c->remove();
    EXPECT_TRUE(c->wedges().empty());
}

TEST_F(Pie, roundTripKeepsOptionsAndLook)
{
    // The middle wedge is pushed out, so its outline shows after loading whether the first-draw
    // options were restored.
    auto pie = std::make_shared<OrvPie>("pie0", data(), ax, Value(),
                                        Value(options(Value::list({0.0, 0.1, 0.0}))));
    pie->create();
    store.addartist("ax0", pie->name, pie);
    Value p = pie->plotparm().deepCopy();
    // Black in place of the white that the percentages are first drawn with, so that the loaded
    // colour has to come from the file.
    p.dict().at("autotexts").dict().set("color", "#000000ff");
    pie->parmsetter(p);
    store.get_axparm("ax0", false, true, false, false);
    store.getfigureparm();
    QTemporaryDir dir;
    for (const char *file : {"p.orvfig", "p.orvfigz"}) {
        SCOPED_TRACE(file);
        const std::string path = dir.filePath(file).toStdString();
        // The same fill step serves both file kinds: the writer opens the group and this puts the
        // store's figure into it.
        const FigureFiller fill = [this](h5::HDFStore &hf, h5::Group &g) {
            getsavefigIO(hf, g, store, "Pie", {});
        };
        // The trailing "z" picks the writer. That one takes a list of named figures, the other a
        // single name with its fill step.
        if (std::string(file).ends_with("z"))
            writeOrvfigz(path, "1", {{"p", fill}});
        else
            writeOrvfig(path, "1", "p", fill);
        h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
        plot::Figure f2;
        Figurestore back(&f2);
        StoreHost host(back);
        // Loading must print nothing, as a refused setting would be reported on standard output
        // and might otherwise pass unseen.
        testing::internal::CaptureStdout();
        loadfig(hf, figureGroups(hf).at(0).second, host);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        auto p2 = std::dynamic_pointer_cast<OrvPie>(back.getartist("ax0", "pie0"));
        ASSERT_TRUE(p2);
        EXPECT_EQ(p2->plotparm(), pie->plotparm());
        EXPECT_EQ(p2->initparm(), pie->initparm());
        EXPECT_EQ(p2->data()->x, pie->data()->x);
        EXPECT_EQ(p2->data()->y, pie->data()->y);
        EXPECT_EQ(plot::toHex(p2->autotexts()[0]->color, true), "#000000ff");
        // The outline of the offset wedge: equal x positions mean that the offset itself came
        // back, not only the stored option.
        EXPECT_EQ(p2->wedges()[1]->x, pie->wedges()[1]->x);
    }
}

// The restyling step alone: it draws a whole dict and keeps nothing; a refused one (checked
// first) changes no wedge and reaches the caller.
TEST_F(Pie, restyleStepDrawsWithoutKeeping)
{
    OrvPie pie("pie0", data(), ax, Value(), Value(options()));
    EXPECT_THROW(OrvPie().xdata(), std::logic_error);
    pie.create();
    EXPECT_EQ(pie.xdata(), data()->x);
    // The bindings to wedges and autotexts are references to the pie's own lists, which the
    // address checks below confirm.
    const auto [wedges, texts, autotexts] = pie.artist();
    EXPECT_EQ(&wedges, &pie.wedges());
    EXPECT_EQ(texts.size(), 3u);
    EXPECT_EQ(&autotexts, &pie.autotexts());
    EXPECT_EQ(pie.ydata(), data()->y);
    const std::string kept = pie.plotparm().repr();
    Value red = pie.plotparm().deepCopy();
    // Two colours for three wedges, so the third one is left as it was.
    red.dict().at("wedges").dict().set("color", Value::list({"#ff0000ff", "#00ff00ff"}));
    red.dict().at("texts").dict().set("fontsize", 14);
    pie.setpieparm(red);
    EXPECT_EQ(plot::toHex(pie.wedges()[1]->facecolor, true), "#00ff00ff");
    EXPECT_EQ(pie.texts()[2]->fontsize, 14);
    // setpieparm changed the drawing, yet the stored settings are still the old ones; storing is a
    // separate step that this call leaves out.
    EXPECT_EQ(pie.plotparm().repr(), kept);

    Value bad = red.deepCopy();
    // The first colour is valid and differs from the red now shown. If wedges were painted before
    // the whole list was checked, wedge 0 would turn blue before the throw.
    bad.dict().at("wedges").dict().set("color", Value::list({"#0000ffff", "nocolour"}));
    EXPECT_THROW(pie.setpieparm(bad), std::invalid_argument);
    EXPECT_EQ(plot::toHex(pie.wedges()[0]->facecolor, true), "#ff0000ff");
}
