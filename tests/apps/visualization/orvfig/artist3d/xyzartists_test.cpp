// The 3-D scatter and line artists: its drawing and labels, settings applied or refused with the
// old ones restored, copies that keep their names, and the figure-file round trip.
#include "apps/visualization/orvfig/artist3d/orvline3d.h"
#include "apps/visualization/orvfig/artist3d/orvscatter3d.h"
#include "apps/visualization/orvfig/artistrecords.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/axes3d.h"
#include "lib/plot/figure.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// GoogleTest builds this anew for each test, so a test may change the points freely. The figure
// has to be declared before the axes, which are created from it during member initialisation. The
// wrappers share the data object and do not own a private copy of the points.
struct Scatter3dFixture : ::testing::Test {
    plot::Figure figure;
    plot::Axes *ax = figure.add_subplot(1, 1, 1, "3d");
    std::shared_ptr<XYZData> data =
        std::make_shared<XYZData>(XYZData{{0, 1, 2, 3}, {1.5, -2, 4, 0}, {10, 20, 15, -5}});

    // The third unit is empty on purpose, so the label of an axis without a unit is covered too.
    std::shared_ptr<OrvScatter3d> drawn()
    {
        return Artistobj::createscatter3d(data, ax, {"Time", "Current", "Dwell"}, {"s", "pA", ""},
                                          "sc3d0");
    }
};

} // namespace

// A label is the long name, a slash and the unit: "Time" and "s" give "Time/s". With an empty unit
// the slash is dropped as well, so the third axis reads "Dwell".
TEST_F(Scatter3dFixture, drawsMarkersOnlyAndLabelsTheThreeAxes)
{
    auto w = drawn();
    ASSERT_TRUE(w->artist());
    EXPECT_EQ(w->artist()->xdata, data->x);
    EXPECT_EQ(w->artist()->ydata, data->y);
    EXPECT_EQ(w->artist()->zdata, data->z);
    // The scatter is drawn by a line artist whose connecting line is switched off, which leaves
    // the markers.
    EXPECT_EQ(w->artist()->linestyle, "None");
    auto *ax3 = static_cast<plot::Axes3D *>(ax);
    EXPECT_EQ(ax3->get_xlabel(), "Time/s");
    EXPECT_EQ(ax3->get_ylabel(), "Current/pA");
    EXPECT_EQ(ax3->get_zlabel(), "Dwell");

    const ValueDict p = w->plotparm().deepCopy().dict();
    // Compared as a list, so the order of the keys counts as well as their names.
    EXPECT_EQ(p.keys(),
              (std::vector<std::string>{"linelabel", "markerstyle", "markersize", "markeredgewidth",
                                        "markeredgecolor", "markerfacecolor", "fillstyle"}));
    EXPECT_EQ(p.at("linelabel"), Value("sc3d0"));
    EXPECT_EQ(p.at("markerstyle"), Value("."));
    // The kind is flagged for fitting, yet hands no data to it.
    EXPECT_TRUE(w->fitenabled());
    EXPECT_FALSE(w->fitobjdata().has_value());

    // A wrapper made without arguments already has its default name and the long names X, Y and Z.
    OrvScatter3d bare;
    EXPECT_EQ(bare.name, "sc3d0");
    EXPECT_EQ(bare.xlabel() + bare.ylabel() + bare.zlabel(), "XYZ");
}

// Wrong axes and unequal lengths are found by create(), so construction succeeds first. Settings
// that are not a dictionary are refused earlier, by the constructor.
TEST_F(Scatter3dFixture, refusesPlainAxesAndUnequalLengths)
{
    plot::Figure flat;
    OrvScatter3d onFlat("sc3d0", data, flat.add_subplot());
    EXPECT_THROW(onFlat.create(), std::invalid_argument);
    // Two x and two y values but a single z.
    auto ragged = std::make_shared<XYZData>(XYZData{{0, 1}, {0, 1}, {0}});
    OrvScatter3d w("sc3d0", ragged, ax);
    EXPECT_THROW(w.create(), std::invalid_argument);
    EXPECT_THROW(OrvScatter3d("sc3d0", data, ax, {"X", "Y", "Z"}, {"", "", ""}, Value(1)),
                 std::invalid_argument);
}

