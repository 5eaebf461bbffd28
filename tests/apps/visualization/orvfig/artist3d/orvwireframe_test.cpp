// The wireframe: "trs" transposes only when it is the boolean true, text coordinates are
// refused naming their answer, settings are ignored, and the figure-file round trip.
#include "apps/visualization/orvfig/artist3d/orvwireframe.h"
#include "apps/visualization/orvfig/artistrecords.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/axes3d.h"
#include "lib/plot/figure.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// With "First Row" the x values are 10, 20, 30 over two rows of heights, indexed 1 and 2.
OrvArrayPtr block()
{
    return OrvArray::fromMatrix(std::vector<double>{10, 20, 30, 1, 2, 3, 4, 5, 6}, 3, 3);
}

std::shared_ptr<Orvwireframe> drawn(plot::Axes *ax, Value trs)
{
    auto w = std::make_shared<Orvwireframe>("wf0", block(), ax);
    ValueDict init{{"xlabel", "First Row"}, {"ylabel", "RowIndex"}};
    if (!trs.isNone())
        init.set("trs", trs);
    w->setInitparm(init);
    w->create();
    return w;
}

// The first vertex of the first polyline: (x, y) tell which grid went along x.
plot::Vec3 firstVertex(const Orvwireframe &w)
{
    return w.artist()->lines.at(1).at(0);
}

} // namespace

TEST(Orvwireframe, onlyTheBooleanTrueTransposes)
{
    struct Case {
        const char *what;
        Value trs;
        bool transposed;
    };
    const Case cases[] = {{"true", Value(true), true},
                          {"false", Value(false), false},
                          {"missing", Value(), false},
                          {"one", Value(1), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        plot::Figure fig;
        plot::Axes *ax = fig.add_subplot(1, 1, 1, "3d");
        auto w = drawn(ax, c.trs);
        EXPECT_EQ(w->xdata(), (std::vector<double>{10, 20, 30}));
        EXPECT_EQ(w->ydata(), (std::vector<double>{1, 2}));
        EXPECT_EQ(w->artist()->get_label(), "qm1");
        EXPECT_TRUE(w->plotparm().isNone());
        // Transposed, x runs over the column coordinates (10..30); else over the row index (1, 2).
        const auto [xl, xh] = ax->get_xlim();
        EXPECT_EQ(xh > 5, c.transposed) << xl << " " << xh;
    }
}

TEST(Orvwireframe, refusesTextCoordinatesAndIgnoresSettings)
{
    plot::Figure fig;
    plot::Axes *ax = fig.add_subplot(1, 1, 1, "3d");
    auto sheet = OrvArray::fromMatrix(std::vector<double>{1, 2, 3, 4}, 2, 2);
    Orvwireframe w("wf0", sheet, ax);
    w.setInitparm(ValueDict{{"xlabel", "Name"}, {"ylabel", "RowIndex"}});
    try {
        w.create();
        FAIL() << "text coordinates were drawn";
    } catch (const std::invalid_argument &e) {
        EXPECT_NE(std::string(e.what()).find("\"xlabel\""), std::string::npos) << e.what();
    }
    EXPECT_FALSE(w.artist());

    auto d = drawn(ax, Value(true));
    d->parmsetter(Value(ValueDict{{"color", "red"}}));
    d->applyset(Value(ValueDict{{"color", "red"}}), true);
    EXPECT_TRUE(d->plotparm().isNone());
    EXPECT_TRUE(d->getuiparmsetter().isNull());
}

TEST(Orvwireframe, roundTripAndCopyKeepTheTransposeAndData)
{
    plot::Figure fig;
    auto w = drawn(fig.add_subplot(1, 1, 1, "3d"), Value(true));
    w->setAxobname("ax0");
    QTemporaryDir dir;
    const std::string path = dir.filePath("w.h5").toStdString();
    {
        h5::HDFStore hf(path, h5::HDFStore::Mode::Write);
        h5::Group g = hf.ensureGroup("/fig/ax0/wf0");
        EXPECT_TRUE(w->save(hf, g));
        hf.close();
    }
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    const h5::Group g = hf.group("/fig/ax0/wf0");
    EXPECT_EQ(g.attribute("artisttype"), Value("wireframe3d"));
    EXPECT_TRUE(g.attribute("artistinfo").dict().at("plotparm").isNone());
    plot::Figure fresh;
    auto loaded = std::dynamic_pointer_cast<Orvwireframe>(Artistobj::get("wireframe3d").create());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->load(fresh.add_subplot(1, 1, 1, "3d"), hf, g));
    EXPECT_EQ(loaded->xdata(), w->xdata());
    EXPECT_EQ(loaded->ydata(), w->ydata());
    EXPECT_EQ(loaded->zdata()->values, w->zdata()->values);
    EXPECT_EQ(loaded->initparm()->at("trs"), Value(true));
    EXPECT_EQ(firstVertex(*loaded), firstVertex(*w));

    plot::Figure other;
    auto c = std::dynamic_pointer_cast<Orvwireframe>(
        w->copy(std::nullopt, other.add_subplot(1, 1, 1, "3d")));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, "wf0");
    EXPECT_EQ(firstVertex(*c), firstVertex(*w));
}

