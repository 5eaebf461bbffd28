// Regions of interest and the image with its level histogram, driven by the mouse offscreen:
// rectangle and line ROIs move, resize and turn by known pixel drags (the fixed points stay,
// bounds and the move check refuse what they must), their region queries equal pyqtgraph's
// (fixture from tools/oracles/plot_roi.py), and the histogram's level region sets the image's
// display levels and follows them.

#include "lib/plot/imageitem.h"
#include "lib/plot/roi.h"

#include <QSignalSpy>
#include <QtTest>

#include "fixture_p.h"
#include "mouse_p.h"

#include <cmath>

using namespace orvane::plot;

namespace {

// A 400x300 plot with both axes 0..100, shown.
struct Plot {
    QCustomPlot plot;
    QCPAxis *x = plot.xAxis, *y = plot.yAxis;
    Plot()
    {
        plot.resize(400, 300);
        x->setRange(0, 100);
        y->setRange(0, 100);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        plot.replot();
    }
    QPoint px(QPointF p) const
    {
        return QPoint(int(std::lround(x->coordToPixel(p.x()))),
                      int(std::lround(y->coordToPixel(p.y()))));
    }
    QPointF data(QPoint p) const { return {x->pixelToCoord(p.x()), y->pixelToCoord(p.y())}; }
};

bool close(QPointF a, QPointF b, double tol)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y()) <= tol;
}

QString str(QPointF p)
{
    return QString("(%1, %2)").arg(p.x()).arg(p.y());
}

} // namespace

class RoiTest : public QObject {
    Q_OBJECT
private slots:
    void lineRoiIsPlacedBetweenItsEnds();
    void rectRoiMovesAndResizesByDrags();
    void lineRoiTurnsAboutTheOtherEndAndWidens();
    void regionQueriesEqualTheLibrarys();
    void histogramRegionSetsTheImageLevels();
};

void RoiTest::regionQueriesEqualTheLibrarys()
{
    Plot p;
    const nlohmann::json &f = orvane::test::plotFixture("roi.json");
    std::vector<double> data;
    for (const auto &row : f["data"])
        for (double v : row)
            data.push_back(v);
    const int n0 = int(f["data"].size()), n1 = int(f["data"][0].size());
    for (const auto &c : f["cases"]) {
        const std::string name = c["name"];
        const QPointF pos(c["pos"][0].get<double>(), c["pos"][1].get<double>());
        const QSizeF size(c["size"][0].get<double>(), c["size"][1].get<double>());
        Roi *roi = new Roi(&p.plot, p.plot.axisRect(), pos, size, c["angle"].get<double>());
        if (name == "line")
            roi = new LineRoi(&p.plot, p.plot.axisRect(), {1, 2}, {13, 9}, 3);
        else if (name == "upright line")
            roi = new LineRoi(&p.plot, p.plot.axisRect(), {4, 1}, {4, 10}, 2);
        QVERIFY2(close(roi->pos(), pos, 1e-12), qPrintable(QString::fromStdString(name)));
        QVERIFY(std::fabs(roi->size().width() - size.width()) < 1e-12);
        QVERIFY(std::fabs(roi->angle() - c["angle"].get<double>()) < 1e-12);
        // The library maps the box through its view's transforms, whose rounding can put an
        // integral edge a hair to either side of itself, so the truncated bound may differ by
        // one there.
        const Roi::ArraySlice sl = roi->arraySlice(n0, n1);
        const int got[4] = {sl.x0, sl.x1, sl.y0, sl.y1};
        for (int k = 0; k < 4; ++k) {
            const int want = c["slice"][k];
            QVERIFY2(std::abs(got[k] - want) <= 1, qPrintable(QString("%1 bound %2: %3 against %4")
                                                                  .arg(QString::fromStdString(name))
                                                                  .arg(k)
                                                                  .arg(got[k])
                                                                  .arg(want)));
        }
        // The same rounding can lift a whole length to the next integer, which the ceiling
        // then makes one sample longer; the samples both have agree.
        const Roi::ArrayRegion r = roi->arrayRegion(data, n0, n1);
        const int w0 = c["shape"][0], w1 = c["shape"][1];
        QVERIFY(r.n0 == w0 || r.n0 + 1 == w0);
        QVERIFY(r.n1 == w1 || r.n1 + 1 == w1);
        const auto want = c["region"].get<std::vector<double>>();
        for (int i = 0; i < r.n0; ++i)
            for (int j = 0; j < r.n1; ++j) {
                const double a = r.values[size_t(i * r.n1 + j)], b = want[size_t(i * w1 + j)];
                QVERIFY2(std::fabs(a - b) < 1e-9, qPrintable(QString("%1[%2, %3]: %4 against %5")
                                                                 .arg(QString::fromStdString(name))
                                                                 .arg(i)
                                                                 .arg(j)
                                                                 .arg(a)
                                                                 .arg(b)));
            }
    }
}

