// Round trips of the colour-mapped and scatter kinds through their real wrappers: the
// wrapper's settings loaded into the kind's panel from the registry, read back, applied, read
// from the wrapper again into a new panel and read back: equal type for type and in key
// order, and the drawing pixel for pixel unchanged when nothing was edited.
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/orvfig/artist/orvcolormesh.h"
#include "apps/visualization/orvfig/artist/orvcontour.h"
#include "apps/visualization/orvfig/artist/orvcontourfill.h"
#include "apps/visualization/orvfig/artist/orvframedhist.h"
#include "apps/visualization/orvfig/artist/orvhist2d.h"
#include "apps/visualization/orvfig/artist/orvimshow.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvscatterkde.h"
#include "apps/visualization/orvfig/artist3d/orvscatter3d.h"
#include "apps/visualization/orvfig/artist3d/orvsurface.h"
#include "apps/visualization/orvfig/artistrecords.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// A bump of blockade currents (amperes) on 6 x 5 cells, one cell missing.
std::shared_ptr<ZData> field()
{
    auto z = std::make_shared<ZData>();
    z->rows = 5;
    z->cols = 6;
    // Rows run in the outer loop, so cell (r, c) lands at index r * cols + c, the layout the
    // matrix built in sheet() receives too.
    for (size_t r = 0; r < z->rows; ++r)
        for (size_t c = 0; c < z->cols; ++c)
            z->values.push_back(2e-10 *
                                std::exp(-((c - 2.5) * (c - 2.5) + (r - 2.0) * (r - 2.0)) / 4));
    // Index 3 is row 0, column 3. It is overwritten after the fill because the loops append with
    // push_back.
    z->values[3] = NAN;
    return z;
}

OrvArrayPtr sheet()
{
    // Same numbers as the image and contour rows use, missing cell included, only wrapped as an
    // array for the mesh and surface.
    const auto z = field();
    return OrvArray::fromMatrix(z->values, z->rows, z->cols);
}

ValueDict sheetAnswers()
{
    return ValueDict{{"xlabel", "None"},
                     {"ylabel", "RowIndex"},
                     {"annot", false},
                     {"fmt", ".2g"},
                     {"trs", true}};
}

// Dwell (ms) against blockade (pA) of 60 events.
XYData events()
{
    XYData d;
    // Computed rather than random, so each run draws the same points. Event 0, for example, is x =
    // 0.3 and y = 180 + 40 = 220; the offset 0.3 keeps every dwell above zero.
    for (int i = 0; i < 60; ++i) {
        d.x.push_back(0.3 + std::fabs(std::sin(i * 1.7)) * (1 + i % 5));
        d.y.push_back(180 + 40 * std::cos(i * 0.9) + 0.5 * i);
    }
    return d;
}

std::shared_ptr<const frame::Frame> frames()
{
    std::vector<std::pair<Value, frame::Column>> cols;
    // Three columns of 40 samples around 1e-10, 2e-10 and 3e-10, each swinging by at most 1e-11,
    // so their value ranges do not overlap.
    for (int j = 0; j < 3; ++j) {
        std::vector<double> v;
        for (int i = 0; i < 40; ++i)
            v.push_back(1e-10 * (j + 1) + 1e-11 * std::sin(i * 0.7 + j));
        cols.emplace_back(Value("frame" + std::to_string(j)), frame::Column::float64(std::move(v)));
    }
    return std::make_shared<const frame::Frame>(frame::Frame::fromColumns(std::move(cols)));
}

struct Trip {
    // Must stay declared before ax: members are initialised in declaration order, and ax is
    // obtained from the finished figure.
    plot::Figure figure;
    // Points to axes obtained from the figure above, so it must not be used once the Trip is gone.
    plot::Axes *ax;
    explicit Trip(const char *projection = "") : ax(figure.add_subplot(1, 1, 1, projection)) {}
};

