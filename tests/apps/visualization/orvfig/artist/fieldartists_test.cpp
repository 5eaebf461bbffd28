// The field wrappers (image, contour lines, filled contours): first drawing and settings,
// settings refused whole, the colour bar's lifecycle, the contour label cases, and the round
// trip through the figure file and a copy.
#include "apps/visualization/orvfig/artist/orvcolormesh.h"
#include "apps/visualization/orvfig/artist/orvcontour.h"
#include "apps/visualization/orvfig/artist/orvcontourfill.h"
#include "apps/visualization/orvfig/artist/orvhist2d.h"
#include "apps/visualization/orvfig/artist/orvimshow.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvscatterkde.h"
#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/orvfig/base/figurestore.h"
#include "apps/visualization/orvfig/base/utils.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/colorbar.h"
#include "lib/plot/colormap.h"
#include "lib/plot/figure.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <cmath>
#include <functional>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// A saddle-free bump on 6 x 5 cells with one missing cell.
std::shared_ptr<ZData> field()
{
    // Values are stored row by row. The peak lies between columns 2 and 3 of row 2, so the largest
    // value is exp(-0.25 / 4) = exp(-0.0625), in two cells; the first-drawing test relies on this
    // number.
    auto z = std::make_shared<ZData>();
    z->rows = 5;
    z->cols = 6;
    for (size_t r = 0; r < z->rows; ++r)
        for (size_t c = 0; c < z->cols; ++c)
            z->values.push_back(std::exp(-((c - 2.5) * (c - 2.5) + (r - 2.0) * (r - 2.0)) / 4));
    // Index 3 is row 0, column 3, away from the peak, so the NaN does not change the maximum. The
    // round trip looks for it at the same index.
    z->values[3] = NAN;
    return z;
}

// Sixty points from fixed formulas, the same on each call. The density scatter reorders the record
// it is given, so each artist gets a new one. With sizes, the signs alternate (1, -2, 3, -4, ...)
// to show that the absolute value is used.
std::shared_ptr<KdeScatterData> cloud(bool sizes = false)
{
    auto d = std::make_shared<KdeScatterData>();
    for (int i = 0; i < 60; ++i) {
        d->x.push_back(std::sin(i * 1.7) * (1 + i % 5));
        d->y.push_back(std::cos(i * 0.9) + 0.1 * i);
        if (sizes)
            d->size.push_back(i % 2 ? -double(i % 4 + 1) : double(i % 4 + 1));
    }
    return d;
}

OrvArrayPtr sheet()
{
    const auto z = field();
    return OrvArray::fromMatrix(z->values, z->rows, z->cols);
}

using Maker = std::function<std::shared_ptr<ColorMappedArtist>(plot::Axes *)>;

// The name is the registry key and the expected artisttype(), not the name of the single artist.
// The maker constructs the wrapper but leaves create() to the test.
struct Kind {
    const char *name;
    Maker make;
};

// A test that loops over this list covers the wrappers with the same checks. A new kind added here
// takes part in those loops, where the checks that do not fit it are skipped by name or by type.
std::vector<Kind> kinds()
{
    return {
        {"quadmesh",
         [](plot::Axes *ax) { return std::make_shared<OrvImshow>("image1", field(), ax); }},
        {"QuadContourSet",
         [](plot::Axes *ax) { return std::make_shared<OrvContour>("qcs1", field(), ax); }},
        {"QuadContourSetfill",
         [](plot::Axes *ax) { return std::make_shared<OrvContourfill>("qscf1", field(), ax); }},
        {"scatterkde2",
         [](plot::Axes *ax) { return std::make_shared<OrvScatterKDE>("sckde0", cloud(true), ax); }},
        {"Hist2d",
         [](plot::Axes *ax) {
             const auto c = cloud();
             return std::make_shared<OrvHist2d>("histmesh0",
                                                std::make_shared<XYData>(XYData{c->x, c->y}), ax);
         }},
        {"colormesh",
         [](plot::Axes *ax) {
             // The answers on how to read the sheet have to be set before create(), since the
             // block is prepared from them. "None" is text here, not an empty Value, and trs asks
             // for the mesh to be drawn transposed.
             auto w = std::make_shared<OrvColormesh>("mesh1", sheet(), ax);
             w->setInitparm(ValueDict{{"xlabel", "None"},
                                      {"ylabel", "RowIndex"},
                                      {"annot", false},
                                      {"fmt", ".2g"},
                                      {"trs", true}});
             return w;
         }},
    };
}

// The dictionary is taken by value, so the caller's keeps its entry and can serve as the base for
// the next variation.
ValueDict with(ValueDict d, const std::string &key, Value v)
{
    d.set(key, std::move(v));
    return d;
}

// The counterpart of with() for settings that lack a key; it too works on a copy.
ValueDict without(ValueDict d, const std::string &key)
{
    d.erase(key);
    return d;
}

} // namespace

