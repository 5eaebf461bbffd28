// The kernel-density curves: densities per column with missing cells dropped and columns
// without two distinct values skipped, settings refused whole, recomputation on "num" and
// "bw_method" only, copies that share no settings, and the figure-file round trip that
// reads the stored table back without recomputing.

#include "apps/visualization/orvfig/artist/orvkdepolygon.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"
#include "lib/stats/gaussiankde.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Builds a small three-column frame, draws its density curves on the axes of a figure store, and
// compares the resulting table, settings and drawn polygons with values worked out separately. The
// fixture creates the curves before a test body starts, so the tests begin from a drawn state and
// change it through parmsetter, copy or a save and load. Expected densities come from running
// GaussianKde directly on the same cleaned values, which is why they can be compared exactly.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Column a loses its NaN and keeps five distinct-enough values from 1 to 7. Column b also has a
// NaN, but what remains is 3.0 five times, one distinct value, so it is the column to be skipped.
// Column c is complete. The skipped column sits in the middle so that tests can see whether later
// columns keep their own index.
std::shared_ptr<const frame::Frame> block()
{
    return std::make_shared<const frame::Frame>(frame::Frame::fromColumns(
        {{Value("a"), frame::Column::float64({1.0, 2.5, nan, 4.0, 4.5, 7.0})},
         {Value("b"), frame::Column::float64({3.0, 3.0, nan, 3.0, 3.0, 3.0})},
         {Value("c"), frame::Column::float64({-1.0, 0.0, 2.0, 0.5, 0.25, 9.0})}}));
}

struct Kde : ::testing::Test {
    plot::Figure figure;
    // Takes the address of figure, so figure must stay declared above it: members are built in
    // declaration order and destroyed in reverse.
    Figurestore store{&figure, [] {}};
    plot::Axes *ax = nullptr;
    std::shared_ptr<OrvKDEPolygons> kde;
    std::string printed;
    void SetUp() override
    {
        store.gs = figure.add_gridspec(1, 1);
        ax = figure.add_subplot(store.gs->cell(0, 0));
        store.addaxs(
            ax, "ax0", {},
            Value(ValueDict{{"row", Value::tuple({0, 0})}, {"col", Value::tuple({0, 0})}}));
        kde = std::make_shared<OrvKDEPolygons>("kde1", block(), ax,
                                               std::vector<std::string>{"A", "B", "C"},
                                               std::vector<std::string>{"pA", "pA", "nA"});
        // create() reports skipped columns on stdout; the text is kept so that a test can check
        // it.
        testing::internal::CaptureStdout();
        kde->create();
        printed = testing::internal::GetCapturedStdout();
        // Registered under its own name, "kde1", which is the name the round trip looks up after
        // loading.
        store.addartist("ax0", kde->name, kde);
    }
    // Starts from the artist's current settings, so successive edits add up. The deep copy keeps
    // the change away from the artist until a test passes the result to parmsetter.
    Value edited(const char *key, Value v) const
    {
        Value p = kde->plotparm().deepCopy();
        p.dict().set(key, std::move(v));
        return p;
    }
};

// Equal tables, NaN matching NaN (the skipped columns).
bool sameTable(const std::vector<std::vector<double>> &a, const std::vector<std::vector<double>> &b)
{
    // Sizes are compared before elements, so the indexing below stays in range for both tables.
    // Numbers must match exactly, without a tolerance.
    if (a.size() != b.size())
        return false;
    for (size_t j = 0; j < a.size(); ++j) {
        if (a[j].size() != b[j].size())
            return false;
        for (size_t i = 0; i < a[j].size(); ++i)
            if (!(a[j][i] == b[j][i] || (std::isnan(a[j][i]) && std::isnan(b[j][i]))))
                return false;
    }
    return true;
}

} // namespace

