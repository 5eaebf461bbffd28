// The editable polyline driven by the mouse offscreen: vertex drags stay inside the bounds and
// between their neighbours' x (so a trend drawn with it is one value per time), a double click
// on a segment inserts a vertex on the line, and presses off the line reach the plot.

#include "lib/plot/polylineroi.h"

#include <QSignalSpy>
#include <QtTest>

#include "mouse_p.h"

#include <cmath>

using namespace orvane::plot;

namespace {

struct Plot {
    QCustomPlot plot;
    QCPAxis *x = plot.xAxis, *y = plot.yAxis;
    Plot()
    {
        plot.resize(400, 300);
        x->setRange(0, 100);
        y->setRange(0, 100);
        plot.show();
        plot.replot();
    }
    QPoint px(QPointF p) const
    {
        return QPoint(int(std::lround(x->coordToPixel(p.x()))),
                      int(std::lround(y->coordToPixel(p.y()))));
    }
    QPointF data(QPoint p) const { return {x->pixelToCoord(p.x()), y->pixelToCoord(p.y())}; }
};

} // namespace

class PolylineRoiTest : public QObject {
    Q_OBJECT
private slots:
    void vertexMovesAreClamped_data();
    void vertexMovesAreClamped();
    void dragsAndDoubleClicksEditTheLine();
};

void PolylineRoiTest::vertexMovesAreClamped_data()
{
    QTest::addColumn<int>("vertex");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QPointF>("expected");
    // Vertices (10, 20), (50, 60), (90, 30); bounds x 10..90, y 0..80.
    QTest::newRow("inner free") << 1 << QPointF(40, 70) << QPointF(40, 70);
    QTest::newRow("inner past right neighbour") << 1 << QPointF(95, 50) << QPointF(90, 50);
    QTest::newRow("inner past left neighbour") << 1 << QPointF(2, 50) << QPointF(10, 50);
    QTest::newRow("above the bounds") << 1 << QPointF(50, 120) << QPointF(50, 80);
    QTest::newRow("first past the second") << 0 << QPointF(70, 10) << QPointF(50, 10);
    QTest::newRow("last left of the bounds' edge stays right of the inner")
        << 2 << QPointF(30, 30) << QPointF(50, 30);
}

void PolylineRoiTest::vertexMovesAreClamped()
{
    QFETCH(int, vertex);
    QFETCH(QPointF, to);
    QFETCH(QPointF, expected);
    Plot p;
    auto *line = new PolylineRoi(&p.plot, p.plot.axisRect(),
                                 {QPointF(10, 20), QPointF(50, 60), QPointF(90, 30)});
    line->setBounds(QRectF(10, 0, 80, 80));
    QVERIFY(line->moveVertex(vertex, to));
    QCOMPARE(line->vertices()[size_t(vertex)], expected);
    for (size_t i = 1; i < line->vertices().size(); ++i)
        QVERIFY(line->vertices()[i].x() >= line->vertices()[i - 1].x());
    QVERIFY(!line->moveVertex(3, to));
    QVERIFY(!line->moveVertex(-1, to));
}

void PolylineRoiTest::dragsAndDoubleClicksEditTheLine()
{
    Plot p;
    auto *line = new PolylineRoi(&p.plot, p.plot.axisRect(), {QPointF(10, 20), QPointF(90, 60)});
    QSignalSpy changed(line, &PolylineRoi::verticesChanged);
    p.plot.replot();

    // A double click on the segment puts a vertex on the line under the pointer.
    const QPoint mid = p.px({50, 40});
    QTest::mouseDClick(&p.plot, Qt::LeftButton, Qt::NoModifier, mid);
    QCOMPARE(line->vertices().size(), size_t(3));
    const QPointF added = line->vertices()[1];
    QVERIFY(std::abs(added.x() - p.data(mid).x()) < 1e-9);
    QVERIFY(std::abs(added.y() - (20 + 40 * (added.x() - 10) / 80)) < 1e-9);
    // Off the segment's x range nothing is inserted.
    QCOMPARE(line->insertVertex(0, 5), -1);
    QCOMPARE(line->insertVertex(2, 50), -1);

    // Dragging the new vertex far right stops at the last vertex's x.
    p.plot.replot();
    orvane::test::leftDrag(&p.plot, p.px(added), p.px({99, 70}));
    QCOMPARE(line->vertices()[1].x(), 90.0);
    QVERIFY(std::abs(line->vertices()[1].y() - 70) < 0.5);
    QVERIFY(changed.count() >= 2);

    // A drag that starts away from the line leaves it as it is.
    const auto before = line->vertices();
    orvane::test::leftDrag(&p.plot, p.px({30, 90}), p.px({60, 95}));
    QCOMPARE(line->vertices(), before);
}

QTEST_MAIN(PolylineRoiTest)
#include "polylineroi_test.moc"