TEST(FieldArtists, firstDrawingRecordsFiniteLimitsAndOneColorbar)
{
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        plot::Figure fig;
        plot::Axes *ax = fig.add_subplot();
        auto w = k.make(ax);
        w->create();
        EXPECT_EQ(w->artisttype(), k.name);
        // The registry is asked by name for an empty wrapper, which must report the same type as
        // the one drawn. Loading a file depends on this pairing.
        EXPECT_EQ(Artistobj::get(k.name).create()->artisttype(), k.name);
        const ValueDict &p = w->plotparm().dict();
        const std::vector<std::string> keys = p.keys();
        // Fatal, because the comparison below takes an iterator three keys past the beginning,
        // which a shorter list would not have.
        ASSERT_GE(keys.size(), size_t(7));
        // The density scatter and the 2-D histogram are left out of the check on the leading keys
        // and the default map.
        if (std::string(k.name) != "scatterkde2" && std::string(k.name) != "Hist2d") {
            EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 3),
                      (std::vector<std::string>{"cmap", "norm", "alpha"}));
            EXPECT_EQ(p.at("cmap"), Value(ValueDict{{"name", "jet"}, {"lut", 256}}));
        }
        // The missing cell does not make the limits NaN.
        const ValueDict &lim = p.at("norm").dict().at("value").dict();
        EXPECT_EQ(lim.keys(), (std::vector<std::string>{"vmax", "vmin"}));
        EXPECT_TRUE(std::isfinite(lim.at("vmin").toDouble()));
        // The cast also succeeds for the filled contour, which derives from OrvContour. For both,
        // the upper limit is the last level and not the largest value of the field.
        if (auto c = std::dynamic_pointer_cast<OrvContour>(w)) {
            EXPECT_EQ(lim.at("vmax").toDouble(), c->levels().back()); // the set's own norm
        } else if (std::string(k.name) != "scatterkde2" && std::string(k.name) != "Hist2d") {
            // The peak of field(): the nearest cells are half a column off the centre, and 0.5 *
            // 0.5 / 4 = 0.0625.
            EXPECT_DOUBLE_EQ(lim.at("vmax").toDouble(), std::exp(-0.0625));
        }
        EXPECT_EQ(p.at("barvis"), Value(true));
        EXPECT_EQ(p.at("location"), Value("right"));
        ASSERT_TRUE(w->colorbar());
        if (std::string(k.name) != "scatterkde2") {
            EXPECT_EQ(w->colorbar()->longAxis().label,
                      std::string(k.name) == "Hist2d" ? "Density" : "Value");
        }
        // A colour bar is an axes of its own, so the figure counts the plot and one bar.
        EXPECT_EQ(fig.get_axes().size(), size_t(2));
    }
}

TEST(FieldArtists, badSettingsAreRefusedWhole)
{
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        plot::Figure fig;
        plot::Axes *ax = fig.add_subplot();
        auto w = k.make(ax);
        w->create();
        // Every bad dictionary below is compared against the state after the first drawing, so a
        // refusal that changed something would also show in the cases after it.
        const Value before = w->plotparm();
        const ValueDict good = before.dict();
        const plot::Colorbar *bar = w->colorbar();
        const plot::Bbox box = ax->get_position(true);
        // Each entry departs from applicable settings in one key, so that key is the reason for
        // the refusal. The list covers keys that are absent, values of the wrong type, values out
        // of range and unknown names.
        const std::vector<std::pair<const char *, ValueDict>> bad = {
            {"no barvis", without(good, "barvis")},
            {"no norm", without(good, "norm")},
            {"unknown norm",
             with(good, "norm", ValueDict{{"normtype", "Nope"}, {"value", ValueDict{}}})},
            {"norm value None",
             with(good, "norm", ValueDict{{"normtype", "Normalize"}, {"value", Value()}})},
            {"unknown cmap", with(good, "cmap", ValueDict{{"name", "nope"}, {"lut", 256}})},
            {"alpha above 1", with(good, "alpha", 2.0)},
            {"alpha text", with(good, "alpha", "1")},
            {"bad location", with(good, "location", "middle")},
            {"fraction 0", with(good, "fraction", 0.0)},
            {"bad label colour", with(good, "fontcolor_yl", "notacolour")},
            {"bad locator", with(good, "ylocator", "NoLocator")},
            {"barvis text", with(good, "barvis", "yes")},
            {"bad label format", with(good, "clabelparm", ValueDict{{"fmt", "%q"}})},
        };
        for (const auto &[why, d] : bad) {
            SCOPED_TRACE(why);
            const std::string kind = k.name;
            // Only the two contour kinds write labels on their lines, so the label format is tried
            // on them alone.
            if (std::string(why) == "bad label format" && kind != "QuadContourSet" &&
                kind != "QuadContourSetfill")
                continue;
            // parmsetter does not throw on a refusal; the caller sees it only in the settings and
            // the drawing staying as they were.
            w->parmsetter(Value(d));
            EXPECT_TRUE(w->plotparm() == before);
            // Comparing the pointer shows that the settings are checked before the old bar is
            // removed. A refusal found halfway would leave the axes without its bar or with a new
            // one.
            EXPECT_EQ(w->colorbar(), bar); // the shown bar was not taken off
            EXPECT_EQ(fig.get_axes().size(), size_t(2));
            // The bar takes its space from the right edge of the axes, so an unchanged x1 means
            // that the space was neither returned nor taken a second time.
            EXPECT_EQ(ax->get_position(true).x1, box.x1);
        }
        // The line settings are required for contour lines only; the filled contour has no such
        // key.
        if (std::string(k.name) == "QuadContourSet") {
            w->parmsetter(Value(without(good, "clineparm")));
            EXPECT_TRUE(w->plotparm() == before);
        }
    }
}

TEST(FieldArtists, kindAppliersRestyleWithoutStoringAndThrowOnRefusal)
{
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        plot::Figure fig;
        auto w = k.make(fig.add_subplot());
        w->create();
        const Value before = w->plotparm();
        // Two changes that can be seen at once: half transparency and no bar.
        const ValueDict off = with(with(before.dict(), "alpha", 0.5), "barvis", false);
        ValueDict shown;
        // The filled contour has to be tried before the contour lines. It derives from OrvContour,
        // so the other order would send it to the applier for lines. The kinds without an applier
        // of their own named here use the shared setquadmeshparm.
        if (auto *h = dynamic_cast<OrvHist2d *>(w.get()))
            shown = h->sethist2dparm(Value(off));
        else if (auto *f = dynamic_cast<OrvContourfill *>(w.get()))
            shown = f->setQuadContourSetfillparm(Value(off));
        else if (auto *c = dynamic_cast<OrvContour *>(w.get()))
            shown = c->setQuadContourSetparm(Value(off));
        else
            shown = w->setquadmeshparm(Value(off));
        EXPECT_EQ(shown.at("alpha"), Value(0.5));
        EXPECT_EQ(w->colorbar(), nullptr);    // the drawing follows at once
        EXPECT_TRUE(w->plotparm() == before); // keeping the settings is the caller's
        // Unlike parmsetter, the applier passes the refusal on as an exception: a missing norm
        // throws, and so does a Value that is no dictionary.
        EXPECT_THROW(w->setquadmeshparm(Value(without(off, "norm"))), std::exception);
        EXPECT_THROW(w->setquadmeshparm(Value(1)), std::invalid_argument);
        // The refused calls have not brought the bar back, so the drawing still shows the last
        // settings that were applied.
        EXPECT_EQ(w->colorbar(), nullptr);
    }
}