TEST_F(Kde, densitiesPerColumnSkippingWhatHasNone)
{
    EXPECT_NE(printed.find("column 1: fewer than two distinct values"), std::string::npos)
        << printed;
    // Two rows per input column, grid at 2j and density at 2j + 1, so three columns give 6 rows.
    ASSERT_EQ(kde->kderesult().size(), 6u);
    const std::vector<double> a{1.0, 2.5, 4.0, 4.5, 7.0};
    // The grid spans the smallest to the largest kept value, 1 to 7, in the default 200 points.
    const std::vector<double> grid = stats::linspace(1.0, 7.0, 200);
    EXPECT_EQ(kde->kderesult()[0], grid);
    EXPECT_EQ(kde->kderesult()[1], stats::GaussianKde(a).evaluate(grid));
    // The skipped column still holds its rows, filled with NaN, so column c starts at row 4 and
    // not at row 2.
    EXPECT_TRUE(std::isnan(kde->kderesult()[2][0]));
    EXPECT_EQ(kde->kderesult()[4].front(), -1.0);
    EXPECT_EQ(kde->kderesult()[4].back(), 9.0);
    std::vector<std::string> keys;
    for (const auto &[k, p] : kde->artist())
        keys.push_back(k);
    // Keys carry the column number and are not renumbered: with column 1 skipped, the second curve
    // is "kde2".
    EXPECT_EQ(keys, (std::vector<std::string>{"kde0", "kde2"}));
    EXPECT_EQ(kde->artist().at("kde2")->get_label(), "C");
    EXPECT_EQ(ax->get_xlabel(), "values");
    EXPECT_EQ(ax->get_ylabel(), "Density");
    const ValueDict &p = kde->plotparm().dict();
    // Compared as a vector, so the order of the keys is checked as well as their presence.
    EXPECT_EQ(p.keys(), (std::vector<std::string>{"fc", "ec", "label", "edgewidth", "bw_method",
                                                  "num", "alpha"}));
    EXPECT_EQ(p.at("fc").items()[0], Value("#1f77b480"));
    EXPECT_EQ(p.at("fc").items()[1], Value("none"));      // the skipped column
    EXPECT_EQ(p.at("fc").items()[2], Value("#ff7f0e80")); // the next colour of the cycle
    EXPECT_EQ(p.at("num"), Value(200));
}