// Equal as the reference language compares: a whole number equals the same float (a spin
// box reads 1.0 where the wrapper stored 1); everything else by kind and content.
bool pyEqual(const Value &a, const Value &b)
{
    // Comparing as doubles makes 1 equal 1.0. A NaN would not equal itself, so a setting holding
    // one would fail the check.
    if ((a.isInt() || a.isFloat()) && (b.isInt() || b.isFloat()))
        return a.toDouble() == b.toDouble();
    if (a.isDict() && b.isDict()) {
        // Equal sizes plus every key of a found in b mean the same key set. Order plays no part
        // here; the test compares the key lists separately.
        if (a.dict().size() != b.dict().size())
            return false;
        for (const std::string &k : a.dict().keys())
            if (!b.dict().contains(k) || !pyEqual(a.dict().at(k), b.dict().at(k)))
                return false;
        return true;
    }
    // A tuple against a list skips the item-by-item comparison and ends at the printed forms
    // below, as do strings and other kinds.
    if (a.isSequence() && b.isSequence() && a.isTuple() == b.isTuple()) {
        if (a.items().size() != b.items().size())
            return false;
        for (size_t i = 0; i < a.items().size(); ++i)
            if (!pyEqual(a.items()[i], b.items()[i]))
                return false;
        return true;
    }
    return a.repr() == b.repr();
}

using Maker = std::function<std::shared_ptr<FigArtist>(plot::Axes *)>;

} // namespace

// Needed for a Maker to be a column of the data table. It stands outside the unnamed namespace
// because the macro specialises a Qt template and has to be used at global scope.
Q_DECLARE_METATYPE(Maker)

class CmapRoundTripTest : public QObject {
    Q_OBJECT
private slots:
    void throughTheWrapper_data();
    void throughTheWrapper();
};

void CmapRoundTripTest::throughTheWrapper_data()
{
    // The name under which the panel is looked up in the registry; it also decides whether the
    // test calls create() and names the screenshot.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("projection");
    // A function rather than a finished wrapper, because the axes exist only once the test body
    // has built its Trip for the row.
    QTest::addColumn<Maker>("make");
    QTest::newRow("image") << "quadmesh"
                           << "" << Maker([](plot::Axes *ax) {
                                  return std::make_shared<OrvImshow>("image1", field(), ax);
                              });
    QTest::newRow("time-frequency map")
        << "quadmesh"
        << "" << Maker([](plot::Axes *ax) {
               // Seconds against hertz, as a time-frequency figure draws its image.
               return std::make_shared<OrvImshow>("image1", field(), ax, Value(),
                                                  OrvImshow::Extent{0.0, 2.5, 0.0, 5e4});
           });
    QTest::newRow("colour mesh") << "colormesh"
                                 << "" << Maker([](plot::Axes *ax) {
                                        auto w =
                                            std::make_shared<OrvColormesh>("mesh1", sheet(), ax);
                                        // The answers are handed over inside the maker, so they
                                        // are in place before the test body calls create().
                                        w->setInitparm(sheetAnswers());
                                        return w;
                                    });
    QTest::newRow("surface") << "surface3d"
                             << "3d" << Maker([](plot::Axes *ax) {
                                    auto w = std::make_shared<OrvSurface>("surface0", sheet(), ax);
                                    w->setInitparm(sheetAnswers());
                                    return w;
                                });
    QTest::newRow("contour lines")
        << "QuadContourSet"
        << ""
        << Maker([](plot::Axes *ax) { return std::make_shared<OrvContour>("qcs1", field(), ax); });
    QTest::newRow("filled contours")
        << "QuadContourSetfill"
        << "" << Maker([](plot::Axes *ax) {
               return std::make_shared<OrvContourfill>("qscf1", field(), ax);
           });
    QTest::newRow("2-D histogram") << "Hist2d"
                                   << "" << Maker([](plot::Axes *ax) {
                                          return std::make_shared<OrvHist2d>(
                                              "histmesh0", std::make_shared<XYData>(events()), ax);
                                      });
    QTest::newRow("frame histogram")
        << "histmesh"
        << ""
        << Maker([](plot::Axes *ax) { return std::make_shared<OrvFrmeHist>("qm1", frames(), ax); });
    QTest::newRow("density scatter")
        << "scatterkde2"
        << "" << Maker([](plot::Axes *ax) {
               const XYData e = events();
               auto d = std::make_shared<KdeScatterData>();
               d->x = e.x;
               d->y = e.y;
               return std::make_shared<OrvScatterKDE>(
                   "sckde0", d, ax, NamePair{"Dwell", "Blockade"}, NamePair{"ms", "pA"});
           });
    QTest::newRow("3-D scatter") << "scatter3d"
                                 << "3d" << Maker([](plot::Axes *ax) -> std::shared_ptr<FigArtist> {
                                        const XYData e = events();
                                        // The third coordinate repeats the dwell values, which is
                                        // enough to give the points a depth.
                                        auto d = std::make_shared<XYZData>(XYZData{e.x, e.y, e.x});
                                        return Artistobj::createscatter3d(
                                            d, ax, {"Dwell", "Blockade", "Area"}, {"ms", "pA", ""},
                                            "sc3d0");
                                    });
}

