// A shown view leaves the fill of a long band to a worker and draws again when its pixels are
// ready: the picture they land in must be the one a fill in place gives, whatever changed while
// the worker ran.

#include "lib/plot/deferredfills_p.h"
#include "lib/plot/figureview.h"
#include "lib/plot/patchviews_p.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

using namespace orvane::plot;

namespace {

QImage shot(FigureView &view)
{
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// An error band of 150,000 points (300,000 vertices, past what fills in place) under its line.
Polygon *addBand(Axes &ax, double shift, const char *colour)
{
    const size_t n = 150000;
    std::vector<double> x(n), lo(n), hi(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = double(i) * 1e-4;
        y[i] = std::sin(x[i] + shift) + 0.1 * std::sin(double(i) * 0.37);
        const double e = 0.05 + 0.02 * std::cos(double(i) * 0.011);
        lo[i] = y[i] - e;
        hi[i] = y[i] + e;
    }
    // Faces alone, as an error band's: an edge is stroked on the GUI thread.
    Polygon *band = ax.fill_between(x, lo, hi, toRgba(colour));
    band->edgecolor.reset();
    band->set_alpha(0.2);
    ax.plot(x, y);
    return band;
}

std::unique_ptr<FigureView> shown(std::shared_ptr<Figure> fig)
{
    auto view = std::make_unique<FigureView>();
    view->resize(fig->widthPixels(), fig->heightPixels());
    view->setFigure(std::move(fig));
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        qWarning("view not exposed");
    return view;
}

// Paints until no fill is left on the worker: a band after a left-out one starts only once
// that one has landed.
bool landed(FigureView &view)
{
    for (int pass = 0; pass < 8; ++pass) {
        if (!QTest::qWaitFor([&] { return !DeferredFills::busyIn(view); }, 30000))
            return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (!DeferredFills::busyIn(view))
            return true;
    }
    return false;
}

// Paints the figure once, which leaves its long work to the worker, and checks that what
// lands equals the figure drawn in place.
void landsAsDrawnInPlace(const std::shared_ptr<Figure> &fig)
{
    auto view = shown(fig);
    view->rebuild();
    view->repaint();
    const auto *fills = view->findChild<DeferredFills *>();
    QVERIFY(fills && fills->leftOut() > 0);
    QVERIFY(landed(*view));
    const QImage drawn = shot(*view);
    auto fresh = shown(fig);
    fresh->resize(view->size());
    fresh->replot();
    QCOMPARE(drawn, shot(*fresh));
}

} // namespace

class DeferredFillsTest : public QObject {
    Q_OBJECT
private slots:
    void landsAsAFillInPlace_data();
    void landsAsAFillInPlace();
    void startsWhenThePassEnds();
    void linesInAnyOrderLandAsAStrokeInPlace_data();
    void linesInAnyOrderLandAsAStrokeInPlace();
    void zoomAndWheelReplotsLeaveLongLinesToTheWorker_data();
    void zoomAndWheelReplotsLeaveLongLinesToTheWorker();
    void firstDrawLeavesEveryLongLine_data();
    void firstDrawLeavesEveryLongLine();
    void linesCutByGapsLandAsTheirRunsInPlace_data();
    void linesCutByGapsLandAsTheirRunsInPlace();
};

using Change = std::function<void(FigureView &, Axes &, Polygon &)>;
Q_DECLARE_METATYPE(Change)

void DeferredFillsTest::landsAsAFillInPlace_data()
{
    QTest::addColumn<int>("bands");
    QTest::addColumn<Change>("change");
    const Change none = [](FigureView &, Axes &, Polygon &) {};
    QTest::newRow("one band") << 1 << none;
    QTest::newRow("two bands") << 2 << none;
    QTest::newRow("limits changed while filling")
        << 1 << Change([](FigureView &v, Axes &ax, Polygon &) {
               ax.set_xlim(2, 9);
               v.rebuild();
               v.repaint();
           });
    QTest::newRow("restyled while filling")
        << 2 << Change([](FigureView &v, Axes &, Polygon &band) {
               band.facecolor = toRgba("C3");
               band.touch();
               v.rebuild();
               v.repaint();
           });
    // The outline's last vertices alone: its digest must take in every part of it.
    QTest::newRow("far end moved while filling")
        << 1 << Change([](FigureView &v, Axes &, Polygon &band) {
               for (size_t i = band.y.size() - 3000; i < band.y.size(); ++i)
                   band.y[i] += 0.3;
               band.touch();
               v.rebuild();
               v.repaint();
           });
    QTest::newRow("resized while filling") << 1 << Change([](FigureView &v, Axes &, Polygon &) {
        v.resize(v.width() - 57, v.height() + 13);
        v.repaint();
    });
    QTest::newRow("hidden while filling")
        << 1 << Change([](FigureView &v, Axes &, Polygon &) { v.hide(); });
}

void DeferredFillsTest::landsAsAFillInPlace()
{
    QFETCH(int, bands);
    QFETCH(Change, change);
    auto fig = std::make_shared<Figure>(6, 4, 80);
    Axes *ax = fig->subplots(1, 1).front();
    Polygon *first = addBand(*ax, 0, "C0");
    for (int k = 1; k < bands; ++k)
        addBand(*ax, 0.3 * k, "C1");
    auto view = shown(fig);
    view->rebuild();
    view->repaint();
    // However soon the worker is done, the view's own paint left the fill to it.
    const auto *fills = view->findChild<DeferredFills *>();
    QVERIFY(fills && fills->leftOut() > 0);
    change(*view, *ax, *first);
    QVERIFY(landed(*view));
    if (!view->isVisible()) {
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    const QImage drawn = shot(*view);
    // A direct replot fills in place.
    auto fresh = shown(fig);
    fresh->resize(view->size());
    fresh->replot();
    QCOMPARE(drawn, shot(*fresh));
    QVERIFY(landed(*fresh));
}

// A long line whose x goes back and forth (300,000 points in a scrambled order) under a band in
// the same order: the view leaves both to the worker, and they land as the direct replot
// strokes and fills them. A dashed line is simplified on the worker, as the replot simplifies
// it in place.
void DeferredFillsTest::linesInAnyOrderLandAsAStrokeInPlace_data()
{
    QTest::addColumn<QString>("linestyle");
    QTest::newRow("solid") << "-";
    QTest::newRow("dashed") << "--";
    QTest::newRow("dotted") << ":";
}

void DeferredFillsTest::linesInAnyOrderLandAsAStrokeInPlace()
{
    QFETCH(QString, linestyle);
    const size_t n = 300000;
    std::vector<double> x(n), y(n), lo(n), hi(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t k = (i * 7919) % n;
        x[i] = double(k) * 1e-4;
        y[i] = std::sin(x[i]) + 0.1 * std::sin(double(k) * 0.37);
        lo[i] = y[i] - 0.05;
        hi[i] = y[i] + 0.05;
    }
    auto fig = std::make_shared<Figure>(6, 4, 80);
    Axes *ax = fig->subplots(1, 1).front();
    Polygon *band = ax->fill_between(x, lo, hi, toRgba("C0"));
    band->edgecolor.reset();
    band->set_alpha(0.2);
    ax->plot(x, y)->linestyle = linestyle.toStdString();
    landsAsDrawnInPlace(fig);
}

// The replot a zoom rectangle (queued) or the wheel (at once) makes leaves a long dashed or
// dotted line to the worker as a paint does, and what lands is the line drawn in place at the
// new limits.
void DeferredFillsTest::zoomAndWheelReplotsLeaveLongLinesToTheWorker_data()
{
    QTest::addColumn<QString>("linestyle");
    QTest::addColumn<bool>("wheel");
    QTest::newRow("dashed, zoom rectangle") << "--" << false;
    QTest::newRow("dotted, zoom rectangle") << ":" << false;
    QTest::newRow("dotted, wheel") << ":" << true;
}

void DeferredFillsTest::zoomAndWheelReplotsLeaveLongLinesToTheWorker()
{
    QFETCH(QString, linestyle);
    QFETCH(bool, wheel);
    const size_t n = 200000;
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t k = (i * 7919) % n;
        x[i] = double(k) * 1e-4;
        y[i] = std::sin(x[i]) + 0.1 * std::sin(double(k) * 0.37);
    }
    auto fig = std::make_shared<Figure>(6, 4, 80);
    Axes *ax = fig->subplots(1, 1).front();
    ax->plot(x, y)->linestyle = linestyle.toStdString();
    auto view = shown(fig);
    view->rebuild();
    view->repaint();
    QVERIFY(landed(*view));
    const auto *fills = view->findChild<DeferredFills *>();
    const size_t before = fills->leftOut();
    const QPointF from(150, 120), to(300, 220);
    if (wheel) {
        view->setInteractions(QCP::iRangeZoom);
        QWheelEvent turn(from, view->mapToGlobal(from), QPoint(), QPoint(0, 120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.get(), &turn);
    } else {
        view->setSelectionRectMode(QCP::srmZoom);
        const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
            QMouseEvent e(type, at, view->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QCoreApplication::sendEvent(view.get(), &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    QCPAxisRect *rect = view->axisRectFor(ax);
    const QCPRange zoomed = rect->axis(QCPAxis::atBottom)->range();
    QVERIFY(zoomed.size() < 20 - 1e-6);
    QTRY_VERIFY(fills->leftOut() > before);
    QVERIFY(landed(*view));
    const QImage drawn = shot(*view);
    auto fresh = shown(fig);
    fresh->resize(view->size());
    fresh->axisRectFor(ax)->axis(QCPAxis::atBottom)->setRange(zoomed);
    fresh->axisRectFor(ax)->axis(QCPAxis::atLeft)->setRange(rect->axis(QCPAxis::atLeft)->range());
    fresh->replot();
    QCOMPARE(drawn, shot(*fresh));
}

// The worker of a fill left out starts once the pass has drawn the rest, so what the pass draws
// after the band keeps the pool; its pixels, laid in the next pass, are the fill in place.
void DeferredFillsTest::startsWhenThePassEnds()
{
    const qsizetype n = DeferredFills::kFewestVertices / 2 + 1000;
    QPolygonF outline(2 * n);
    for (qsizetype i = 0; i < n; ++i) {
        const double x = 10 + 380.0 * double(i) / double(n - 1);
        const double y = 150 + 60 * std::sin(x * 0.05) + 3 * std::sin(double(i) * 0.37);
        outline[i] = QPointF(x, y - 20);
        outline[2 * n - 1 - i] = QPointF(x, y + 20 + 5 * std::cos(double(i) * 0.011));
    }
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QImage expected = image.copy();
    const auto style = [](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(31, 119, 180, 51));
        p.setClipRect(QRect(20, 10, 350, 280));
    };
    {
        QPainter q(&expected);
        style(q);
        if (!fillBandChunks(&q, outline))
            fillPolygonAnySize(&q, outline);
    }
    Polygon owner;
    DeferredFills fills;
    QPainter p(&image);
    style(p);
    fills.beginPass();
    QVERIFY(fills.fill(&owner, &p, outline));
    QCOMPARE(fills.running(), size_t(0));
    QVERIFY(fills.busy());
    fills.endPass();
    QTRY_VERIFY_WITH_TIMEOUT(!fills.busy(), 30000);
    QCOMPARE(fills.running(), size_t(0));
    fills.beginPass();
    QVERIFY(fills.fill(&owner, &p, outline));
    fills.endPass();
    QCOMPARE(fills.leftOut(), size_t(1));
    p.end();
    QCOMPARE(image, expected);
}

// A figure's first paint with four long lines in scrambled order (past the length whose runs
// are otherwise cut over the pool) draws the axes alone and returns; the lines land one after
// the other, and the picture they complete is the one a direct replot draws in place.
void DeferredFillsTest::firstDrawLeavesEveryLongLine_data()
{
    QTest::addColumn<QString>("linestyle");
    QTest::newRow("solid") << "-";
    QTest::newRow("dashed") << "--";
}

void DeferredFillsTest::firstDrawLeavesEveryLongLine()
{
    QFETCH(QString, linestyle);
    const size_t n = 270000;
    auto fig = std::make_shared<Figure>(6, 4, 80);
    Axes *ax = fig->subplots(1, 1).front();
    for (int line = 0; line < 4; ++line) {
        std::vector<double> x(n), y(n);
        for (size_t i = 0; i < n; ++i) {
            const size_t k = (i * 7919) % n;
            x[i] = double(k) * 1e-4;
            y[i] = std::sin(x[i] + line) + 0.1 * std::sin(double(k) * 0.37);
        }
        ax->plot(x, y)->linestyle = linestyle.toStdString();
    }
    auto view = shown(fig);
    view->rebuild();
    view->repaint();
    const auto *fills = view->findChild<DeferredFills *>();
    QVERIFY(fills && fills->leftOut() >= 4);
    const QImage first = shot(*view);
    QVERIFY(landed(*view));
    const QImage drawn = shot(*view);
    QVERIFY(first != drawn);
    auto fresh = shown(fig);
    fresh->resize(view->size());
    fresh->replot();
    QCOMPARE(drawn, shot(*fresh));
}

// Sweeps of 1,000 points laid over each other, a NaN between them: each run is too short for
// the worker, all of them together are not. The view's first paint leaves the line to the
// worker, and its runs land as a direct replot strokes them one after the other in place
// (in strips where they fold, otherwise whole; dashed ones simplified first).
void DeferredFillsTest::linesCutByGapsLandAsTheirRunsInPlace_data()
{
    QTest::addColumn<bool>("scrambled");
    QTest::addColumn<QString>("drawstyle");
    QTest::addColumn<QString>("linestyle");
    QTest::newRow("folded sweeps") << false << "default"
                                   << "-";
    QTest::newRow("scrambled sweeps") << true << "default"
                                      << "-";
    QTest::newRow("steps") << false << "steps-post"
                           << "-";
    QTest::newRow("dashed sweeps") << false << "default"
                                   << "--";
    QTest::newRow("dotted scrambled sweeps") << true << "default"
                                             << ":";
}

void DeferredFillsTest::linesCutByGapsLandAsTheirRunsInPlace()
{
    QFETCH(bool, scrambled);
    QFETCH(QString, drawstyle);
    QFETCH(QString, linestyle);
    const size_t n = 60000, sweep = 1000;
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t k = scrambled ? (i % sweep) * 7919 % sweep : i % sweep;
        x[i] = double(k) / sweep;
        y[i] = k == sweep - 1
                   ? NAN
                   : std::sin(x[i] * 5 + double(i / sweep)) + 0.3 * std::sin(double(i) * 0.7);
    }
    auto fig = std::make_shared<Figure>(6, 4, 80);
    Axes *ax = fig->subplots(1, 1).front();
    Line2D *line = ax->plot(x, y);
    line->drawstyle = drawstyle.toStdString();
    line->linestyle = linestyle.toStdString();
    landsAsDrawnInPlace(fig);
}

QTEST_MAIN(DeferredFillsTest)
#include "deferredfills_test.moc"
