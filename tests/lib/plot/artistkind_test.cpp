// Artist kinds through their records: a kind the layer does not know draws, picks, shows in a
// legend and keeps its settings once registered; the built-in property tables keep their value
// forms and refuse bad values whole; and a view rebuild remakes only what changed.

#include "lib/plot/artistview.h"
#include "lib/plot/export.h"
#include "lib/plot/figureview.h"

#include <QtTest>

#include "crosskind_p.h"
#include "shown_p.h"

#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <random>

using namespace orvane;
using namespace orvane::plot;
using orvane::test::Cross;

namespace {

bool near(QRgb a, QRgb b, int tol = 40)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

int countNear(const QImage &img, const QRect &box, QRgb colour)
{
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            n += near(img.pixel(x, y), colour);
    return n;
}

QImage shot(FigureView &view)
{
    view.replot();
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A view of `fig` at its pixel size, shown off-screen.
std::unique_ptr<FigureView> viewOf(std::shared_ptr<const Figure> fig)
{
    auto view = std::make_unique<FigureView>();
    view->resize(fig->widthPixels(), fig->heightPixels());
    view->setFigure(std::move(fig));
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        qWarning("view not exposed");
    return view;
}

} // namespace

class ArtistKindTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aRegisteredKindDrawsPicksAndShowsInTheLegend();
    void propertiesReadBackInTheirValueForms();
    void refusedValuesNameTheKeyAndChangeNothing();
    void restylingOneLineRebuildsOnePlottable();
    void scattersDrawTheSamePixelsWithTheirFarPointsLeftOut();
    void manyPatchesShareAPlottableAndDrawPickAndExportAsTheirOwn();
};

void ArtistKindTest::initTestCase()
{
    registerArtistKind(Cross::kindId(), std::make_unique<test::CrossModel>(),
                       std::make_unique<test::CrossView>());
}

void ArtistKindTest::aRegisteredKindDrawsPicksAndShowsInTheLegend()
{
    test::Shown s;
    auto cross = std::make_unique<Cross>();
    cross->x = 5;
    cross->y = 5;
    cross->color = toRgba("C2");
    cross->set_label("cross");
    Cross *c = static_cast<Cross *>(s.ax->add_artist(std::move(cross)));
    s.ax->legend(2);
    s.ax->relim();
    QCOMPARE(s.ax->dataLim().x0, 5.0);
    QCOMPARE(s.ax->dataLim().y1, 5.0);
    s.show();
    const QImage img = shot(s.view);
    const QRgb green = toQColor(toRgba("C2")).rgb();
    const QPoint at = s.at(5, 5);
    QVERIFY(near(img.pixel(at), green));
    // Off its arms the axes stay white.
    QVERIFY(near(img.pixel(at + QPoint(0, 9)), qRgb(255, 255, 255)));

    QCOMPARE(s.view.pick(at).artist, c);
    QCOMPARE(s.view.pick(s.at(8, 8)).artist, nullptr);

    auto *legend = qobject_cast<QCPLegend *>(s.view.axisRectFor(s.ax)->insetLayout()->elementAt(0));
    QVERIFY(legend);
    QCOMPARE(legend->itemCount(), 1);
    QVERIFY(countNear(img, legend->outerRect(), green) > 4);

    c->set_visible(false);
    s.view.rebuild();
    QVERIFY(near(shot(s.view).pixel(at), qRgb(255, 255, 255)));
}

void ArtistKindTest::propertiesReadBackInTheirValueForms()
{
    struct Case {
        std::function<std::unique_ptr<Artist>()> make;
        const char *key;
        Value in, out;
    };
    auto line = [] { return std::make_unique<Line2D>(); };
    const Case cases[] = {
        {[] { return std::make_unique<Cross>(); }, "size", 12, 12.0},
        {[] { return std::make_unique<Cross>(); }, "color", "C2", "#2ca02cff"},
        {line, "color", "red", "#ff0000ff"},
        {line, "linewidth", 2, 2.0},
        {line, "linestyle", "dashed", "--"},
        {line, "linestyle", "", "None"},
        {line, "markerfacecolor", Value(), "#000000"},
        {line, "markeredgecolor", "none", "none"},
        {line, "markeredgecolor", "#ff000080", "#ff000080"},
        {line, "alpha", 0.25, 0.25},
        {line, "alpha", Value(), Value()},
        {line, "label", 3, "3"},
        {line, "visible", false, false},
        {[] { return std::make_unique<Rectangle>(); }, "edgecolor", "k", "#000000ff"},
        {[] { return std::make_unique<AxesImage>(); }, "extent", Value::list({0, 1, 2, 3.5}),
         Value::tuple({0.0, 1.0, 2.0, 3.5})},
        {[] { return std::make_unique<Text>(); }, "ha", "center", "center"},
        {[] { return std::make_unique<AxSpan>(); }, "facecolor", "#102030", "#102030ff"},
    };
    for (const Case &c : cases) {
        std::unique_ptr<Artist> a = c.make();
        const uint64_t before = a->revision();
        setArtistProperty(*a, c.key, c.in);
        QVERIFY2(
            artistProperty(*a, c.key) == c.out,
            qPrintable(QString("%1: %2").arg(c.key, artistProperty(*a, c.key).repr().c_str())));
        QVERIFY(a->revision() != before);
        // What the table reads, it takes back unchanged.
        const ValueDict all = artistProperties(*a);
        std::unique_ptr<Artist> b = c.make();
        for (const auto &[key, value] : all)
            setArtistProperty(*b, key, value);
        QVERIFY2(artistProperties(*b) == all, c.key);
    }
    // Kinds list their own keys first, in a fixed order, then the shared ones.
    const std::vector<std::string> keys = artistProperties(Line2D()).keys();
    const std::vector<std::string> expected{"color",
                                            "linewidth",
                                            "linestyle",
                                            "drawstyle",
                                            "marker",
                                            "markersize",
                                            "markeredgewidth",
                                            "markeredgecolor",
                                            "markerfacecolor",
                                            "fillstyle",
                                            "label",
                                            "visible",
                                            "alpha",
                                            "zorder",
                                            "picker",
                                            "clip_on",
                                            "gid"};
    QCOMPARE(keys, expected);
}

