// Picking and dragging in the figure view beyond lines and texts: images, meshes, polygons,
// line collections and spans are found under the pointer, and spans dragged by known pixel
// distances move in data coordinates in the model.

#include "lib/plot/figureview.h"

#include <QtTest>

#include "mouse_p.h"
#include "shown_p.h"

#include <cmath>

using namespace orvane::plot;

using orvane::test::Shown;

class PickTest : public QObject {
    Q_OBJECT
private slots:
    void picksImagesMeshesPolygonsAndSpans();
    void draggingSpansMovesThemInData();
};

void PickTest::picksImagesMeshesPolygonsAndSpans()
{
    Shown s;
    AxesImage *im = s.ax->imshow(2, 2, {0, 1, 2, 3}, "viridis", {}, "upper",
                                 std::array<double, 4>{0, 2, 0, 2}, "auto");
    QuadMesh *mesh = s.ax->pcolormesh({3, 4, 5}, {0, 1, 2}, {0, 1, 2, 3});
    Polygon *band = s.ax->fill_between({6, 8}, {0, 0}, {2, 2});
    Axes::ErrorbarResult eb = s.ax->errorbar({1}, {5}, {1.5});
    AxSpan *vspan = s.ax->axvspan(8.5, 9.5);
    AxSpan *hspan = s.ax->axhspan(7, 8);
    s.show();
    struct Case {
        double x, y;
        const Artist *want;
    };
    for (const Case &c : {Case{1, 1, im}, Case{4.5, 0.5, mesh}, Case{7, 1, band},
                          Case{1, 6, eb.bars}, Case{9, 3, vspan}, Case{5, 7.5, hspan}}) {
        const FigureView::Pick p = s.view.pick(s.at(c.x, c.y));
        QVERIFY2(p.artist == c.want, qPrintable(QString("at %1, %2").arg(c.x).arg(c.y)));
    }
    // Just outside the image and the band, beyond the pick radius, is bare axes.
    QCOMPARE(s.view.pick(s.at(2.5, 1)).artist, nullptr);
    QCOMPARE(s.view.pick(s.at(5.5, 4)).artist, nullptr);
}

void PickTest::draggingSpansMovesThemInData()
{
    Shown s;
    AxSpan *vspan = s.ax->axvspan(2, 3);
    AxSpan *hspan = s.ax->axhspan(6, 7, 0.5, 1);
    s.show();
    QSignalSpy done(&s.view, &FigureView::dragFinished);
    const QPoint from = s.at(2.5, 2);
    orvane::test::leftDrag(&s.view, from, from + QPoint(40, 10));
    QVERIFY2(std::fabs(vspan->v0 - (2 + 40 * s.pxX())) < 1e-9,
             qPrintable(QString::number(vspan->v0)));
    QVERIFY(std::fabs(vspan->v1 - (3 + 40 * s.pxX())) < 1e-9);
    QCOMPARE(done.count(), 1);
    const QPoint h = s.at(8, 6.5);
    orvane::test::leftDrag(&s.view, h, h + QPoint(-30, -25));
    QVERIFY2(std::fabs(hspan->v0 - (6 + 25 * s.pxY())) < 1e-9,
             qPrintable(QString::number(hspan->v0)));
    QVERIFY(std::fabs(hspan->v1 - (7 + 25 * s.pxY())) < 1e-9);
    // The span keeps its extent across the axes.
    QCOMPARE(hspan->from, 0.5);
    QCOMPARE(hspan->to, 1.0);
}

QTEST_MAIN(PickTest)
#include "pick_test.moc"
