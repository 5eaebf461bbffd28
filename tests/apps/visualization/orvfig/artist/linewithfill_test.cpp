// The line with error band: band geometry and colour (the fills' own cycle), settings
// refused whole, band parts ignored without a band, copies that share no settings, fitting
// data, and the figure-file round trip with and without error values.

#include "apps/visualization/orvfig/artist/orvlinewithfill.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "lib/frame/frame.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// One axes in a one-cell grid holds two lines, the first with error values and the second without.
// They are created in that order, and the colours and the y label the tests expect depend on it.
struct Band : ::testing::Test {
    plot::Figure figure;
    // Declared after figure because members are built in order and the store takes the figure's
    // address. The callback handed over does nothing.
    Figurestore store{&figure, [] {}};
    plot::Axes *ax = nullptr;
    std::shared_ptr<OrvLine2dfill> banded, bare;
    void SetUp() override
    {
        store.gs = figure.add_gridspec(1, 1);
        ax = figure.add_subplot(store.gs->cell(0, 0));
        store.addaxs(
            ax, "ax0", {},
            Value(ValueDict{{"row", Value::tuple({0, 0})}, {"col", Value::tuple({0, 0})}}));
        // The last error value is 0, so the band closes to a single height at x = 2.
        banded = std::make_shared<OrvLine2dfill>(
            "errfill0", std::make_shared<XYErrData>(XYErrData{{0, 1, 2}, {1, 2, 3}, {{0.5, 1, 0}}}),
            ax, NamePair{"Time", "Current"}, NamePair{"s", "pA"});
        banded->create();
        store.addartist("ax0", banded->name, banded);
        // The empty third part means no error values at all, which is a different state from an
        // empty vector of them: no band is built.
        bare = std::make_shared<OrvLine2dfill>(
            "errfill1", std::make_shared<XYErrData>(XYErrData{{0, 1, 2}, {3, 1, 2}, {}}), ax,
            NamePair{"Time", "Other"}, NamePair{"s", ""});
        bare->create();
        store.addartist("ax0", bare->name, bare);
    }
};

} // namespace

// A long trace's band, its outline built on several threads: along y - yerr, then back along
// y + yerr, to the bit.
TEST_F(Band, longBandRunsAlongAndBack)
{
    // An odd count leaves a remainder when the points are split in two, four or eight, so an
    // outline joined badly between parts would show.
    const size_t n = 300001;
    auto d = std::make_shared<XYErrData>();
    d->x.resize(n), d->y.resize(n), d->yerr.emplace(n);
    // The values differ from point to point, so a point that is skipped, repeated or moved breaks
    // the exact comparison below.
    for (size_t i = 0; i < n; ++i) {
        d->x[i] = 1e-4 * double(i);
        d->y[i] = std::sin(1e-3 * double(i)) + 0.1 * std::fmod(0.618 * double(i), 1.0);
        (*d->yerr)[i] = 0.05 + 0.01 * std::cos(3e-3 * double(i));
    }
    OrvLine2dfill long_("errfill2", d, ax, NamePair{"Time", "Current"}, NamePair{"s", "pA"});
    long_.create();
    // The expected outline is built serially and has 2n vertices, 600002 here. The comparison has
    // no tolerance, so each edge must come from the same single subtraction or addition.
    std::vector<double> x, y;
    for (size_t i = 0; i < n; ++i)
        x.push_back(d->x[i]), y.push_back(d->y[i] - (*d->yerr)[i]);
    // The index is unsigned, so it is tested before it is decremented: the body sees n - 1 down to
    // 0 and the loop ends without wrapping.
    for (size_t i = n; i-- > 0;)
        x.push_back(d->x[i]), y.push_back(d->y[i] + (*d->yerr)[i]);
    EXPECT_EQ(long_.band()->x, x);
    EXPECT_EQ(long_.band()->y, y);
}