void RoiTest::lineRoiIsPlacedBetweenItsEnds()
{
    Plot p;
    struct Case {
        QPointF p1, p2;
        double width;
        QPointF pos;
        QSizeF size;
        double angle;
    };
    for (const Case &c : {Case{{0, 5}, {100, 5}, 10, {0, 0}, {100, 10}, 0},
                          Case{{0, 0}, {0, 10}, 2, {1, 0}, {10, 2}, 90}}) {
        // The plot owns its items.
        const LineRoi &roi = *new LineRoi(&p.plot, p.plot.axisRect(), c.p1, c.p2, c.width);
        QVERIFY2(close(roi.pos(), c.pos, 1e-12), qPrintable(str(roi.pos())));
        QVERIFY(std::fabs(roi.size().width() - c.size.width()) < 1e-12);
        QCOMPARE(roi.size().height(), c.size.height());
        QVERIFY(std::fabs(roi.angle() - c.angle) < 1e-12);
        QVERIFY(close(roi.end1(), c.p1, 1e-12));
        QVERIFY(close(roi.end2(), c.p2, 1e-12));
        QCOMPARE(roi.handles().size(), size_t(3));
    }
    const LineRoi &band = *new LineRoi(&p.plot, p.plot.axisRect(), {0, 5}, {100, 5}, 10);
    QVERIFY(close(band.handlePosition(2), {50, 10}, 1e-12));
}

void RoiTest::rectRoiMovesAndResizesByDrags()
{
    Plot p;
    auto *roi = new RectRoi(&p.plot, p.plot.axisRect(), {20, 20}, {30, 10});
    p.plot.replot();
    QSignalSpy changed(roi, &Roi::regionChanged), finished(roi, &Roi::regionChangeFinished);
    const QPoint body = p.px({35, 25});
    orvane::test::leftDrag(&p.plot, body, body + QPoint(40, -20));
    const QPointF moved = p.data(body + QPoint(40, -20)) - p.data(body);
    QVERIFY2(close(roi->pos(), QPointF(20, 20) + moved, 1e-9), qPrintable(str(roi->pos())));
    QCOMPARE(roi->size(), QSizeF(30, 10));
    QVERIFY(changed.count() >= 1);
    QCOMPARE(finished.count(), 1);
    // The corner handle resizes about the opposite corner.
    const QPointF pos = roi->pos();
    const QPoint corner = p.px(roi->handlePosition(0));
    orvane::test::leftDrag(&p.plot, corner, corner + QPoint(20, 12));
    const QPointF grown = p.data(corner + QPoint(20, 12)) - p.data(corner);
    QVERIFY(close(roi->pos(), pos, 1e-9));
    QVERIFY2(std::fabs(roi->size().width() - (30 + grown.x())) < 0.5,
             qPrintable(QString::number(roi->size().width())));
    QVERIFY(std::fabs(roi->size().height() - (10 + grown.y())) < 0.5);
    // Bounds: a move is clamped to them, a resize beyond them refused.
    roi->setMaxBounds(QRectF(0, 0, 100, 100));
    roi->translate({500, 0});
    QVERIFY(std::fabs(roi->pos().x() + roi->size().width() - 100) < 1e-9);
    const Roi::State before = roi->state();
    QVERIFY(!roi->movePoint(0, {150, 50}));
    QCOMPARE(roi->state(), before);
    // A handle may not cross its fixed point.
    QVERIFY(!roi->movePoint(0, roi->pos() - QPointF(1, 1)));
}

