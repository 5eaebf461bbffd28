// The surface: face colours, norm, limits and projected corners against mplot3d, the
// settings refused whole, heights that are not finite, the figure-file round trip and copies
// that share nothing mutable with their source.
#include "apps/visualization/orvfig/artist3d/orvsurface.h"
#include "apps/visualization/orvfig/artistrecords.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/axes3d.h"
#include "lib/plot/figure.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <cmath>
#include <fstream>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// The plot layer's colour tables hold their entries in steps of 1/65535.
constexpr double kTableStep = 1.0 / 65535;

// Parsed on the first call and kept for the life of the program; later calls hand out the same
// constant object, so no test can alter the numbers for another. If the JSON cannot be read, the
// parse throws, the static stays uninitialised, and the next call tries the file again.
const nlohmann::json &fixture()
{
    static const nlohmann::json j = [] {
        std::ifstream in(std::string(ORVANE_TEST_DATA_DIR) + "/figure/surface3d.json");
        return nlohmann::json::parse(in);
    }();
    return j;
}

// The heights are stored as one flat list and shaped by "rows" and "cols". Each call builds the
// array anew.
OrvArrayPtr fixtureBlock()
{
    const auto &j = fixture();
    return OrvArray::fromMatrix(j["z"].get<std::vector<double>>(), j["rows"].get<size_t>(),
                                j["cols"].get<size_t>());
}

// The answers a wrapper needs before it draws. "trs" is taken as a Value, not a bool, so that a
// test can pass a number or a text where a boolean belongs.
ValueDict answers(Value trs)
{
    return ValueDict{{"xlabel", "None"},
                     {"ylabel", "RowIndex"},
                     {"annot", false},
                     {"fmt", ".2g"},
                     {"trs", std::move(trs)}};
}

// The answers have to be in place before create(), which draws from them. The axes are a raw
// pointer into the caller's figure, so that figure is declared before the wrapper and outlives it.
std::shared_ptr<OrvSurface> drawn(plot::Axes *ax, OrvArrayPtr sheet, Value trs = Value(false))
{
    auto s = std::make_shared<OrvSurface>("surface0", std::move(sheet), ax);
    s->setInitparm(answers(std::move(trs)));
    s->create();
    return s;
}

// Returns a snapshot by value, so colours taken before a settings change can be compared with
// those after it. It needs a drawn wrapper, since artist() is empty until create() succeeds.
std::vector<plot::Rgba> faceColors(const OrvSurface &s)
{
    std::vector<plot::Rgba> out;
    for (size_t i = 0; i < s.artist()->faces.size(); ++i)
        out.push_back(s.artist()->faceColor(i));
    return out;
}

} // namespace

// Checks each stored case at three stages: face colours, then the norm and axis limits, then
// corners projected from several views. Colours may differ by one table step; the geometry has to
// agree to 1e-12.
TEST(OrvSurface, matchesMplot3dFacesAndProjection)
{
    for (const auto &c : fixture()["cases"]) {
        const bool trs = c["transpose"].get<bool>();
        SCOPED_TRACE(trs ? "transposed" : "rows along x");
        plot::Figure fig(6.4, 4.8);
        // The cast is unchecked and holds because the axes are requested as "3d".
        auto *ax = static_cast<plot::Axes3D *>(fig.add_subplot(1, 1, 1, "3d"));
        auto s = drawn(ax, fixtureBlock(), Value(trs));
        const auto &fc = c["facecolors"];
        // A fatal check, because the loop below indexes the drawn colours by the stored count.
        // Faces are compared by position, so their order matters as well.
        ASSERT_EQ(s->artist()->faces.size(), fc.size());
        const auto colors = faceColors(*s);
        for (size_t i = 0; i < fc.size(); ++i) {
            EXPECT_NEAR(colors[i].r, fc[i][0].get<double>(), kTableStep) << "face " << i;
            EXPECT_NEAR(colors[i].g, fc[i][1].get<double>(), kTableStep) << "face " << i;
            EXPECT_NEAR(colors[i].b, fc[i][2].get<double>(), kTableStep) << "face " << i;
            EXPECT_NEAR(colors[i].a, fc[i][3].get<double>(), kTableStep) << "face " << i;
        }
        // The norm sits two levels down: "norm" holds the type and a "value" dictionary, and the
        // limits are in the latter.
        const ValueDict &norm = s->plotparm().dict().at("norm").dict().at("value").dict();
        EXPECT_NEAR(norm.at("vmin").toDouble(), c["norm"][0].get<double>(), 1e-12);
        EXPECT_NEAR(norm.at("vmax").toDouble(), c["norm"][1].get<double>(), 1e-12);
        const std::pair<double, double> lims[] = {ax->get_xlim3d(), ax->get_ylim3d(),
                                                  ax->get_zlim3d()};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(lims[k].first, c["limits"][k][0].get<double>(), 1e-12) << "axis " << k;
            EXPECT_NEAR(lims[k].second, c["limits"][k][1].get<double>(), 1e-12) << "axis " << k;
        }
        for (const auto &v : c["views"]) {
            // The view has to be set before projecting, as the expected coordinates belong to this
            // pair of angles. The surface is not redrawn between views.
            ax->view_init(v["elev"].get<double>(), v["azim"].get<double>());
            for (size_t k = 0; k < c["corners"].size(); ++k) {
                const auto p = c["corners"][k].get<std::vector<double>>();
                const plot::Vec3 got = ax->project({p[0], p[1], p[2]});
                for (int d = 0; d < 3; ++d)
                    EXPECT_NEAR(got[size_t(d)], v["projected"][k][d].get<double>(), 1e-12)
                        << "view " << v["elev"] << "/" << v["azim"] << " corner " << k;
            }
        }
    }
}