TEST(FieldArtists, colorbarFollowsBarvisAndGivesItsSpaceBack)
{
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        plot::Figure fig;
        plot::Axes *ax = fig.add_subplot();
        // Measured before the artist exists, as the width the axes must return to once the bar is
        // off.
        const plot::Bbox full = ax->get_position(true);
        auto w = k.make(ax);
        w->create();
        const plot::Bbox narrowed = ax->get_position(true);
        EXPECT_LT(narrowed.x1, full.x1);
        ValueDict p = w->plotparm().dict();
        p.set("barvis", false);
        w->parmsetter(Value(p));
        EXPECT_FALSE(w->colorbar());
        EXPECT_EQ(fig.get_axes().size(), size_t(1));
        EXPECT_DOUBLE_EQ(ax->get_position(true).x1, full.x1);
        p.set("barvis", true);
        p.set("ylabel", "Current");
        w->parmsetter(Value(p));
        // The same settings are applied twice on purpose: the second call has to replace the bar,
        // not put another beside it, and must not narrow the axes again.
        w->parmsetter(Value(p));
        ASSERT_TRUE(w->colorbar());
        EXPECT_EQ(fig.get_axes().size(), size_t(2)); // exactly one bar
        EXPECT_EQ(w->colorbar()->longAxis().label, "Current");
        EXPECT_DOUBLE_EQ(ax->get_position(true).x1, narrowed.x1);
        // A log norm with its limits reaches the drawing.
        p.set("norm", ValueDict{{"normtype", "LogNorm"},
                                {"value", ValueDict{{"vmin", 0.01}, {"vmax", 1.0}}}});
        // Both limits are given and lie above zero, as a logarithmic scale requires; limits
        // measured from histogram counts could include zero.
        w->parmsetter(Value(p));
        EXPECT_EQ(w->plotparm().dict().at("norm").dict().at("normtype"), Value("LogNorm"));
        w->remove();
        // Removing the wrapper takes both the artist and the bar's axes away, leaving the bare
        // plot.
        EXPECT_EQ(ax->artists().size(), size_t(0));
        EXPECT_EQ(fig.get_axes().size(), size_t(1));
    }
}

// The settings are shared, not copied: the dict handed in is the one kept, also when the
// drawing settles limits of its own into it.
TEST(FieldArtists, appliedSettingsAreTheDictHandedIn)
{
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        plot::Figure fig;
        auto w = k.make(fig.add_subplot());
        w->create();
        // A new Value around a copy of the settings, so its dictionary is not the one in use until
        // it is applied.
        Value p(w->plotparm().dict());
        p.dict().set("alpha", 0.5);
        w->parmsetter(p);
        ASSERT_TRUE(w->plotparm().isDict());
        // The addresses are compared, since equal contents would not show sharing. For callers
        // this means that a change to p after the apply also changes what the wrapper keeps.
        EXPECT_EQ(&w->plotparm().dict(), &p.dict());
        EXPECT_EQ(w->plotparm().dict().at("alpha"), Value(0.5));
    }
}

// "lut" picks how many colours the map has: the bar of a mapped kind shows that many bands
// (matplotlib's get_cmap(name, lut)), and the default 256 keeps the map as it is.
TEST(FieldArtists, lutSetsTheNumberOfColours)
{
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        // The substring matches both "QuadContourSet" and "QuadContourSetfill".
        if (std::string(k.name).find("ContourSet") != std::string::npos)
            continue; // contour bars tick their levels
        plot::Figure fig;
        plot::Axes *ax = fig.add_subplot();
        auto w = k.make(ax);
        w->create();
        ASSERT_TRUE(w->colorbar());
        // A bar with n bands has n + 1 boundaries: 257 for the default 256 colours and 9 for the 8
        // set below.
        EXPECT_EQ(w->colorbar()->boundaries.size(), size_t(257));
        ValueDict p = w->plotparm().dict();
        p.set("cmap", ValueDict{{"name", "jet"}, {"lut", 8}});
        w->parmsetter(Value(p));
        ASSERT_TRUE(w->colorbar());
        EXPECT_EQ(w->colorbar()->boundaries.size(), size_t(9));
        EXPECT_EQ(w->plotparm().dict().at("cmap").dict().at("lut"), Value(8));
    }
    {
        // A histogram re-binned by the same apply keeps the number of colours asked for.
        plot::Figure fig;
        const auto c = cloud();
        OrvHist2d w("histmesh0", std::make_shared<XYData>(XYData{c->x, c->y}), fig.add_subplot());
        w.create();
        ValueDict p = w.plotparm().dict();
        // New bins make a new mesh in the same call that changes the map, so the number of colours
        // has to reach the new mesh. 20 by 30 bins give the 600 counts checked below.
        p.set("bins", Value::list({20, 30}));
        p.set("cmap", ValueDict{{"name", "jet"}, {"lut", 8}});
        w.parmsetter(Value(p));
        EXPECT_EQ(w.counts().size(), size_t(600));
        EXPECT_EQ(w.artist()->lut, 8);
        ASSERT_TRUE(w.colorbar());
        EXPECT_EQ(w.colorbar()->boundaries.size(), size_t(9));
    }
    // The maps are kept and handed out by reference: asking again for the same name and number
    // gives the same object, and 256 is the same object as the plain map. The smaller map holds
    // the colours that resampled(8) gives.
    const plot::Colormap &eight = plot::colormap("jet", 8);
    EXPECT_EQ(eight.N(), 8);
    EXPECT_EQ(&eight, &plot::colormap("jet", 8));
    EXPECT_EQ(&plot::colormap("jet", 256), &plot::colormap("jet"));
    EXPECT_EQ(eight.lut()[3], plot::colormap("jet").resampled(8).lut()[3]);
}