void ArtistKindTest::refusedValuesNameTheKeyAndChangeNothing()
{
    struct Case {
        const char *key;
        Value bad;
        const char *says;
    };
    const Case cases[] = {
        {"linewidth", "thick", "linewidth must be a number"},
        {"linewidth", -1, "linewidth must be a finite number >= 0"},
        {"linestyle", "wavy", "'wavy' is not a valid value for ls"},
        {"linestyle", 1, "linestyle must be a str"},
        {"color", "notacolour", "color"},
        {"visible", 1, "visible must be a bool"},
        {"alpha", 2.0, "alpha (2.0) is outside 0-1 range"},
        {"drawstyle", 0, "drawstyle must be a str"},
        {"zorder", Value(), "zorder must be a number"},
        {"nosuchkey", 1, "Line2D has no property 'nosuchkey'"},
    };
    for (const auto &[key, bad, says] : cases) {
        Line2D l;
        const ValueDict before = artistProperties(l);
        const uint64_t revision = l.revision();
        try {
            setArtistProperty(l, key, bad);
            QFAIL(key);
        } catch (const std::invalid_argument &e) {
            QVERIFY2(std::string(e.what()).find(says) != std::string::npos, e.what());
        }
        QVERIFY2(artistProperties(l) == before, key);
        QCOMPARE(l.revision(), revision);
    }
}

void ArtistKindTest::restylingOneLineRebuildsOnePlottable()
{
    auto fig = std::make_shared<Figure>(16, 10, 60);
    const std::vector<Axes *> axs = fig->subplots(8, 5);
    std::vector<Line2D *> lines;
    for (Axes *ax : axs)
        for (int k = 0; k < 10; ++k)
            lines.push_back(ax->plot({0, 1, 2, 3}, {double(k), k + 1.0, k - 0.5, k + 0.2}));
    auto view = viewOf(fig);
    QCOMPARE(view->plottablesBuilt(), size_t(400));
    auto same = [&] {
        auto fresh = viewOf(fig);
        return shot(*view) == shot(*fresh);
    };

    setArtistProperty(*lines[123], "color", "red");
    setArtistProperty(*lines[123], "linewidth", 4);
    view->rebuild();
    QCOMPARE(view->plottablesBuilt(), size_t(401));
    QVERIFY(same());

    // An added artist is one more plottable; a removed one none; drawing order holds.
    axs[7]->plot({0, 3}, {0, 9}, "k-")->set_zorder(0.5);
    axs[2]->remove_artist(lines[25]);
    view->rebuild();
    QCOMPARE(view->plottablesBuilt(), size_t(402));
    QVERIFY(same());

    // Fields written in place are drawn at the next replot, untouched or not.
    lines[300]->ydata = {9, 0, 9, 0};
    axs[0]->set_title("changed");
    axs[1]->set_xlim(-1, 5);
    axs[3]->set_ylabel("moved over");
    view->rebuild();
    QCOMPARE(view->plottablesBuilt(), size_t(402));
    QVERIFY(same());

    // Ticks moved to the far side: that axes' lines move to the axis now drawn, and the label
    // leaves the near one.
    axs[3]->yaxis.ticksPosition = "right";
    view->rebuild();
    QCOMPARE(view->plottablesBuilt(), size_t(412));
    QVERIFY(same());

    // A new axes makes everything anew.
    fig->add_axes(Bbox{0.4, 0.4, 0.6, 0.6})->plot({0, 1}, {1, 0});
    view->rebuild();
    QCOMPARE(view->plottablesBuilt(), size_t(412 + 400 + 1));
    QVERIFY(same());
}