// The marker size is valid and the fill style is not. Both must come back unchanged, so a partly
// applied dictionary does not pass. plotparm() and parmgetter() are both read, and have to agree
// after a refusal as after a success.
TEST_F(Scatter3dFixture, refusedSettingsRestoreTheStoredOnes)
{
    auto w = drawn();
    const Value before = w->plotparm();
    ValueDict bad = before.deepCopy().dict();
    bad.set("markersize", Value(12.0));
    bad.set("fillstyle", Value("sideways"));
    w->parmsetter(Value(bad));
    EXPECT_EQ(w->plotparm(), before);
    EXPECT_EQ(w->parmgetter(), before);
    // Restoring the old settings must not bring the connecting line back.
    EXPECT_EQ(w->artist()->linestyle, "None");

    ValueDict good = before.deepCopy().dict();
    good.set("markerstyle", Value("o"));
    good.set("markersize", Value(9.0));
    w->applyset(Value(good), true);
    EXPECT_EQ(w->plotparm(), Value(good));
    EXPECT_EQ(w->parmgetter(), Value(good));
}

TEST_F(Scatter3dFixture, copyIsLine0AndKeepsLongNamesUnitsAndSettings)
{
    auto w = drawn();
    ValueDict p = w->plotparm().deepCopy().dict();
    // Moves the size away from what was drawn first, so equal settings below mean they were
    // copied.
    p.set("markersize", Value(7.5));
    w->parmsetter(Value(p));
    plot::Figure other;
    plot::Axes *target = other.add_subplot(1, 1, 1, "3d");
    auto c = std::dynamic_pointer_cast<OrvScatter3d>(w->copy(std::nullopt, target));
    ASSERT_TRUE(c);
    // A paste passes no name: "line0" until the figure names it, as the 3-D line's copy.
    EXPECT_EQ(c->name, "line0");
    EXPECT_EQ(w->copy(std::string("mine"), other.add_subplot(1, 1, 1, "3d"))->name, "mine");
    EXPECT_EQ(c->longnames(), w->longnames());
    EXPECT_EQ(c->units(), w->units());
    EXPECT_EQ(c->plotparm(), w->plotparm());
    EXPECT_EQ(c->artist()->zdata, data->z);
    // The copy belongs to the axes passed in, not to those of its source.
    EXPECT_EQ(c->ax(), target);
}

// Writes one changed marker style, reads the group back through the registry and compares points,
// settings and their types.
TEST_F(Scatter3dFixture, figureFileRoundTripKeepsPointsAndSettings)
{
    auto w = drawn();
    w->setAxobname("ax0");
    ValueDict p = w->plotparm().deepCopy().dict();
    p.set("markerstyle", Value("^"));
    w->parmsetter(Value(p));

    QTemporaryDir dir;
    const std::string path = dir.filePath("f.h5").toStdString();
    {
        h5::HDFStore hf(path, h5::HDFStore::Mode::Write);
        h5::Group g = hf.ensureGroup("/fig/ax0/sc3d0");
        EXPECT_TRUE(w->save(hf, g));
        hf.close();
    }
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    const h5::Group g = hf.group("/fig/ax0/sc3d0");
    EXPECT_EQ(g.attribute("artisttype"), Value("scatter3d"));
    const frame::Frame table = hf.get("/fig/ax0/sc3d0/xyzdata");
    // One row for each of the four points and one column for each coordinate.
    EXPECT_EQ(table.shape(), (std::pair<size_t, size_t>{4, 3}));

    plot::Figure fresh;
    auto loaded = std::dynamic_pointer_cast<OrvScatter3d>(Artistobj::get("scatter3d").create());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->load(fresh.add_subplot(1, 1, 1, "3d"), hf, g));
    EXPECT_EQ(loaded->name, "sc3d0");
    EXPECT_EQ(loaded->data()->x, data->x);
    EXPECT_EQ(loaded->data()->y, data->y);
    EXPECT_EQ(loaded->data()->z, data->z);
    // Type-strict: the stored dictionary comes back with the same value types.
    EXPECT_EQ(loaded->plotparm().repr(), w->plotparm().repr());
    // Reads the settings back from the loaded wrapper and compares them with the saved one's, so
    // they must have been applied on loading.
    EXPECT_EQ(loaded->parmgetter(), w->plotparm());
}