TEST(FieldArtists, contourLabelCases)
{
    for (bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "filled" : "lines");
        plot::Figure fig;
        plot::Axes *ax = fig.add_subplot();
        // A pointer to the base type holds either kind, so the label cases run through the same
        // calls for lines and bands.
        std::shared_ptr<OrvContour> w;
        if (filled)
            w = std::make_shared<OrvContourfill>("qscf1", field(), ax);
        else
            w = std::make_shared<OrvContour>("qcs1", field(), ax);
        w->create();
        ASSERT_TRUE(w->hasLabels());
        ASSERT_FALSE(w->labels().empty());
        EXPECT_EQ(w->labels().front()->fontsize, 10.0);
        EXPECT_EQ(w->labels().front()->color, (plot::Rgba{0, 0, 0, 1}));
        // The settings of the first drawing are the base of every later apply, so the steps differ
        // from it in the label settings alone.
        const ValueDict first = w->plotparm().dict();
        ASSERT_TRUE(first.at("clabelparm").isDict());
        // Labels shown, settings without labels: the labels go.
        w->parmsetter(Value(with(first, "clabelparm", Value())));
        EXPECT_FALSE(w->hasLabels());
        EXPECT_TRUE(w->labels().empty());
        // No labels, settings with labels: made in the given format and font.
        ValueDict labels{{"fmt", "%.1f"},
                         {"font", ValueDict{{"family", "DejaVu Sans"}, {"size", 12.0}}}};
        // Coming from a contour without labels, this has to place them anew; the step after it
        // finds labels present and only changes their text and font.
        w->parmsetter(Value(with(first, "clabelparm", labels)));
        ASSERT_TRUE(w->hasLabels());
        const size_t count = w->labels().size();
        EXPECT_EQ(w->labels().front()->fontsize, 12.0);
        const std::string oneDecimal = w->labels().front()->text;
        // Counts the characters from the point to the end: "0.5" has length 3 and its point at
        // index 1, which leaves 2, the point and one decimal.
        EXPECT_EQ(oneDecimal.size() - oneDecimal.find('.'), size_t(2)) << oneDecimal;
        // Labels shown, a new format: re-texted in place, as many as before; the font as the
        // panel's chooser gives it (a family list, a numeric weight, a named size).
        labels.set("fmt", "%.3f V");
        // In matplotlib's terms "large" is 1.2 times the base size of 10, which gives the 12.0
        // expected below, and the weight 700 is the one named "bold".
        labels.set("font", ValueDict{{"family", Value::list({"DejaVu Sans", "sans-serif"})},
                                     {"style", "italic"},
                                     {"weight", 700},
                                     {"size", "large"}});
        w->parmsetter(Value(with(first, "clabelparm", labels)));
        EXPECT_EQ(w->labels().size(), count);
        EXPECT_NE(w->labels().front()->text.find(" V"), std::string::npos);
        EXPECT_EQ(w->labels().front()->fontsize, 12.0);
        EXPECT_EQ(w->labels().front()->fontweight, "bold");
        // A format with a conversion the safe formatter does not know is refused whole.
        const Value kept = w->plotparm();
        labels.set("fmt", "%s%n");
        w->parmsetter(Value(with(first, "clabelparm", labels)));
        EXPECT_TRUE(w->plotparm() == kept);
        EXPECT_EQ(w->labels().size(), count);
    }
}

TEST(FieldArtists, savesLoadsAndCopies)
{
    QTemporaryDir dir;
    // The kinds share one path, and each opens it for writing before it reads, so the file read
    // back is the one this pass wrote.
    const std::string path = dir.filePath("f.orvfig").toStdString();
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        plot::Figure fig;
        plot::Axes *ax = fig.add_subplot();
        std::shared_ptr<ColorMappedArtist> w;
        // The image is built with an extent here so that this optional part also goes through the
        // file; its maker in kinds() gives none.
        if (std::string(k.name) == "quadmesh")
            w = std::make_shared<OrvImshow>("image1", field(), ax, Value(),
                                            OrvImshow::Extent{0, 10, 100, 200});
        else
            w = k.make(ax);
        w->create();
        // The name of the axes is part of what is stored with an artist, so it is set before
        // save().
        w->setAxobname("ax0");
        ValueDict p = w->plotparm().dict();
        p.set("cmap", ValueDict{{"name", "viridis"}, {"lut", 256}});
        p.set("alpha", 0.5);
        w->parmsetter(Value(p));
        // A refusal by parmsetter is silent. Without this check the round trip could compare the
        // default settings with themselves and pass.
        ASSERT_EQ(w->plotparm().dict().at("alpha"), Value(0.5));
        {
            // The inner scope ends the writing store before the same path is opened for reading.
            h5::HDFStore hf(path, h5::HDFStore::Mode::Write);
            h5::Group g = hf.ensureGroup("/fig/ax0/a");
            EXPECT_TRUE(w->save(hf, g));
            hf.close();
        }
        h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
        const h5::Group g = hf.group("/fig/ax0/a");
        EXPECT_EQ(g.attribute("artisttype"), Value(k.name));
        plot::Figure fresh;
        plot::Axes *ax2 = fresh.add_subplot();
        // The wrapper made by the registry has neither data nor axes; load() gives it both and
        // draws it.
        auto loaded = Artistobj::get(k.name).create();
        ASSERT_TRUE(loaded->load(ax2, hf, g));
        // Settings equal type-strict (repr keeps 1 apart from 1.0, tuples from lists).
        EXPECT_EQ(loaded->plotparm().repr(), w->plotparm().repr());
        // Loading draws the bar too, in the new figure: the plot and one bar.
        EXPECT_EQ(fresh.get_axes().size(), size_t(2));
        if (auto img = std::dynamic_pointer_cast<OrvImshow>(loaded)) {
            ASSERT_TRUE(img->extent());
            EXPECT_EQ(*img->extent(), (OrvImshow::Extent{0, 10, 100, 200}));
            EXPECT_EQ(img->zdata()->rows, size_t(5));
            EXPECT_TRUE(std::isnan(img->zdata()->values[3]));
            EXPECT_EQ(img->artist()->get_alpha(), std::optional<double>(0.5));
        }
        if (auto sc = std::dynamic_pointer_cast<OrvScatterKDE>(loaded)) {
            auto src = std::dynamic_pointer_cast<OrvScatterKDE>(w);
            // The areas drawn are the areas applied: reopening changes no marker.
            EXPECT_EQ(sc->artist()->sizes, src->artist()->sizes);
            // The densities come from the file in the stored order, so each point keeps its
            // colour.
            EXPECT_EQ(sc->data()->color, src->data()->color);
        }
        if (auto m = std::dynamic_pointer_cast<OrvColormesh>(loaded)) {
            // The answers come back with the block, so the mesh is drawn transposed again.
            EXPECT_EQ(m->initparm()->at("trs"), Value(true));
            EXPECT_EQ(m->artist()->xedges.size(), size_t(6)); // five sheet rows along x
            // The prepared block stays as the sheet has it, with six columns along x. Only the
            // drawing is transposed, which puts the five rows along x and gives six edges.
            EXPECT_EQ(m->meshdata()->x.size(), size_t(6));
        }
        // This covers both contour kinds, since the filled one derives from the other. Equal
        // levels and as many labels show that the drawing was rebuilt alike.
        if (auto c = std::dynamic_pointer_cast<OrvContour>(loaded)) {
            auto src = std::dynamic_pointer_cast<OrvContour>(w);
            EXPECT_EQ(c->levels(), src->levels());
            EXPECT_EQ(c->labels().size(), src->labels().size());
        }
        // A copy draws the same look on other axes and stays apart from its source.
        plot::Axes *ax3 = fresh.add_subplot(2, 1, 2);
        // With no name given the copy keeps that of its source. It is drawn in another figure, so
        // the bar it loses below is its own.
        auto copy = std::dynamic_pointer_cast<ColorMappedArtist>(w->copy(std::nullopt, ax3));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->name, w->name);
        EXPECT_EQ(copy->plotparm().repr(), w->plotparm().repr());
        ValueDict q = copy->plotparm().dict();
        q.set("barvis", false);
        copy->parmsetter(Value(q));
        EXPECT_TRUE(w->colorbar());
        EXPECT_EQ(w->plotparm().dict().at("barvis"), Value(true));
    }
}