void CmapRoundTripTest::throughTheWrapper()
{
    QFETCH(QString, kind);
    QFETCH(QString, projection);
    QFETCH(Maker, make);
    // The figure is declared before the wrapper, so it is destroyed after it and the axes outlive
    // the wrapper that was given them.
    Trip t(projection.toLatin1().constData());
    std::shared_ptr<FigArtist> w = make(t.ax);
    // The 3-D scatter comes from the Artistobj factory instead of a bare constructor, and the test
    // does not call create() on it.
    if (kind != "scatter3d")
        w->create();
    // Taken before any panel exists, so the final comparison covers everything the panel and
    // applyset do to the drawing.
    const QImage before = plot::renderFigure(t.figure, 60);
    const ValueDict given = w->plotparm().dict();
    // Made without a parent widget, so the unique_ptr is the sole owner and deletes the panel.
    std::unique_ptr<SettingPanel> first(panelKind(kind.toStdString()).make(given, nullptr));
    first->writesetting();
    const ValueDict read = first->readsetting();
    // The panel gives back what the wrapper holds, key for key, filled contours' bar ticks at
    // their levels ("FixedLocator", which the chooser does not list) among them; the second
    // trip below is type for type.
    for (const std::string &k : read.keys())
        QVERIFY2(given.contains(k) && pyEqual(given.at(k), read.at(k)),
                 qPrintable(QString::fromStdString(
                     k + ": " + read.at(k).repr() +
                     " != " + (given.contains(k) ? given.at(k).repr() : std::string("(none)")))));
    // From here the wrapper has been given the panel's own value types, so the second trip can be
    // compared by printed form, where 1 and 1.0 differ.
    w->applyset(Value(read), true);
    std::unique_ptr<SettingPanel> second(
        panelKind(kind.toStdString()).make(w->plotparm().dict(), nullptr));
    second->writesetting();
    const ValueDict again = second->readsetting();
    // Compares names and order together, and comes before the loop so that again.at(k) is asked
    // only for keys known to be there.
    QCOMPARE(again.keys(), read.keys());
    for (const std::string &k : read.keys())
        QVERIFY2(again.at(k).repr() == read.at(k).repr(),
                 qPrintable(QString::fromStdString(k + ": " + again.at(k).repr())));
    // Both renderings must use the same second argument, or the images would differ for reasons
    // that have nothing to do with the settings.
    QCOMPARE(plot::renderFigure(t.figure, 60), before);
    // With ORVANE_SHOT_DIR set, the panel on the wrapper's own settings is saved.
    const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
    if (!dir.isEmpty()) {
        second->show();
        QVERIFY(QTest::qWaitForWindowExposed(second.get()));
        QVERIFY(second->grab().save(dir + "/wrapper_" + kind + ".png"));
    }
}

QTEST_MAIN(CmapRoundTripTest)
#include "cmaproundtrip_test.moc"
