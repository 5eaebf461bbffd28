// The heat-map artist: what it draws from a block, its settings, and its round trip through
// the figure file and a copy.
#include "apps/visualization/orvfig/artist/orvheatmap.h"
#include "apps/visualization/orvfig/artistrecords.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Two labelled rows of three columns. The NaN in the last cell lets the tests see how a missing
// value affects the colour limits and the annotations.
std::shared_ptr<frame::Frame> block()
{
    const std::vector<double> v{1, 2, 3, 4, 5, NAN};
    auto f = std::make_shared<frame::Frame>(frame::Frame::fromMatrix(v, 2, 3));
    f->setColumns(frame::Index::texts({"a", "b", "c"}));
    f->setIndex(frame::Index::texts({"r0", "r1"}));
    return f;
}

// Counts the text artists on the axes, which for these heat maps are the cell annotations: one for
// each of the five numbers when "annot" is on, none for the NaN.
size_t texts(const plot::Axes *ax)
{
    size_t n = 0;
    for (const auto &a : ax->artists())
        n += a->kind() == plot::Artist::Kind::Text;
    return n;
}

} // namespace

TEST(OrvHeatmap, drawsTheBlockWithItsLabels)
{
    plot::Figure fig;
    plot::Axes *ax = fig.add_subplot();
    OrvHeatmap w("qm1", block(), ax);
    w.create();
    ASSERT_TRUE(w.artist());
    const std::vector<double> &v = w.artist()->values;
    // NaN is unequal to itself, so comparing all six values would fail even when they are right.
    // The last one is tested separately.
    EXPECT_EQ(std::vector<double>(v.begin(), v.begin() + 5), (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(std::isnan(w.artist()->values[5]));
    EXPECT_EQ(ax->get_xticklabels(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ax->get_yticklabels(), (std::vector<std::string>{"r0", "r1"}));
    EXPECT_EQ(ax->get_ylim(), (std::pair<double, double>{2, 0})); // first row on top
    // The colour-mapped panel's keys (the colour-bar block's 30 and the label), then the
    // heat map's own two.
    const ValueDict p = w.plotparm().dict();
    EXPECT_EQ(p.size(), size_t(33));
    EXPECT_EQ(p.at("legend"), Value("qm1"));
    EXPECT_EQ(p.at("cmap").repr(), "{'name': 'viridis', 'lut': 256}");
    // The limits are the least and greatest numbers in the block, 1 and 5, with the NaN left out.
    EXPECT_EQ(p.at("clim").repr(), "(1.0, 5.0)");
    EXPECT_EQ(p.at("norm").repr(),
              "{'normtype': 'Normalize', 'value': {'vmin': 1.0, 'vmax': 5.0, 'clip': False}}");
    EXPECT_EQ(p.at("annot"), Value(false));
    EXPECT_EQ(p.at("fmt"), Value(".2g"));
    EXPECT_EQ(p.keys().back(), "fmt");
    // The registry builds the kind from the same string that saved groups carry, so the two must
    // stay equal.
    EXPECT_EQ(Artistobj::get("heatmesh").create()->artisttype(), "heatmesh");
    EXPECT_THROW(OrvHeatmap("qm1", nullptr, ax).create(), std::invalid_argument);
}

TEST(OrvHeatmap, settingsApplyOrLeaveEverything)
{
    plot::Figure fig;
    plot::Axes *ax = fig.add_subplot();
    OrvHeatmap w("qm1", block(), ax);
    w.create();
    ValueDict p = w.plotparm().dict();
    p.set("annot", true);
    p.set("fmt", ".1f");
    p.set("cmap", "magma");
    // "clip" is left out here, and the norm is accepted without it.
    p.set("norm", ValueDict{{"normtype", "Normalize"},
                            {"value", ValueDict{{"vmin", 0.0}, {"vmax", 10.0}}}});
    w.setPlotparm(Value(p));
    EXPECT_EQ(w.artist()->cmap, "magma");
    ASSERT_TRUE(w.artist()->norm);
    EXPECT_EQ(texts(ax), size_t(5)); // the NaN cell has no annotation
    // A format the safe formatter refuses, or a log norm over limits it cannot take, is
    // refused softly, as every kind refuses: nothing is thrown and nothing changes.
    ValueDict bad = p;
    bad.set("fmt", ".1q");
    EXPECT_NO_THROW(w.parmsetter(Value(bad)));
    EXPECT_EQ(w.plotparm().dict().at("fmt"), Value(".1f"));
    EXPECT_EQ(texts(ax), size_t(5));
    // A deep copy, so the comparison would still notice a change made inside the wrapper's own
    // dictionary.
    const Value kept = w.plotparm().deepCopy();
    // Compared by address below: a refused setting must not even replace the norm with an equal
    // one.
    const plot::Norm *drawnNorm = w.artist()->norm.get();
    const std::string drawnCmap = w.artist()->cmap;
    // A logarithm needs limits above zero, so both a negative lower limit and zero itself are
    // tried.
    for (const double vmin : {-1.0, 0.0}) {
        // Each round starts again from the good settings, so only the norm and its limits are at
        // fault.
        bad = p;
        bad.set("norm", ValueDict{{"normtype", "LogNorm"},
                                  {"value", ValueDict{{"vmin", vmin}, {"vmax", 10.0}}}});
        // The colour limits are set to the same pair, so the two keys do not contradict each
        // other.
        bad.set("clim", Value::tuple({vmin, 10.0}));
        EXPECT_NO_THROW(w.parmsetter(Value(bad))) << vmin;
        EXPECT_EQ(w.plotparm(), kept) << vmin;
        EXPECT_EQ(w.artist()->norm.get(), drawnNorm) << vmin;
        EXPECT_EQ(w.artist()->cmap, drawnCmap) << vmin;
    }
    // No norm in the settings: the mesh draws over the data's range (a null norm crashed the
    // drawing).
    ValueDict plain = p;
    plain.set("norm", Value());
    w.setPlotparm(Value(plain));
    ASSERT_TRUE(w.artist()->norm);
    // Removing the heat map takes its five annotations away along with the mesh.
    w.remove();
    EXPECT_EQ(ax->artists().size(), size_t(0));
}

// "barvis" shows one bar beside the map (refused bar keys change nothing), hides it again
// with the axes' full width back, and a reopened figure shows the bar it was saved with.
TEST(OrvHeatmap, colorbarFollowsBarvis)
{
    plot::Figure fig;
    plot::Axes *ax = fig.add_subplot();
    // Taken before any bar exists, as the width the axes must get back later.
    const plot::Bbox full = ax->get_position(true);
    OrvHeatmap w("qm1", block(), ax);
    w.create();
    w.setAxobname("ax0");
    EXPECT_FALSE(w.colorbar());
    ValueDict p = w.plotparm().dict();
    EXPECT_EQ(p.at("barvis"), Value(false));
    p.set("barvis", true);
    p.set("ylabel", "Current");
    w.parmsetter(Value(p));
    // Applying the same settings twice must not add a second bar: the figure has two axes
    // afterwards, the map's and the bar's.
    w.parmsetter(Value(p));
    ASSERT_TRUE(w.colorbar());
    EXPECT_EQ(fig.get_axes().size(), size_t(2));
    EXPECT_EQ(w.colorbar()->longAxis().label, "Current");
    EXPECT_LT(ax->get_position(true).x1, full.x1);
    ValueDict bad = p;
    // Two refusals follow, an unknown place and a text where a bool is needed. Neither may throw,
    // move the bar or take it away.
    bad.set("location", "middle");
    EXPECT_NO_THROW(w.parmsetter(Value(bad)));
    bad = p;
    bad.set("barvis", "yes");
    EXPECT_NO_THROW(w.parmsetter(Value(bad)));
    ASSERT_TRUE(w.colorbar());
    EXPECT_EQ(w.plotparm().dict().at("location"), Value("right"));
    EXPECT_EQ(fig.get_axes().size(), size_t(2));

    QTemporaryDir dir;
    const std::string path = dir.filePath("bar.orvfig").toStdString();
    {
        // The block ends the writer's life before the same path is opened for reading.
        h5::HDFStore hf(path, h5::HDFStore::Mode::Write);
        h5::Group g = hf.ensureGroup("/fig/ax0/qm1");
        EXPECT_TRUE(w.save(hf, g));
        hf.close();
    }
    {
        h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
        plot::Figure fresh;
        plot::Axes *ax2 = fresh.add_subplot();
        // Starts with no block, axes or settings, so the bar that appears can only come from what
        // load reads in the group.
        OrvHeatmap back;
        EXPECT_TRUE(back.load(ax2, hf, hf.group("/fig/ax0/qm1")));
        ASSERT_TRUE(back.colorbar());
        EXPECT_EQ(fresh.get_axes().size(), size_t(2));
    }

    p.set("barvis", false);
    w.parmsetter(Value(p));
    EXPECT_FALSE(w.colorbar());
    EXPECT_EQ(fig.get_axes().size(), size_t(1));
    // The position is compared with the small tolerance of a floating-point check, as the width
    // has been changed and then restored.
    EXPECT_DOUBLE_EQ(ax->get_position(true).x1, full.x1);
    // The bar is shown once more so that remove has one to clear: its axes must leave the figure
    // together with the map.
    p.set("barvis", true);
    w.parmsetter(Value(p));
    w.remove();
    EXPECT_EQ(fig.get_axes().size(), size_t(1));
}

TEST(OrvHeatmap, savesLoadsAndCopies)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("h.orvfig").toStdString();
    plot::Figure fig;
    plot::Axes *ax = fig.add_subplot();
    auto w = std::make_shared<OrvHeatmap>("qm1", block(), ax);
    w->create();
    w->setAxobname("ax0");
    ValueDict p = w->plotparm().dict();
    // Annotations are off by default, so the five texts found after loading and copying prove that
    // the settings were carried over and drawn.
    p.set("annot", true);
    w->setPlotparm(Value(p));
    {
        h5::HDFStore hf(path, h5::HDFStore::Mode::Write);
        h5::Group g = hf.ensureGroup("/fig/ax0/qm1");
        EXPECT_TRUE(w->save(hf, g));
        hf.close();
    }
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    const h5::Group g = hf.group("/fig/ax0/qm1");
    EXPECT_EQ(g.attribute("artisttype"), Value("heatmesh"));
    plot::Figure fresh;
    plot::Axes *ax2 = fresh.add_subplot();
    auto loaded = Artistobj::get("heatmesh").create();
    EXPECT_TRUE(loaded->load(ax2, hf, g));
    auto h = std::dynamic_pointer_cast<OrvHeatmap>(loaded);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->name, "qm1");
    // Compared as text, in which a whole number 1 and a floating 1.0 differ.
    EXPECT_EQ(Value(h->plotparm()).repr(), Value(w->plotparm()).repr());
    EXPECT_EQ(ax2->get_xticklabels(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(texts(ax2), size_t(5));
    // A copy shares the block and takes the settings.
    plot::Axes *ax3 = fresh.add_subplot(2, 1, 2);
    // The target axes belong to another figure than the source's, and the copy must draw there
    // without touching the block.
    auto c = std::dynamic_pointer_cast<OrvHeatmap>(w->copy(std::nullopt, ax3));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->block(), w->block());
    EXPECT_EQ(c->name, "qm1");
    EXPECT_EQ(texts(ax3), size_t(5));
}