// The filled contour: made by the registry's factory, it applies every dialog signal, an
// unchanged dictionary too (the colour bar is made anew), logs under its own name, and a
// stored figure without its settings is refused rather than drawn with the defaults.
TEST(FieldArtists, filledContourAppliesEverySignalAndNeedsItsStoredSettings)
{
    plot::Figure fig;
    plot::Axes *ax = fig.add_subplot();
    auto w = Artistobj::createcontourfill(field(), ax);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->name, "qscf1");
    ASSERT_TRUE(w->colorbar());
    // A mark on the bar that only a new bar is without.
    w->colorbar()->labelPad = 99;
    w->applyset(w->plotparm(), false);
    ASSERT_TRUE(w->colorbar());
    EXPECT_NE(w->colorbar()->labelPad, 99);
    EXPECT_EQ(fig.get_axes().size(), size_t(2)); // one colour bar, not two

    QTemporaryDir dir;
    const std::string path = dir.filePath("f.orvfig").toStdString();
    {
        h5::HDFStore hf(path, h5::HDFStore::Mode::Write);
        h5::Group g = hf.ensureGroup("/fig/ax0/a");
        w->setAxobname("ax0");
        ASSERT_TRUE(w->save(hf, g));
        // dict() is copied into info, so erasing the key does not touch the file until the whole
        // attribute is written back.
        ValueDict info = g.attribute("artistinfo").dict();
        info.erase("plotparm");
        g.setAttribute("artistinfo", Value(info));
        hf.close();
    }
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    plot::Figure fresh;
    auto loaded = Artistobj::get("QuadContourSetfill").create();
    // The exception has to name the missing key, which EXPECT_THROW could not check. FAIL leaves
    // the test if load() returns.
    try {
        loaded->load(fresh.add_subplot(), hf, hf.group("/fig/ax0/a"));
        FAIL() << "loaded without its stored settings";
    } catch (const std::exception &e) {
        EXPECT_NE(std::string(e.what()).find("plotparm"), std::string::npos) << e.what();
    }
}

TEST(FieldArtists, colormeshPreparationTakesLabelsOutOfTheBlock)
{
    // A 3 x 3 sheet: rows (1, 2, 3), (4, 5, 6), (7, 8, 9) in columns A, B, C.
    const auto s = OrvArray::fromMatrix(std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 3);
    struct Case {
        const char *xlabel, *ylabel;
        ValueList x, y;
        std::vector<double> z;
    };
    // For "First Row" with "First Column" the row 1, 2, 3 gives the x labels and the column 1, 4,
    // 7 the y labels. The corner cell belongs to neither, which leaves x = 2, 3, y = 4, 7 and the
    // block 5, 6, 8, 9. With "RowIndex" the remaining rows keep their numbers, so y starts at 1
    // once the first row is gone.
    const std::vector<Case> cases = {
        {"None", "RowIndex", {0, 1, 2}, {0, 1, 2}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"First Row", "RowIndex", {1.0, 2.0, 3.0}, {1, 2}, {4, 5, 6, 7, 8, 9}},
        {"First Row", "First Column", {2.0, 3.0}, {4.0, 7.0}, {5, 6, 8, 9}},
        {"Header", "First Column", {"A", "B"}, {1.0, 4.0, 7.0}, {2, 3, 5, 6, 8, 9}},
        {"Header", "RowIndex", {"A", "B", "C"}, {0, 1, 2}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"Name", "First Column", {"col1", "col2"}, {1.0, 4.0, 7.0}, {2, 3, 5, 6, 8, 9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.xlabel) + " / " + c.ylabel);
        const MeshData m = preparemesh(*s, ValueDict{{"xlabel", c.xlabel}, {"ylabel", c.ylabel}});
        // Compared by repr because the types matter: labels taken from cells are floats, row
        // numbers are ints and headers are text.
        EXPECT_EQ(Value(m.x).repr(), Value(c.x).repr());
        EXPECT_EQ(Value(m.y).repr(), Value(c.y).repr());
        EXPECT_EQ(m.z->values, c.z);
        EXPECT_EQ(m.z->cols, c.x.size());
    }
    EXPECT_EQ(s->shape(), (std::pair<size_t, size_t>{3, 3})); // the sheet is unchanged
    // A choice that is not known is refused with an exception; it does not fall back to the index.
    EXPECT_THROW(preparemesh(*s, ValueDict{{"xlabel", "Row"}, {"ylabel", "RowIndex"}}),
                 std::invalid_argument);
}