void RoiTest::lineRoiTurnsAboutTheOtherEndAndWidens()
{
    Plot p;
    auto *roi = new LineRoi(&p.plot, p.plot.axisRect(), {20, 50}, {60, 50}, 10);
    p.plot.replot();
    // Drag the far end straight up above the near end: a quarter turn, the near end fixed.
    const QPoint end = p.px(roi->end2()), target = p.px({20, 90});
    orvane::test::leftDrag(&p.plot, end, target);
    // Within a pixel: the handle keeps its sub-pixel offset from the pointer.
    const QPointF reached = p.data(target);
    const double pixel = std::max(p.data(QPoint(1, 0)).x() - p.data(QPoint(0, 0)).x(),
                                  p.data(QPoint(0, 0)).y() - p.data(QPoint(0, 1)).y());
    QVERIFY2(std::fabs(roi->angle() - 90) < 1.5, qPrintable(QString::number(roi->angle())));
    QVERIFY(close(roi->end1(), {20, 50}, 1e-9));
    QVERIFY2(close(roi->end2(), reached, pixel), qPrintable(str(roi->end2())));
    QVERIFY(std::fabs(roi->size().width() - 40) < pixel);
    QCOMPARE(roi->size().height(), 10.0);
    // The width handle widens the band about its middle line.
    roi->setState({QPointF(20, 45), QSizeF(40, 10), 0});
    p.plot.replot();
    const QPoint w = p.px(roi->handlePosition(2));
    orvane::test::leftDrag(&p.plot, w, w + QPoint(0, -15));
    const double dy = p.data(w + QPoint(0, -15)).y() - p.data(w).y();
    QVERIFY2(std::fabs(roi->size().height() - (10 + 2 * dy)) < 1e-6,
             qPrintable(QString::number(roi->size().height())));
    QVERIFY(close(roi->end1(), {20, 50}, 1e-9));
    // checkPointMove refuses a move and the region stays.
    roi->pointMoveCheck = [](int, QPointF to) { return to.x() <= 80; };
    const Roi::State before = roi->state();
    QVERIFY(!roi->movePoint(1, {90, 50}));
    QCOMPARE(roi->state(), before);
    QVERIFY(roi->movePoint(1, {80, 50}));
}

void RoiTest::histogramRegionSetsTheImageLevels()
{
    Plot p;
    auto *image = new ImageItem(p.x, p.y);
    image->setImage(2, 2, {0, 1, 2, 3});
    p.x->setRange(0, 2);
    p.y->setRange(0, 2);
    LevelHistogram hist;
    hist.resize(120, 300);
    hist.setImageItem(image);
    hist.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hist));
    hist.replot();
    QCOMPARE(hist.levels(), std::pair(0.0, 3.0));
    double total = 0;
    for (double c : hist.counts())
        total += c;
    QCOMPARE(total, 4.0);
    // Drag the high edge down: the image's levels follow, and value 2 now shows the top colour.
    QSignalSpy levels(&hist, &LevelHistogram::levelsChanged);
    QCPAxis *v = hist.histogramRect()->axis(QCPAxis::atLeft);
    const int xMid = hist.histogramRect()->rect().center().x();
    const QPoint top(xMid, int(std::lround(v->coordToPixel(3))));
    orvane::test::leftDrag(&hist, top, top + QPoint(0, 120));
    const double hi = v->pixelToCoord(v->coordToPixel(3) + 120);
    QVERIFY2(std::fabs(image->levels().second - hi) < 1e-9,
             qPrintable(QString::number(image->levels().second)));
    QCOMPARE(image->levels().first, 0.0);
    QVERIFY(levels.count() >= 1);
    QVERIFY(hi < 2);
    QCOMPARE(image->colorOf(2), image->colorOf(3));
    // The drawn cell of value 2 (row 1, column 0) takes that colour.
    p.plot.replot();
    const QImage shot = p.plot.toPixmap(400, 300).toImage();
    QCOMPARE(shot.pixel(p.px({0.5, 1.5})) & 0xffffff, image->colorOf(2) & 0xffffff);
    // Levels set on the image move the region.
    image->setLevels(0.5, 2.5);
    QCOMPARE(hist.levels(), std::pair(0.5, 2.5));
    image->setColormap("magma");
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, image->setColormap("nope"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, image->setImage(2, 2, {1, 2, 3}));
    if (const QByteArray shots = qgetenv("ORVANE_PLOT_SHOTS"); !shots.isEmpty()) {
        auto *roi = new RectRoi(&p.plot, p.plot.axisRect(), {0.2, 0.2}, {1.2, 0.8});
        roi->setPen(QPen(QColor("orange"), 2));
        new LineRoi(&p.plot, p.plot.axisRect(), {0.2, 1.6}, {1.8, 1.2}, 0.3);
        p.plot.replot();
        p.plot.grab().save(QString::fromUtf8(shots) + "/roi.png");
        hist.replot();
        hist.grab().save(QString::fromUtf8(shots) + "/levels.png");
    }
}

QTEST_MAIN(RoiTest)
#include "roi_test.moc"