TEST_F(Band, drawsTheBandInTheFillCycle)
{
    ASSERT_TRUE(banded->isfilled());
    // The last point appears twice, once as the end of the lower edge and once as the start of the
    // upper one.
    EXPECT_EQ(banded->band()->x, (std::vector<double>{0, 1, 2, 2, 1, 0}));
    // Lower edge 1 - 0.5, 2 - 1, 3 - 0, then the upper edge backwards: 3 + 0, 2 + 1, 1 + 0.5.
    EXPECT_EQ(banded->band()->y, (std::vector<double>{0.5, 1, 3, 3, 3, 1.5}));
    const ValueDict &p = banded->plotparm().dict();
    // The two alphas agree: hex 33 is 51, and 51 / 255 is 0.2.
    EXPECT_EQ(p.at("fillparm"),
              Value(ValueDict{{"exist", true},
                              {"pgparm", ValueDict{{"fc", "#1f77b433"}, {"alpha", 0.2}}}}));
    EXPECT_EQ(p.at("lineparm").dict().at("linecolor"), Value("#1f77b4ff"));
    // Without a band: the line colour stands in, alpha 0.2; the second line is C1.
    EXPECT_FALSE(bare->isfilled());
    EXPECT_EQ(bare->plotparm().dict().at("fillparm"),
              Value(ValueDict{{"exist", false},
                              {"pgparm", ValueDict{{"fc", "#ff7f0eff"}, {"alpha", 0.2}}}}));
    // Both lines label the same axes, so the one created last wins, and its empty unit adds no
    // slash.
    EXPECT_EQ(ax->get_ylabel(), "Other");
    EXPECT_EQ(banded->fitobjdata()->items().size(), 2u);
}