TEST(FieldArtists, densityScatterColoursSortsAndSizes)
{
    plot::Figure fig;
    plot::Axes *ax = fig.add_subplot();
    auto d = cloud(true);
    // Saved before create(), which sorts the shared record in place, so that the old and the new
    // order can be compared.
    const std::vector<double> x0 = d->x;
    OrvScatterKDE w("sckde0", d, ax, {"Current", "Dwell"}, {"pA", ""});
    w.create();
    EXPECT_FALSE(w.flat());
    EXPECT_EQ(ax->get_xlabel(), "Current/pA");
    EXPECT_EQ(ax->get_ylabel(), "Dwell");
    // Sorted by density: the densest last, scaled 0..1; the points moved as wholes.
    EXPECT_EQ(d->color.front(), 0.0);
    EXPECT_EQ(d->color.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(d->color.begin(), d->color.end()));
    EXPECT_TRUE(std::is_permutation(d->x.begin(), d->x.end(), x0.begin()));
    // The wrapper's columns are the reordered data; sizes are absolute, and the stored table
    // carries them as its fourth column.
    EXPECT_EQ(w.colordata(), d->color);
    // xydata() holds the points one after another as x, y, x, y, so index 2 is the x of the second
    // point.
    EXPECT_EQ(w.xydata()[2], d->x[1]);
    ASSERT_TRUE(w.sizedata());
    EXPECT_EQ(w.sizedata()->at(0), std::abs(d->size[0]));
    EXPECT_EQ(doubleColumns(w.savedata()),
              (std::vector<std::vector<double>>{d->x, d->y, d->color, *w.sizedata()}));
    EXPECT_EQ(w.units(), (NamePair{"pA", ""}));
    EXPECT_EQ(w.yname(), "Dwell");
    // One size rule: "s" times the absolute size, when drawn and when applied.
    const std::vector<double> drawn = w.artist()->sizes;
    // With "s" at 1 the area equals the absolute size: a stored -4 is drawn as 4, and as 8 once
    // "s" is 2.
    for (size_t i = 0; i < drawn.size(); ++i)
        EXPECT_EQ(drawn[i], std::abs(d->size[i]));
    ValueDict p = w.plotparm().dict();
    EXPECT_EQ(p.at("s"), Value(1));
    w.parmsetter(Value(p));
    EXPECT_EQ(w.artist()->sizes, drawn);
    p.set("s", 2);
    p.set("marker", "^");
    w.parmsetter(Value(p));
    EXPECT_EQ(w.artist()->sizes[0], 2 * std::abs(d->size[0]));
    EXPECT_EQ(w.artist()->marker, "^");
    const Value kept = w.plotparm();
    // An unknown marker is refused and the "^" applied before it stays, both in the settings and
    // on the points.
    w.parmsetter(Value(with(p, "marker", "no-such-marker")));
    EXPECT_TRUE(w.plotparm() == kept);
    EXPECT_EQ(w.artist()->marker, "^");
}

TEST(FieldArtists, densityScatterOfALineIsOneColour)
{
    plot::Figure fig;
    plot::Axes *ax = fig.add_subplot();
    auto d = std::make_shared<KdeScatterData>();
    // The points lie on y = 2x + 1, so their covariance matrix is singular and a Gaussian density
    // estimate cannot invert it. The wrapper reports this as flat() and gives the points one
    // colour value, 1.
    d->x = {0, 1, 2, 3};
    d->y = {1, 3, 5, 7};
    OrvScatterKDE w("sckde0", d, ax);
    w.create();
    EXPECT_TRUE(w.flat());
    EXPECT_EQ(d->color, (std::vector<double>{1, 1, 1, 1}));
    // One area stands for the four points, since the record has no sizes to scale.
    EXPECT_EQ(w.artist()->sizes, (std::vector<double>{3}));
    // Without sizes: no size column, and a three-column table.
    EXPECT_FALSE(w.sizedata());
    EXPECT_EQ(w.savedata().columnCount(), 3u);
    // A wrapper built without arguments has no record to read, so asking it for points throws.
    EXPECT_THROW(OrvScatterKDE().xydata(), std::logic_error);
}