// The line counterpart of the scatter tests: default name, settings, a refusal and a copy, all
// against the same points.
TEST_F(Scatter3dFixture, lineKeepsTheElevenLineSettingsAndCopiesWithItsNames)
{
    auto w = Artistobj::createline3d(data, ax, {"Time", "Current", "Dwell"}, {"s", "pA", ""});
    EXPECT_EQ(w->name, "line3d0");
    EXPECT_EQ(w->artist()->zdata, data->z);
    EXPECT_EQ(static_cast<plot::Axes3D *>(ax)->get_zlabel(), "Dwell");
    const ValueDict p = w->plotparm().deepCopy().dict();
    EXPECT_EQ(p.keys().size(), 11u);
    EXPECT_EQ(p.at("linelabel"), Value("line3d0"));
    EXPECT_EQ(p.at("linecolor").text().size(), 9u); // "#rrggbbaa"
    EXPECT_TRUE(w->fitenabled());
    EXPECT_FALSE(w->fitobjdata().has_value());

    // As for the scatter, a valid change stands beside an invalid one; the width must not stay at
    // 4 when the draw style is refused.
    ValueDict bad = w->plotparm().deepCopy().dict();
    bad.set("linewidth", Value(4.0));
    bad.set("drawstyle", Value("zigzag"));
    w->parmsetter(Value(bad));
    EXPECT_EQ(w->parmgetter(), Value(p));

    plot::Figure other;
    auto c = std::dynamic_pointer_cast<OrvLine3d>(
        w->copy(std::nullopt, other.add_subplot(1, 1, 1, "3d")));
    ASSERT_TRUE(c);
    // A paste passes no name: the copy is "line0" until the figure names it, whatever the
    // source is called.
    EXPECT_EQ(c->name, "line0");
    EXPECT_EQ(w->copy(std::string("mine"), other.add_subplot(1, 1, 1, "3d"))->name, "mine");
    EXPECT_EQ(c->longnames(), w->longnames());
    EXPECT_EQ(c->units(), w->units());
    EXPECT_EQ(c->parmgetter(), Value(p));
}

// Both kinds read their data, names and units back one by one, and the points row by row.
TEST_F(Scatter3dFixture, dataNamesUnitsAndPointRowsOfBothKinds)
{
    // Both wrappers are given the same data object, so the changes made to it further down reach
    // the two of them.
    const std::vector<std::shared_ptr<XYZArtist>> wrappers = {
        drawn(), Artistobj::createline3d(data, ax, {"Time", "Current", "Dwell"}, {"s", "pA", ""})};
    for (const auto &w : wrappers) {
        SCOPED_TRACE(w->artisttype());
        EXPECT_EQ(w->xdata(), data->x);
        EXPECT_EQ(w->ydata(), data->y);
        EXPECT_EQ(w->zdata(), data->z);
        // Joined with a bar so that an empty part still shows its place: the units read "s|pA|"
        // because the third is empty.
        EXPECT_EQ(w->xname() + "|" + w->yname() + "|" + w->zname(), "Time|Current|Dwell");
        EXPECT_EQ(w->xunits() + "|" + w->yunits() + "|" + w->zunits(), "s|pA|");
        const auto rows = w->xyzdata();
        ASSERT_EQ(rows.size(), 4u);
        // Row 1 takes element 1 of each array: x is 1, y is -2 and z is 20.
        EXPECT_EQ(rows[1], (std::array<double, 3>{1, -2, 20}));
        EXPECT_EQ(rows[3], (std::array<double, 3>{3, 0, -5}));
    }
    // Computed on every read: a changed array shows at once; unequal lengths are refused.
    data->z.back() = 7;
    EXPECT_EQ(wrappers[0]->xyzdata()[3][2], 7);
    // Leaves four x and y values against three z values. The check runs when the rows are read,
    // long after the drawing.
    data->z.pop_back();
    EXPECT_THROW(wrappers[1]->xyzdata(), std::invalid_argument);
    OrvLine3d bare;
    EXPECT_EQ(bare.zname(), "Z");
    EXPECT_EQ(bare.zunits(), "");
    // Names and units have defaults, but points do not: without a data object the read is refused.
    EXPECT_THROW(bare.xdata(), std::logic_error);
}