// The colour-mapped procedure the wireframe carries (nothing calls it): checked whole, then
// opacity and label on the lines and a colour bar as "barvis" says; parmsetter still ignores.
TEST(Orvwireframe, setquadmeshparmAppliesCheckedSettingsToTheLines)
{
    plot::Figure fig;
    plot::Axes *ax = fig.add_subplot(1, 1, 1, "3d");
    auto w = drawn(ax, Value(true));
    // A colour mesh's first settings on the same block: every key the procedure reads.
    plot::Figure other;
    auto mesh = std::make_shared<OrvColormesh>("mesh1", block(), other.add_subplot());
    mesh->setInitparm(ValueDict{{"xlabel", "First Row"}, {"ylabel", "RowIndex"}});
    mesh->create();
    ValueDict p = mesh->plotparm().deepCopy().dict();
    p.set("alpha", 0.5);
    p.set("legend", "grid");
    p.set("norm",
          ValueDict{{"normtype", "LogNorm"}, {"value", ValueDict{{"vmin", 1}, {"vmax", 6}}}});

    EXPECT_EQ(w->setquadmeshparm(Value(p)), p);
    EXPECT_EQ(w->artist()->get_label(), "grid");
    EXPECT_EQ(w->artist()->get_alpha(), std::optional<double>(0.5));
    ASSERT_TRUE(w->colorbar());
    EXPECT_TRUE(w->plotparm().isNone()); // nothing kept
    const size_t withBar = fig.get_axes().size();
    EXPECT_EQ(w->setquadmeshparm(Value(p)), p); // again: still one bar
    EXPECT_EQ(fig.get_axes().size(), withBar);

    p.set("barvis", false);
    w->setquadmeshparm(Value(p));
    EXPECT_FALSE(w->colorbar());
    EXPECT_EQ(fig.get_axes().size(), withBar - 1);

    // Refused whole: a bad norm changes neither label nor bar.
    ValueDict bad = p;
    bad.set("legend", "other");
    bad.set("barvis", true);
    bad.set("norm", ValueDict{{"normtype", "Nope"}, {"value", ValueDict{}}});
    EXPECT_THROW(w->setquadmeshparm(Value(bad)), std::exception);
    EXPECT_EQ(w->artist()->get_label(), "grid");
    EXPECT_FALSE(w->colorbar());
    EXPECT_THROW(w->setquadmeshparm(Value()), std::invalid_argument);
    EXPECT_THROW(Orvwireframe().setquadmeshparm(Value(p)), std::logic_error);
}