// The kind's own colour-bar reader and the applier that keeps nothing.
TEST(FieldArtists, densityScatterReadsItsBarAndAppliesWithoutKeeping)
{
    plot::Figure fig;
    plot::Axes *ax = fig.add_subplot();
    OrvScatterKDE w("sckde0", cloud(), ax);
    w.create();
    const ValueDict first = w.plotparm().dict();
    // Placed apart from the first placement, label moved: the reader still says "center"
    // and the first placement, with no locator or formatter keywords.
    w.parmsetter(Value(with(with(first, "pad", 0.2), "aspect", 10)));
    ASSERT_NE(w.colorbar(), nullptr);
    // Changed on the bar itself, past the settings, to show that the reader does not look at it.
    w.colorbar()->labelLoc = "top";
    const ValueDict bar = OrvScatterKDE::getcolorbarparm(*w.colorbar());
    std::vector<std::string> keys;
    for (const auto &[k, v] : bar)
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "ylabel",       "fontname_yl",  "fontstyle_yl",  "fontweight_yl",
                        "fontsize_yl",  "fontcolor_yl", "pad_yl",        "blloc",
                        "barvis",       "length_yt",    "width_yt",      "color_yt",
                        "pad_yt",       "fontname_ytl", "fontstyle_ytl", "fontweight_ytl",
                        "fontsize_ytl", "color_ytl",    "ylocator",      "ylctvalue",
                        "yfmt",         "yfmtvalue",    "location",      "pad",
                        "fraction",     "aspect"}));
    EXPECT_EQ(bar.at("blloc"), Value("center"));
    EXPECT_EQ(bar.at("barvis"), Value(true));
    // The settings applied had a pad of 0.2 and an aspect of 10; the reader still answers with
    // 0.05 and 20.
    EXPECT_EQ(bar.at("pad"), Value(0.05));
    EXPECT_EQ(bar.at("aspect"), Value(20));
    EXPECT_TRUE(bar.at("ylctvalue").dict().empty());
    EXPECT_TRUE(bar.at("yfmtvalue").dict().empty());
    // The general reader must agree with this kind's own one on the label, tick, locator and
    // formatter entries compared here.
    const ValueDict shared = getcolorbarparm(*w.colorbar());
    for (const char *k : {"ylabel", "fontsize_yl", "length_yt", "color_ytl", "ylocator", "yfmt"})
        EXPECT_EQ(bar.at(k), shared.at(k)) << k;

    // setscatterkdeparm shows the dictionary but keeps the previous one; a refusal throws.
    const Value kept = w.plotparm();
    const ValueDict shown = w.setscatterkdeparm(Value(with(first, "alpha", 0.5)));
    EXPECT_EQ(shown.at("alpha"), Value(0.5));
    EXPECT_EQ(w.artist()->get_alpha(), std::optional<double>(0.5));
    EXPECT_TRUE(w.plotparm() == kept);
    EXPECT_THROW(w.setscatterkdeparm(Value(with(first, "marker", "no-such-marker"))),
                 std::invalid_argument);
    // The refused call leaves the half transparency of the call before it, so the drawing is not
    // taken back to the settings that are kept.
    EXPECT_EQ(w.artist()->get_alpha(), std::optional<double>(0.5));
}

// Counts and edges as numpy.histogram2d gives them (tools/oracles/stats_kde2d.py), and the
// re-binning rule: the new mesh keeps the label; a change of "density" rescales the colours.
TEST(FieldArtists, hist2dBinsAsNumpyAndRebins)
{
    const nlohmann::json j = nlohmann::json::parse(
        orvane::test::readFile(orvane::test::dataPath("stats/kde2d.json")))["histogram2d"];
    // The samples come from the first entry alone and serve for each entry in the loop, so the
    // stored cases must share one sample.
    const auto x = j[0]["x"].get<std::vector<double>>(), y = j[0]["y"].get<std::vector<double>>();
    plot::Figure fig;
    plot::Axes *ax = fig.add_subplot();
    OrvHist2d w("histmesh0", std::make_shared<XYData>(XYData{x, y}), ax, Value(),
                {"Current", "Dwell"});
    w.create();
    EXPECT_EQ(ax->get_xlabel(), "Current");
    const ValueDict first = w.plotparm().dict();
    EXPECT_EQ(first.at("bins"), Value(Value::list({100, 100})));
    for (const auto &c : j) {
        SCOPED_TRACE(c["bins"].dump());
        ValueDict p = first;
        const auto bins = c["bins"].get<std::vector<int>>();
        p.set("bins", Value::list({bins[0], bins[1]}));
        const std::vector<double> xe = c["xedges"].get<std::vector<double>>(),
                                  ye = c["yedges"].get<std::vector<double>>();
        // The range is set to the outer edges of the oracle, so the bins cover the same stretch
        // and the counts can be compared one by one.
        p.set("range", Value::list({Value::list({xe.front(), xe.back()}),
                                    Value::list({ye.front(), ye.back()})}));
        p.set("density", c["density"].get<bool>());
        w.parmsetter(Value(p));
        // A refused dictionary would leave the old bins in place without an error; this check
        // stops there, before the counts are compared.
        ASSERT_TRUE(w.plotparm().dict().at("bins") == p.at("bins"));
        EXPECT_EQ(w.artist()->get_label(), "histmesh0");
        const std::vector<double> ref = c["counts"].get<std::vector<double>>();
        ASSERT_EQ(w.counts().size(), ref.size());
        for (size_t i = 0; i < ref.size(); ++i)
            EXPECT_NEAR(w.counts()[i], ref[i], 1e-12 * std::max(1.0, std::abs(ref[i]))) << i;
        for (size_t i = 0; i < xe.size(); ++i)
            EXPECT_NEAR(w.artist()->xedges[i], xe[i], 1e-12) << i;
    }
    // From densities back to counts: the colour limits are measured again.
    ValueDict counts = w.plotparm().dict();
    // The wrapper still has the settings of the last entry in the oracle file, so this is a change
    // of density only if that entry has it switched on.
    counts.set("density", false);
    w.parmsetter(Value(counts));
    const double vmax =
        w.plotparm().dict().at("norm").dict().at("value").dict().at("vmax").toDouble();
    EXPECT_EQ(vmax, *std::max_element(w.counts().begin(), w.counts().end()));
    // Once the mesh holds counts, the fullest bin has at least one sample, so a limit below 1
    // would be one left over from the densities.
    EXPECT_GE(vmax, 1.0);
}

// Deleting an axes takes its artists' colour bars with it (they are axes of their own).
TEST(FieldArtists, deletedAxesLeaveNoColorbarBehind)
{
    plot::Figure fig;
    Figurestore store(&fig);
    plot::Axes *a0 = fig.add_subplot(1, 2, 1), *a1 = fig.add_subplot(1, 2, 2);
    store.addaxs(a0, "ax0");
    store.addaxs(a1, "ax1");
    auto w = std::make_shared<OrvImshow>("image1", field(), a1);
    w->create();
    // deleteaxes() finds the artist, and through it the bar, by way of the store, so the wrapper
    // has to be entered before the axes is deleted.
    store.addartist("ax1", w->name, w);
    // Two plots and the bar of the image. After the deletion the first plot alone is left.
    ASSERT_EQ(fig.get_axes().size(), size_t(3));
    store.deleteaxes("ax1");
    EXPECT_EQ(fig.get_axes().size(), size_t(1));
}