TEST_F(Kde, textColumnIsRefusedNamingIt)
{
    // The numeric column comes first and could be drawn by itself; the empty artist map at the end
    // shows that the refusal comes before any drawing.
    auto text = std::make_shared<const frame::Frame>(frame::Frame::fromColumns(
        {{Value("a"), frame::Column::float64({1.0, 2.0})},
         {Value("note"), frame::Column::fromValues({Value("x"), Value("y")})}}));
    OrvKDEPolygons k("kde2", text, ax, {"A", "N"}, {"", ""});
    try {
        k.create();
        ADD_FAILURE() << "a text column was accepted";
    } catch (const std::invalid_argument &e) {
        EXPECT_NE(std::string(e.what()).find("column 1 (note)"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(k.artist().empty()); // nothing drawn
}

TEST_F(Kde, settingsAppliedOrRefusedWhole)
{
    const Value before = kde->plotparm();
    // Kept as text, so no later change to a settings dict can alter what the comparisons use.
    const std::string beforeRepr = before.repr();
    const auto table = kde->kderesult();
    struct Case {
        const char *what;
        Value parm;
    };
    Value missing = kde->plotparm().deepCopy();
    missing.dict().erase("alpha");
    // Apart from the first, each case departs from accepted settings in one key, so that key must
    // cause the refusal. The colour list needs an entry for every column, and "nocolour" stands at
    // index 1, so even the entry of the skipped column is checked. For num, 100.0 is refused
    // although it is a whole number.
    const Case refused[] = {
        {"not a dict", Value(3)},
        {"key missing", missing},
        {"alpha text", edited("alpha", "half")},
        {"alpha above 1", edited("alpha", 1.5)},
        {"short fc", edited("fc", Value::list({"#ff0000"}))},
        {"bad colour", edited("ec", Value::list({"red", "nocolour", "blue"}))},
        {"num float", edited("num", 100.0)},
        {"num one", edited("num", 1)},
        {"bw unknown", edited("bw_method", "wide")},
        {"edgewidth negative", edited("edgewidth", -1)},
    };
    // The cases share one artist; this works because a refused call must leave settings, table and
    // curves as they were.
    for (const Case &c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(kde->parmsetter(c.parm), std::invalid_argument);
        EXPECT_EQ(kde->plotparm().repr(), beforeRepr);
        EXPECT_TRUE(sameTable(kde->kderesult(), table));
        EXPECT_EQ(kde->artist().size(), 2u);
        EXPECT_EQ(plot::toHex(kde->artist().at("kde0")->facecolor), "#1f77b4");
    }

    kde->parmsetter(edited("fc", Value::list({"red", "green", "blue"})));
    // Colours are taken by column index: "green" belongs to the skipped column, so kde2 gets entry
    // 2, blue.
    EXPECT_EQ(plot::toHex(kde->artist().at("kde2")->facecolor), "#0000ff");
    EXPECT_TRUE(sameTable(kde->kderesult(), table)); // a restyle recomputes nothing
    EXPECT_EQ(before.repr(), beforeRepr);            // the dict handed in earlier is not altered
}

TEST_F(Kde, recomputesOnGridSizeAndBandwidthRule)
{
    kde->parmsetter(edited("num", 50));
    EXPECT_EQ(kde->kderesult()[0].size(), 50u);
    // A copy of the table, so its grid is still there to compare with after the next
    // recomputation.
    const auto scott = kde->kderesult();
    kde->parmsetter(edited("bw_method", "silverman"));
    // The grid depends on the data range and num, which is still 50 here, and not on the bandwidth
    // rule.
    EXPECT_EQ(kde->kderesult()[0], scott[0]);
    const std::vector<double> a{1.0, 2.5, 4.0, 4.5, 7.0};
    EXPECT_EQ(kde->kderesult()[1], stats::GaussianKde(a, "silverman").evaluate(scott[0]));
    kde->parmsetter(edited("bw_method", 0.4));
    // A numeric bw_method corresponds to the third argument of GaussianKde.
    EXPECT_EQ(kde->kderesult()[1], stats::GaussianKde(a, "scott", 0.4).evaluate(scott[0]));
    EXPECT_EQ(kde->artist().size(), 2u);
}

TEST_F(Kde, copyOwnsItsSettings)
{
    plot::Axes *other = figure.add_subplot(store.gs->cell(0, 0));
    auto c = std::dynamic_pointer_cast<OrvKDEPolygons>(kde->copy(std::nullopt, other));
    ASSERT_TRUE(c);
    EXPECT_TRUE(sameTable(c->kderesult(), kde->kderesult()));
    EXPECT_EQ(c->plotparm().repr(), kde->plotparm().repr());
    const std::string source = kde->plotparm().repr();
    // Edited without deepCopy on purpose of the check: if the copy shared its label list with the
    // source, the source's repr below would change too.
    Value p = c->plotparm();
    p.dict().at("label").items()[0] = Value("changed");
    c->parmsetter(p);
    EXPECT_EQ(c->artist().at("kde0")->get_label(), "changed");
    EXPECT_EQ(kde->plotparm().repr(), source);
    EXPECT_EQ(kde->artist().at("kde0")->get_label(), "A");
}

TEST_F(Kde, withoutNamesTheCurvesAreXAndY)
{
    const auto two = std::make_shared<const frame::Frame>(
        frame::Frame::fromColumns({{Value("a"), frame::Column::float64({1.0, 2.0, 4.0})},
                                   {Value("b"), frame::Column::float64({0.0, 3.0, 5.0})}}));
    // Built without the label and colour arguments, so the labels must come from the class itself.
    OrvKDEPolygons w("kde1", two, figure.add_subplot(store.gs->cell(0, 0)));
    w.create();
    EXPECT_EQ(w.plotparm().dict().at("label"), Value::list({"X", "Y"}));
}

TEST_F(Kde, roundTripReadsTheStoredTable)
{
    kde->parmsetter(edited("alpha", 0.25));
    store.get_axparm("ax0");
    store.getfigureparm();
    QTemporaryDir dir;
    for (const char *file : {"kde.orvfig", "kde.orvfigz"}) {
        SCOPED_TRACE(file);
        const std::string path = dir.filePath(file).toStdString();
        // One filler serves both formats, so the two passes differ in the container alone.
        const FigureFiller fill = [this](h5::HDFStore &hf, h5::Group &g) {
            getsavefigIO(hf, g, store, "Kdechart", {});
        };
        if (std::string(file).ends_with("z"))
            writeOrvfigz(path, "1", {{"kde", fill}});
        else
            writeOrvfig(path, "1", "kde", fill);
        h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
        plot::Figure f2;
        Figurestore back(&f2);
        StoreHost host(back);
        testing::internal::CaptureStdout();
        loadfig(hf, figureGroups(hf).at(0).second, host);
        // Computing the densities would print the message about column 1 again, so silence shows
        // that the table was read back.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        auto k2 = std::dynamic_pointer_cast<OrvKDEPolygons>(back.getartist("ax0", "kde1"));
        ASSERT_TRUE(k2);
        EXPECT_EQ(k2->plotparm(), kde->plotparm());
        EXPECT_TRUE(sameTable(k2->kderesult(), kde->kderesult()));
        EXPECT_EQ(k2->artist().size(), 2u);
        EXPECT_EQ(*k2->artist().at("kde2")->get_alpha(), 0.25);
        // The data keeps all three columns, including the one without a curve.
        EXPECT_EQ(k2->zdata()->columnCount(), 3u);
    }
}