TEST_F(Band, settingsAppliedOrRefusedWhole)
{
    // Kept as text, so nothing done to the settings later can change what is compared against.
    const std::string shown = banded->plotparm().repr();
    // The deep copy matters: copies of a Value share one dictionary, so editing a plain copy would
    // change the wrapper's own settings.
    auto edit = [&](const std::function<void(ValueDict &)> &f) {
        Value p = banded->plotparm().deepCopy();
        f(p.dict());
        return p;
    };
    // Each entry breaks one thing. The last passes the inner line settings alone, without the
    // outer dictionary that holds the line and fill parts.
    const std::pair<const char *, Value> refused[] = {
        {"bad band colour", edit([](ValueDict &p) {
             p.at("fillparm").dict().at("pgparm").dict().set("fc", "nocolour");
         })},
        {"alpha above 1",
         edit([](ValueDict &p) { p.at("fillparm").dict().at("pgparm").dict().set("alpha", 2.0); })},
        {"bad line style",
         edit([](ValueDict &p) { p.at("lineparm").dict().set("linestyle", "wavy"); })},
        {"no fill part", edit([](ValueDict &p) { p.erase("fillparm"); })},
        {"flat line dict", banded->plotparm().dict().at("lineparm")},
    };
    for (const auto &[what, p] : refused) {
        SCOPED_TRACE(what);
        // A good line width beside the bad key must not reach the line either.
        Value q = p.deepCopy();
        // The flat entry has no "lineparm" key, so it is passed on as it is.
        if (q.dict().contains("lineparm"))
            q.dict().at("lineparm").dict().set("linewidth", 7.0);
        // parmsetter reports a refusal on standard output and does not throw, so the printed text
        // is the only sign of it.
        testing::internal::CaptureStdout();
        banded->parmsetter(q);
        EXPECT_NE(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(banded->plotparm().repr(), shown);
        EXPECT_EQ(banded->parmgetter().repr(), shown);
    }
    // A band colour with its own alpha: the explicit alpha wins.
    Value p = edit([](ValueDict &d) {
        // Hex 80 is 128, or about 0.502 of 255, so the exact 0.5 below can only come from the
        // "alpha" key.
        d.at("fillparm").dict().set("pgparm", ValueDict{{"fc", "#ff000080"}, {"alpha", 0.5}});
    });
    banded->parmsetter(p);
    EXPECT_EQ(*banded->band()->get_alpha(), 0.5);
    // Without a band only the line part counts.
    Value lineOnly = bare->plotparm().deepCopy();
    // The same omission was refused above for the line that has a band.
    lineOnly.dict().erase("fillparm");
    lineOnly.dict().at("lineparm").dict().set("linewidth", 3.0);
    bare->parmsetter(lineOnly);
    EXPECT_EQ(bare->line()->linewidth, 3.0);
    // Settings pasted from the line without a band ("exist" false) still colour the band
    // and leave it shown.
    banded->parmsetter(bare->parmgetter());
    // "exist" tells whether the line has a band and is no switch: pasting false neither hides the
    // band nor changes what is read back.
    EXPECT_TRUE(banded->band()->get_visible());
    EXPECT_EQ(banded->parmgetter().dict().at("fillparm").dict().at("exist"), Value(true));
    EXPECT_EQ(plot::toHex(banded->band()->facecolor, false), "#ff7f0e");
}

// The band's own readers and appliers say what the settings say; a refused band part
// leaves the band as it was; the fit data is the x and y under their long names.
TEST_F(Band, partReadersAppliersAndFitData)
{
    const ValueDict p = banded->parmgetter().dict();
    EXPECT_EQ(OrvLine2dfill::getline2dparm(*banded->line()), p.at("lineparm"));
    EXPECT_EQ(Value(OrvLine2dfill::getPolyCollectionparm(*banded->band())),
              p.at("fillparm").dict().at("pgparm"));

    plot::Polygon &band = *banded->band();
    // The colour's own alpha, hex 40 or about 0.25, gives way to 0.5. It reads back as 80, since
    // 0.5 * 255 = 127.5 is rounded up to 128.
    OrvLine2dfill::setpolygonparm(Value(ValueDict{{"fc", "#00ff0040"}, {"alpha", 0.5}}), band);
    EXPECT_EQ(*band.get_alpha(), 0.5);
    EXPECT_EQ(OrvLine2dfill::getPolyCollectionparm(band).at("fc"), Value("#00ff0080"));
    const struct {
        const char *what;
        Value pg;
    } refused[] = {
        {"no alpha", Value(ValueDict{{"fc", "#ff0000"}})},
        {"bad colour", Value(ValueDict{{"fc", "nocolour"}, {"alpha", 0.1}})},
        {"alpha above 1", Value(ValueDict{{"fc", "#ff0000"}, {"alpha", 1.5}})},
        {"no dict", Value("#ff0000")},
    };
    // The refused entries also carry good values, such as alpha 0.1 beside the bad colour and red
    // beside alpha 1.5. Applying either key before both are checked would therefore show as a
    // changed band.
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        // Called directly, the applier throws, whereas parmsetter prints the refusal.
        EXPECT_THROW(OrvLine2dfill::setpolygonparm(c.pg, band), std::invalid_argument);
        EXPECT_EQ(*band.get_alpha(), 0.5);
        EXPECT_EQ(plot::toHex(band.facecolor, false), "#00ff00");
    }

    const Value fit = *banded->getfitdata();
    ASSERT_EQ(fit.items().size(), 2u);
    EXPECT_EQ(fit.items()[0].dict().at("name"), Value("Time"));
    EXPECT_EQ(fit.items()[1].dict().at("name"), Value("Current"));
    EXPECT_EQ(fit.repr(), banded->fitobjdata()->repr());
}

TEST_F(Band, copiesOwnTheirSettings)
{
    // The copy shares the data object with its source, but its settings are its own, unlike those
    // of a copied OrvLine2d.
    auto c = std::dynamic_pointer_cast<OrvLine2dfill>(banded->copy({}, ax));
    EXPECT_EQ(c->name, "errfill0");
    EXPECT_TRUE(c->isfilled());
    EXPECT_EQ(c->data(), banded->data());
    Value p = c->plotparm().deepCopy();
    p.dict().at("lineparm").dict().set("linewidth", 5.0);
    c->parmsetter(p);
    // Both the drawn line and the stored dictionary of the source must keep 1.5. A shared
    // dictionary would pass the first check and fail the second.
    EXPECT_EQ(banded->line()->linewidth, 1.5);
    EXPECT_EQ(banded->plotparm().dict().at("lineparm").dict().at("linewidth"), Value(1.5));
}