// The data properties read the wrapper's data record: the colour mesh's prepared block (none
// before preparation) and the 2-D histogram's samples and long names.
// The parts a contour shows follow its settings: lines, bar and labels, each gone when
// switched off, and nothing before the first drawing or after removal.
TEST(FieldArtists, contourPartsFollowTheSettings)
{
    plot::Figure fig;
    plot::Axes *ax = fig.add_subplot();
    OrvContour w("qcs1", field(), ax);
    EXPECT_FALSE(w.artist());
    w.create();
    ASSERT_TRUE(w.artist());
    EXPECT_FALSE(w.artist()->lines.empty());
    // The group returned by artist() refers to the same lines, bar and labels that the single
    // accessors give.
    EXPECT_EQ(w.artist()->lines, w.lines());
    EXPECT_TRUE(w.artist()->colorbar);
    EXPECT_EQ(w.artist()->colorbar, w.colorbar());
    ASSERT_TRUE(w.artist()->labels);
    EXPECT_EQ(*w.artist()->labels, w.labels());
    ValueDict p = w.plotparm().dict();
    p.set("clabelparm", Value());
    p.set("barvis", false);
    w.parmsetter(Value(p));
    ASSERT_TRUE(w.artist());
    // A part that is switched off is empty in the group, while the lines are still there; after
    // remove() there is no group at all.
    EXPECT_FALSE(w.artist()->labels);
    EXPECT_FALSE(w.artist()->colorbar);
    EXPECT_EQ(w.artist()->lines, w.lines());
    w.remove();
    EXPECT_FALSE(w.artist());
}

TEST(FieldArtists, dataPropertiesReadTheDataRecord)
{
    plot::Figure fig;
    plot::Axes *ax = fig.add_subplot();
    const auto s = OrvArray::fromMatrix(std::vector<double>{1, 2, 3, 4, 5, 6}, 2, 3);
    OrvColormesh mesh("mesh1", s, ax);
    // Before preparation the record has no block yet, and reading it throws out_of_range.
    EXPECT_THROW(mesh.zdata(), std::out_of_range);
    EXPECT_THROW(mesh.xdata(), std::out_of_range);
    mesh.setInitparm(ValueDict{{"xlabel", "First Row"}, {"ylabel", "RowIndex"}});
    mesh.preparedata();
    ASSERT_TRUE(mesh.zdata());
    // "First Row" takes 1, 2, 3 as x labels, which leaves 4, 5, 6 as the block and 1, the row's
    // own number in the sheet, as the y label.
    EXPECT_EQ(mesh.zdata()->values, (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(Value(mesh.xdata()).repr(), Value(ValueList{1.0, 2.0, 3.0}).repr());
    EXPECT_EQ(Value(mesh.ydata()).repr(), Value(ValueList{1}).repr());

    const auto xy = std::make_shared<XYData>(XYData{{1, 2, 3}, {4, 5, 6}});
    OrvHist2d h("histmesh0", xy, ax, Value(), {"Current", "Dwell"});
    // The histogram has not been drawn, so these values come from the record and not from a mesh.
    EXPECT_EQ(h.xdata(), xy->x);
    EXPECT_EQ(h.ydata(), xy->y);
    EXPECT_EQ(h.xname() + "|" + h.yname(), "Current|Dwell");
    OrvHist2d bare;
    EXPECT_EQ(bare.xname() + "|" + bare.yname(), "X|Y");
    EXPECT_THROW(bare.xdata(), std::logic_error);
}

// The contour reader: the bar's keys, "legend" and "clim", then the first level line's look
// (lines only) and the label settings as given; the first drawing stores exactly that.
TEST(FieldArtists, contourReaderGivesLineAndLabelSettings)
{
    plot::Figure fig;
    plot::Axes *ax = fig.add_subplot();
    OrvContour lines("qcs1", field(), ax);
    lines.create();
    ASSERT_FALSE(lines.lines().empty());
    // Changing one line by hand shows that the reader takes the look from the first line and from
    // the bar it is given, not from the stored settings.
    lines.lines().front()->linewidth = 2.5;
    lines.lines().front()->linestyle = "--";
    ASSERT_TRUE(lines.colorbar());
    const plot::Artist &set = *lines.lines().front();
    const Value labels(ValueDict{{"fmt", "%1.2f"}});
    const ValueDict d = getQuadContourSetparm(set, *lines.colorbar(), &lines.lines(), labels);
    for (const char *key : {"barvis", "ylabel", "yfmtvalue", "legend", "clim"})
        EXPECT_TRUE(d.contains(key)) << key;
    EXPECT_EQ(d.at("clineparm"), Value(ValueDict{{"linewidth", 2.5}, {"linestyle", "--"}}));
    EXPECT_EQ(d.at("clabelparm"), labels);
    // The reader for bands is passed no lines, so it has no line entry to give, and a None for the
    // labels is returned as None.
    const ValueDict bands = getQuadContourSetfillparm(set, *lines.colorbar(), Value());
    EXPECT_FALSE(bands.contains("clineparm"));
    EXPECT_TRUE(bands.at("clabelparm").isNone());

    // What the first drawings keep: the lines' width and style, the labels' settings.
    const ValueDict first = lines.plotparm().dict();
    // The stored settings still have the width and style of the first drawing, since the change
    // above was made on the line and not applied through the wrapper.
    EXPECT_EQ(first.at("clineparm"), Value(ValueDict{{"linewidth", 1.5}, {"linestyle", "-"}}));
    EXPECT_EQ(first.at("clabelparm").dict().at("fmt"), Value("%1.3f"));
    OrvContourfill filled("qscf1", field(), ax);
    filled.create();
    EXPECT_FALSE(filled.plotparm().dict().contains("clineparm"));
    EXPECT_EQ(filled.plotparm().dict().at("clabelparm").dict().at("color"), Value("#000000ff"));
}