// The number 1 and the text "yes" would pass a looser truth test, so they pin down that "trs" is
// compared with the boolean itself.
TEST(OrvSurface, onlyTheBooleanTrueTransposes)
{
    struct Case {
        const char *what;
        Value trs;
        bool transposed;
    };
    const Case cases[] = {{"true", Value(true), true},
                          {"false", Value(false), false},
                          {"one", Value(1), false},
                          {"text", Value("yes"), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        plot::Figure fig;
        plot::Axes *ax = fig.add_subplot(1, 1, 1, "3d");
        // The returned wrapper is dropped at once; the limits are read from the axes, which still
        // hold them. Untransposed, x runs over six row indices, 0 to 5, hence 5.0.
        drawn(ax, fixtureBlock(), c.trs);
        // Six rows, five columns: transposed, x runs over the columns (0..4).
        EXPECT_EQ(ax->get_xlim().second, c.transposed ? 4.0 : 5.0);
    }
}

// Infinite and missing heights leave the colour limits to the finite faces.
TEST(OrvSurface, coloursSpanTheFiniteFaces)
{
    plot::Figure fig;
    std::vector<double> cells{0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Nine cells make four faces. The first and last cells spoil one corner face each; the faces
    // over 1, 2, 4, 5 and over 3, 4, 6, 7 stay finite and differ in height, so the lower limit
    // must lie strictly below the upper one.
    cells[0] = -INFINITY;
    cells[8] = NAN;
    auto s = drawn(fig.add_subplot(1, 1, 1, "3d"), OrvArray::fromMatrix(cells, 3, 3));
    const ValueDict &v = s->plotparm().dict().at("norm").dict().at("value").dict();
    EXPECT_TRUE(std::isfinite(v.at("vmin").toDouble()));
    EXPECT_TRUE(std::isfinite(v.at("vmax").toDouble()));
    EXPECT_LT(v.at("vmin").toDouble(), v.at("vmax").toDouble());

    plot::Figure other;
    const std::vector<double> none{-INFINITY, NAN, NAN, -INFINITY};
    // Four cells make a single face with no finite corner, so no colour limits can be found. The
    // wrapper is built here without drawn(), because it must still be at hand after create()
    // throws.
    OrvSurface bad("surface0", OrvArray::fromMatrix(none, 2, 2), other.add_subplot(1, 1, 1, "3d"));
    bad.setInitparm(answers(Value(false)));
    EXPECT_THROW(bad.create(), std::invalid_argument);
    EXPECT_FALSE(bad.artist());
}

// parmsetter reports no error to the caller: a refusal shows only in that the settings, the
// colours and the bar are as they were. Each case spoils one entry of an otherwise valid
// dictionary, so that entry alone causes the refusal.
TEST(OrvSurface, settingsAreAppliedOrRefusedWhole)
{
    struct Case {
        const char *what;
        std::function<void(ValueDict &)> edit;
        bool applied;
    };
    const Case cases[] = {
        {"valid",
         [](ValueDict &p) {
             p.set("cmap", ValueDict{{"name", "viridis"}, {"lut", 16}});
         },
         true},
        {"key missing", [](ValueDict &p) { p.erase("cmap"); }, false},
        {"wrong type", [](ValueDict &p) { p.set("alpha", "half"); }, false},
        {"unknown map",
         [](ValueDict &p) {
             p.set("cmap", ValueDict{{"name", "nope"}, {"lut", 8}});
         },
         false},
        {"unknown norm",
         [](ValueDict &p) {
             p.set("norm", ValueDict{{"normtype", "Squash"}, {"value", ValueDict{{"vmax", 1}}}});
         },
         false},
        {"bad bar colour", [](ValueDict &p) { p.set("fontcolor_yl", "#12"); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        plot::Figure fig;
        auto s = drawn(fig.add_subplot(1, 1, 1, "3d"), fixtureBlock());
        const Value before = s->plotparm();
        const auto colorsBefore = faceColors(*s);
        // Kept as an address, so a bar that was removed and rebuilt does not pass for the old one.
        const plot::Colorbar *bar = s->colorbar();
        // The edit is made on a deep copy, so parmsetter is the one way by which it can reach the
        // wrapper.
        ValueDict p = before.deepCopy().dict();
        c.edit(p);
        s->parmsetter(Value(p));
        if (c.applied) {
            EXPECT_EQ(s->plotparm(), Value(p));
            // The red part of the first face is enough to show that the new map was drawn and not
            // merely stored.
            EXPECT_NE(faceColors(*s)[0].r, colorsBefore[0].r);
        } else {
            EXPECT_EQ(s->plotparm(), before);
            EXPECT_EQ(faceColors(*s)[0].r, colorsBefore[0].r);
            EXPECT_EQ(s->colorbar(), bar); // the bar was not taken off before the failure
        }
    }
}

TEST(OrvSurface, roundTripAndCopiesShareNothingMutable)
{
    plot::Figure fig;
    auto s = drawn(fig.add_subplot(1, 1, 1, "3d"), fixtureBlock(), Value(true));
    ValueDict p = s->plotparm().deepCopy().dict();
    // A map other than the drawn one, so that loading has to restore the settings and cannot pass
    // on defaults.
    p.set("cmap", ValueDict{{"name", "viridis"}, {"lut", 32}});
    s->parmsetter(Value(p));
    s->setAxobname("ax0");
    QTemporaryDir dir;
    const std::string path = dir.filePath("s.h5").toStdString();
    {
        h5::HDFStore hf(path, h5::HDFStore::Mode::Write);
        h5::Group g = hf.ensureGroup("/fig/ax0/surface0");
        EXPECT_TRUE(s->save(hf, g));
        // Closed before the same path is opened again for reading below.
        hf.close();
    }
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    const h5::Group g = hf.group("/fig/ax0/surface0");
    EXPECT_EQ(g.attribute("artisttype"), Value("surface3d"));
    plot::Figure fresh;
    // The registry makes an empty wrapper from the type name found in the file; load() then
    // supplies axes, data and settings and draws it.
    auto loaded = std::dynamic_pointer_cast<OrvSurface>(Artistobj::get("surface3d").create());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->load(fresh.add_subplot(1, 1, 1, "3d"), hf, g));
    EXPECT_EQ(loaded->plotparm(), s->plotparm());
    EXPECT_EQ(loaded->plotparm().repr(), s->plotparm().repr()); // types and key order too
    EXPECT_EQ(loaded->initparm(), s->initparm());
    EXPECT_EQ(loaded->zdata()->values, s->zdata()->values);
    EXPECT_EQ(loaded->xdata(), s->xdata());
    // Exact equality, without the table tolerance: both sides are computed here from the same
    // heights and settings.
    EXPECT_EQ(faceColors(*loaded), faceColors(*s));
    EXPECT_FALSE(loaded->fitobjdata());

    plot::Figure other;
    auto c = std::dynamic_pointer_cast<OrvSurface>(
        s->copy(std::nullopt, other.add_subplot(1, 1, 1, "3d")));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, "surface0");
    EXPECT_EQ(faceColors(*c), faceColors(*s));
    // Only the copy is changed. Its own alpha is checked first, since an unchanged source would
    // prove nothing if the change had not taken effect.
    ValueDict q = c->plotparm().deepCopy().dict();
    q.set("alpha", 0.5);
    c->parmsetter(Value(q));
    EXPECT_EQ(c->plotparm().dict().at("alpha"), Value(0.5));
    EXPECT_EQ(s->plotparm().dict().at("alpha"), Value(1));
}