TEST_F(Band, roundTripWithAndWithoutBand)
{
    Value p = banded->plotparm().deepCopy();
    // An alpha other than the default 0.2, so a load that only redrew the defaults would be
    // noticed.
    p.dict().at("fillparm").dict().at("pgparm").dict().set("alpha", 0.4);
    banded->parmsetter(p);
    store.get_axparm("ax0");
    store.getfigureparm();
    QTemporaryDir dir;
    for (const char *file : {"b.orvfig", "b.orvfigz"}) {
        SCOPED_TRACE(file);
        const std::string path = dir.filePath(file).toStdString();
        // The writers take this function and call it with the open file and the group to fill, so
        // one filler serves both kinds of file.
        const FigureFiller fill = [this](h5::HDFStore &hf, h5::Group &g) {
            getsavefigIO(hf, g, store, "Lineerrorband1ax", {});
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
        loadfig(hf, figureGroups(hf).at(0).second, host);
        // Refused settings are reported on standard output, so silence here means that none were
        // turned down on loading.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        auto b2 = std::dynamic_pointer_cast<OrvLine2dfill>(back.getartist("ax0", "errfill0"));
        auto n2 = std::dynamic_pointer_cast<OrvLine2dfill>(back.getartist("ax0", "errfill1"));
        ASSERT_TRUE(b2 && n2);
        EXPECT_EQ(b2->plotparm(), banded->plotparm());
        EXPECT_EQ(n2->plotparm(), bare->plotparm());
        EXPECT_EQ(b2->data()->yerr, banded->data()->yerr);
        // The absence of error values survives the file too; it does not come back as an empty
        // vector.
        EXPECT_FALSE(n2->data()->yerr.has_value());
        EXPECT_EQ(*b2->band()->get_alpha(), 0.4);
        EXPECT_EQ(b2->xname(), "Time");
    }
}

// What the wrapper offers of its data and names: the error values only with a band, the
// stored table with or without its third column, and both halves of the drawn pair.
TEST_F(Band, dataAndNamesWithAndWithoutErrorValues)
{
    EXPECT_TRUE(banded->isfilled());
    EXPECT_FALSE(bare->isfilled());
    ASSERT_TRUE(banded->yerrdata());
    EXPECT_EQ(*banded->yerrdata(), (std::vector<double>{0.5, 1, 0}));
    EXPECT_EQ(bare->yerrdata(), nullptr);
    // The points are interleaved as x, y pairs: (0, 1), (1, 2), (2, 3).
    EXPECT_EQ(banded->xydata(), (std::vector<double>{0, 1, 1, 2, 2, 3}));
    EXPECT_EQ(doubleColumns(banded->savedata()),
              (std::vector<std::vector<double>>{{0, 1, 2}, {1, 2, 3}, {0.5, 1, 0}}));
    EXPECT_EQ(doubleColumns(bare->savedata()),
              (std::vector<std::vector<double>>{{0, 1, 2}, {3, 1, 2}}));
    EXPECT_EQ(banded->artist(), std::make_pair(banded->line(), banded->band()));
    EXPECT_NE(banded->artist().second, nullptr);
    EXPECT_EQ(bare->artist().second, nullptr);
    EXPECT_EQ(banded->xunits(), "s");
    EXPECT_EQ(banded->yunits(), "pA");
    EXPECT_EQ(bare->units(), (NamePair{"s", ""}));
    EXPECT_EQ(bare->longnames(), (NamePair{"Time", "Other"}));

    // Without data, the error values are simply a null pointer, while asking for the points or the
    // table is a logic error.
    OrvLine2dfill empty;
    EXPECT_EQ(empty.yerrdata(), nullptr);
    EXPECT_THROW(empty.xydata(), std::logic_error);
    EXPECT_THROW(empty.savedata(), std::logic_error);
}