void ArtistKindTest::scattersDrawTheSamePixelsWithTheirFarPointsLeftOut()
{
    // Points all over a wide field, seen through a small window; the window's neighbourhood
    // alone must give the same picture. Unclipped points outside the axes still show.
    std::vector<double> x, y, nearX, nearY;
    for (int i = 0; i < 4000; ++i) {
        const double u = std::fmod(i * 0.6180339887, 1.0), v = std::fmod(i * 0.7548776662, 1.0);
        x.push_back(-100 + 200 * u);
        y.push_back(-100 + 200 * v);
        if (x.back() > -3 && x.back() < 13 && y.back() > -3 && y.back() < 13)
            nearX.push_back(x.back()), nearY.push_back(y.back());
    }
    auto picture = [](const std::vector<double> &px, const std::vector<double> &py, bool clip) {
        auto fig = std::make_shared<Figure>(4, 3, 100);
        Axes *ax = fig->add_subplot();
        Scatter *s = ax->scatter(px, py, {80});
        s->set_clip_on(clip);
        ax->set_xlim(0, 10);
        ax->set_ylim(0, 10);
        return shot(*viewOf(fig));
    };
    QVERIFY(picture(x, y, true) == picture(nearX, nearY, true));
    QVERIFY(picture(x, y, false) == picture(nearX, nearY, false));
    QVERIFY(picture(x, y, false) != picture(x, y, true));
}

void ArtistKindTest::manyPatchesShareAPlottableAndDrawPickAndExportAsTheirOwn()
{
    // Overlapping translucent hexagons in many colours, some unclipped or hidden, between
    // two lines. Named cells are legend candidates and keep a plottable each: the same
    // figure drawn that way is what the shared plottable must match.
    const auto picture = [](bool named) {
        auto fig = std::make_shared<Figure>(4, 3, 80);
        Axes *ax = fig->add_subplot();
        ax->plot({0, 10}, {0, 10});
        std::mt19937_64 rng(4);
        std::uniform_real_distribution<double> u(0, 1);
        for (int i = 0; i < 300; ++i) {
            auto p = std::make_unique<Polygon>();
            const double cx = 10 * u(rng), cy = 10 * u(rng), r = 0.3 + u(rng);
            for (int k = 0; k < 6; ++k) {
                p->x.push_back(cx + r * std::cos(k * M_PI / 3));
                p->y.push_back(cy + r * std::sin(k * M_PI / 3));
            }
            p->facecolor = Rgba{u(rng), u(rng), u(rng), 0.7};
            p->edgecolor = p->facecolor;
            p->linewidth = i % 3;
            p->set_label(named ? "cell " + std::to_string(i) : "_nolegend_");
            p->set_clip_on(i < 150 || i >= 160);
            p->set_visible(i % 50 != 7);
            ax->add_artist(std::move(p));
        }
        ax->plot({0, 10}, {10, 0});
        ax->set_xlim(1, 9);
        ax->set_ylim(1, 9);
        return fig;
    };
    const auto shared = picture(false), own = picture(true);
    auto a = viewOf(shared), b = viewOf(own);
    // Two lines, two runs of cells and the ten unclipped ones between them, too few to share.
    QCOMPARE(a->plottablesBuilt(), size_t(2 + 2 + 10));
    QCOMPARE(b->plottablesBuilt(), size_t(302));
    QVERIFY(shot(*a) == shot(*b));
    QVERIFY(renderFigure(*shared, 100) == renderFigure(*own, 100));

    // A pick names the cell on top, never a hidden one.
    const auto indexOf = [](const Figure &f, const Artist *hit) {
        const auto &list = f.get_axes().front()->artists();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == hit)
                return int(i);
        return -1;
    };
    int hits = 0;
    for (int y = 5; y < a->height(); y += 11)
        for (int x = 5; x < a->width(); x += 13) {
            const int i = indexOf(*shared, a->pick(QPointF(x, y), 1).artist);
            QCOMPARE(i, indexOf(*own, b->pick(QPointF(x, y), 1).artist));
            hits += i > 0;
        }
    QVERIFY(hits > 100);

    // One cell restyled remakes its run; the picture is a fresh view's.
    setArtistProperty(*shared->get_axes().front()->artists()[40], "facecolor", "red");
    a->rebuild();
    QCOMPARE(a->plottablesBuilt(), size_t(2 + 2 + 10 + 1));
    QVERIFY(shot(*a) == shot(*viewOf(shared)));

    // A vector file comes out byte for byte as from a plottable a cell.
    setArtistProperty(*own->get_axes().front()->artists()[40], "facecolor", "red");
    QTemporaryDir dir;
    const QString one = dir.filePath("shared.svg"), two = dir.filePath("own.svg");
    QVERIFY(saveFigure(*shared, one.toStdString()).success);
    QVERIFY(saveFigure(*own, two.toStdString()).success);
    QFile f1(one), f2(two);
    QVERIFY(f1.open(QIODevice::ReadOnly) && f2.open(QIODevice::ReadOnly));
    QVERIFY(f1.readAll() == f2.readAll());
}

QTEST_MAIN(ArtistKindTest)
#include "artistkind_test.moc"
