// The fast roads of dense figures against the plain ones they stand in for: a folded line
// stroked strip by strip gives one stroke's pixels, a long step line collapsed per pixel
// column stays on its staircase, marker stamps cut to their drawn pixels on
// a premultiplied device give the whole stamps' pixels, markers drawn band by band and long
// lines reduced in parts on the pool give the pixels of one thread drawing them in order, and
// data limits scanned in lanes give an ordered scan's values, signs of zero included.

#include "lib/io/threadpriority.h"
#include "lib/parallel/pool.h"
#include "lib/parallel/threads.h"
#include "lib/plot/axes3d.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/plot/figureview.h"
#include "lib/plot/imagebands_p.h"
#include "lib/plot/lineviews_p.h"
#include "lib/plot/patchviews_p.h"

#include <QPicture>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

using namespace orvane::plot;

namespace {

// What a simplified dense line looks like: four vertices per pixel column, x never going back.
QPolygonF foldedRun(int columns, double left, double top, double height, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    QPolygonF run;
    for (int c = 0; c < columns; ++c)
        for (double f : {0.05, 0.3, 0.6, 0.95})
            run << QPointF(left + c + f,
                           top + height * (0.5 + 0.4 * std::sin(c * 0.7 + f * 9) * u(rng)));
    return run;
}

QImage drawn(const QPolygonF &run, const QPen &pen, const QTransform &shift, const QRectF &clip,
             bool chunks, bool *took = nullptr,
             QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage img(640, 420, format);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(shift);
    if (!clip.isNull())
        p.setClipRect(clip);
    p.setPen(pen);
    const bool t = chunks && strokeChunks(&p, pen, run);
    if (!t)
        p.drawPolyline(run);
    if (took)
        *took = t;
    return img;
}

bool sameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Two pictures the same but for antialiased edges a few levels of coverage apart: the mean
// difference of a pixel's channels small, few pixels far apart.
bool nearlyEqual(const QImage &ours, const QImage &one)
{
    qint64 sum = 0, off = 0, far = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = ours.pixel(x, y), b = one.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            sum += d;
            off += d > 32;
            far += d > 96;
        }
    const qint64 pixels = qint64(one.width()) * one.height();
    qInfo("%.3f mean, %lld off by more than 32, %lld by more than 96", double(sum) / double(pixels),
          off, far);
    return sum < 3 * pixels && off * 50 < pixels && far * 200 < pixels;
}

using Build = std::function<void(Axes *)>;

} // namespace

Q_DECLARE_METATYPE(Build)

class DenseDrawTest : public QObject {
    Q_OBJECT
private slots:
    void chunksGiveOneStrokesPixels_data();
    void chunksGiveOneStrokesPixels();
    void stripsFilledInBandsGiveOneStrokesPixels();
    void outlinesTouchingABandsEdgeGiveOneStrokesPixels();
    void linesThatDoNotFoldAreLeftWhole();
    void aRunKeptWithinTheClipGivesTheWholeRunsPixels_data();
    void aRunKeptWithinTheClipGivesTheWholeRunsPixels();
    void collapsedStepsStayOnTheStaircase();
    void longStepLinesDrawAsTheirStaircase();
    void croppedStampsGiveTheWholeStampsPixels_data();
    void croppedStampsGiveTheWholeStampsPixels();
    void poolRoadsGiveOneThreadsPixels_data();
    void poolRoadsGiveOneThreadsPixels();
    void surfacePatchesInBandsGiveOneThreadsPixels();
    void longLinesReducedInPartsGiveOnePassVertices();
    void dataLimitsMatchAnOrderedScan();
    void linesInAnyOrderGiveOneStrokesPicture_data();
    void linesInAnyOrderGiveOneStrokesPicture();
    void strokesCutToTheirQuadsGiveThePlainPixels_data();
    void strokesCutToTheirQuadsGiveThePlainPixels();
    void bandsInAnyOrderGiveOneFillsPicture();
    void partsPaintOnQtsPoolEachOnceAndFailuresReachTheCaller();
    void aPartsSlotIsOnOneThreadAtATime();
    void aStopEndsALongStrokeBetweenItsParts();
    void aBackgroundThreadsPartsPaintOnLoweredThreadsOfTheirOwn();
};

void DenseDrawTest::chunksGiveOneStrokesPixels_data()
{
    QTest::addColumn<QPolygonF>("run");
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<QTransform>("shift");
    QTest::addColumn<QRectF>("clip");
    QTest::addColumn<int>("format");
    auto pen = [](QColor c, double w) {
        QPen p(c, w);
        p.setCapStyle(Qt::SquareCap);
        p.setJoinStyle(Qt::RoundJoin);
        return p;
    };
    const QPolygonF run = foldedRun(560, 40.3, 30, 340, 1);
    const int premultiplied = QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("opaque 2 px, half-pixel shift")
        << run << pen(QColor(31, 119, 180), 2) << QTransform::fromTranslate(0.5, 0.5) << QRectF()
        << premultiplied;
    QTest::newRow("translucent") << run << pen(QColor(255, 127, 14, 90), 2) << QTransform()
                                 << QRectF() << premultiplied;
    QTest::newRow("thick pen, quarter-pixel shift")
        << foldedRun(300, 100.7, 60, 250, 2) << pen(Qt::black, 7)
        << QTransform::fromTranslate(0.25, -0.75) << QRectF() << premultiplied;
    QTest::newRow("clipped to part of the run")
        << run << pen(QColor(44, 160, 44), 1.5) << QTransform::fromTranslate(0.5, 0.5)
        << QRectF(122.5, 79.5, 301, 200) << premultiplied;
    // 1.5 pt at 1200 dpi: strips as wide as twice the pen's reach.
    QTest::newRow("print-dpi pen, translucent")
        << foldedRun(500, 60.6, 60, 300, 4) << pen(QColor(31, 119, 180, 150), 25)
        << QTransform::fromTranslate(0.5, 0.5) << QRectF() << premultiplied;
    // A figure's frame: not premultiplied, clipped to the axes on whole pixels, the run past
    // their right edge and a strip cut by it.
    QTest::newRow("frame image, clipped to axes")
        << run << pen(QColor(31, 119, 180), 2.08) << QTransform::fromTranslate(0.5, 0.5)
        << QRectF(79.5, 57.5, 497, 300) << int(QImage::Format_ARGB32);
    QTest::newRow("frame image, translucent, odd shift")
        << foldedRun(400, 12.9, 5, 400, 6) << pen(QColor(214, 39, 40, 120), 3.1)
        << QTransform::fromTranslate(-0.5, 1.25) << QRectF(3.5, 8.75, 600, 390)
        << int(QImage::Format_ARGB32);
    // An oscillation faster than the pixel columns: every segment crosses most rows, so each
    // strip's chunk reaches across all its bands of rows.
    QPolygonF tall;
    for (int c = 0; c < 560; ++c)
        for (int k = 0; k < 4; ++k)
            tall << QPointF(40.3 + c + 0.24 * k, k % 2 ? 370 - (c * 7 % 13) : 30 + (c * 5 % 11));
    QTest::newRow("frame image, each column across the rows")
        << tall << pen(QColor(44, 160, 44), 2.08) << QTransform::fromTranslate(0.5, 0.5)
        << QRectF(79.5, 57.5, 497, 300) << int(QImage::Format_ARGB32);
    // A shift and a clip off whole pixels, or pixels of two bytes, keep the strips clipped on
    // the image itself.
    QTest::newRow("sixteen-bit image")
        << run << pen(QColor(148, 103, 189), 2) << QTransform::fromTranslate(0.5, 0.5)
        << QRectF(79.5, 57.5, 497, 300) << int(QImage::Format_RGB16);
    QTest::newRow("opaque, clip and shift off the pixels")
        << run << pen(Qt::darkGreen, 2) << QTransform::fromTranslate(0.3, 0.45)
        << QRectF(50, 40, 500, 300) << int(QImage::Format_RGB32);
}

void DenseDrawTest::chunksGiveOneStrokesPixels()
{
    QFETCH(QPolygonF, run);
    QFETCH(QPen, pen);
    QFETCH(QTransform, shift);
    QFETCH(QRectF, clip);
    QFETCH(int, format);
    const auto f = QImage::Format(format);
    const QImage one = drawn(run, pen, shift, clip, false, nullptr, f);
    bool took = false;
    QCOMPARE(drawn(run, pen, shift, clip, true, &took, f), one);
    QVERIFY(took);
    // Inside a pool task the strips are stroked in turn on this thread, each on a header over
    // its own columns of the image.
    QImage inTurn;
    orvane::parallel::run(
        1, [&](size_t) { inTurn = drawn(run, pen, shift, clip, true, &took, f); }, 1);
    QVERIFY(took);
    QCOMPARE(inTurn, one);
}

// On one thread a strip's outline is made once and filled in bands of rows, each cut to the
// outline's elements that reach it. Random walks as the column collapse leaves them (repeated
// points, tall jumps), every cap and join, widths from just over a pixel to print dpi, both
// pixel formats, shifts by halves and quarters, clipped and not: a level off anywhere fails.
void DenseDrawTest::stripsFilledInBandsGiveOneStrokesPixels()
{
    std::mt19937 rng(108);
    std::uniform_real_distribution<double> u(0, 1);
    const Qt::PenCapStyle caps[] = {Qt::FlatCap, Qt::SquareCap, Qt::RoundCap};
    const Qt::PenJoinStyle joins[] = {Qt::MiterJoin, Qt::BevelJoin, Qt::RoundJoin};
    const double widths[] = {1.1, 2.08, 3.5, 6, 13};
    const QPointF shifts[] = {{0.5, 0.5}, {0, 0}, {0.25, -0.75}, {-0.5, 1.5}};
    int cases = 0;
    for (int c = 0; c < 45; ++c) {
        QPolygonF run;
        double y = 40 + 340 * u(rng);
        const double step = c % 3 == 0 ? 40 : 12;
        for (int col = 0; col < 500; ++col)
            for (int k = 0; k < 4; ++k) {
                y = std::clamp(y + step * (u(rng) - 0.5), 5.0, 415.0);
                run << QPointF(30.3 + col + 0.2 * k + 0.1 * u(rng), y);
                if (u(rng) < 0.05)
                    run << run.back();
            }
        QPen pen(QColor(31, 119, 180, c % 4 == 1 ? 140 : 255), widths[c % 5]);
        pen.setCapStyle(caps[c % 3]);
        pen.setJoinStyle(joins[(c / 3) % 3]);
        const QTransform shift = QTransform::fromTranslate(shifts[c % 4].x(), shifts[c % 4].y());
        const QRectF clip = c % 2 ? QRectF(79.5, 17.5, 497, 380) : QRectF();
        const auto f = c % 5 == 2 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32;
        const QImage one = drawn(run, pen, shift, clip, false, nullptr, f);
        QImage inTurn;
        bool took = false;
        orvane::parallel::run(
            1, [&](size_t) { inTurn = drawn(run, pen, shift, clip, true, &took, f); }, 1);
        QVERIFY2(took, qPrintable(QString::number(c)));
        if (inTurn != one) {
            int worst = 0, off = 0;
            for (int yy = 0; yy < one.height(); ++yy)
                for (int x = 0; x < one.width(); ++x) {
                    const QRgb a = one.pixel(x, yy), b = inTurn.pixel(x, yy);
                    const int d =
                        std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                    off += d > 0;
                    worst = std::max(worst, d);
                }
            QFAIL(qPrintable(
                QString("case %1: %2 pixels off, by up to %3 levels").arg(c).arg(off).arg(worst)));
        }
        ++cases;
    }
    QCOMPARE(cases, 45);
}

// A band takes the outline's elements that reach its rows: turns whose outline ends a hair
// inside or outside a band's edge (the rasterizer rounds to 1/64 pixel) still give one stroke's
// pixels.
void DenseDrawTest::outlinesTouchingABandsEdgeGiveOneStrokesPixels()
{
    std::mt19937 rng(64);
    std::uniform_real_distribution<double> u(0, 1);
    const double hairs[] = {-0.03, -0.02, -0.012, -0.006, 0, 0.006, 0.012, 0.02, 0.03};
    for (const double width : {2.0, 3.0}) {
        for (const Qt::PenJoinStyle join : {Qt::RoundJoin, Qt::BevelJoin}) {
            QPolygonF run;
            int band = 20;
            for (int col = 0; col < 500; ++col) {
                if (u(rng) < 0.1)
                    band = std::clamp(band + (u(rng) < 0.5 ? -1 : 1), 2, 48);
                for (int k = 0; k < 4; ++k) {
                    // Turns up and down whose outline's top and bottom lie at the band's edges
                    // but for a hair, eight rows to a band.
                    const double hair = hairs[size_t(u(rng) * std::size(hairs))];
                    const double y =
                        k % 2 ? 8 * band + 8 - width / 2 - hair : 8 * band + width / 2 + hair;
                    run << QPointF(30.3 + col + 0.2 * k + 0.05 * u(rng), y);
                }
            }
            QPen pen(QColor(31, 119, 180), width);
            pen.setCapStyle(Qt::SquareCap);
            pen.setJoinStyle(join);
            const QImage one = drawn(run, pen, QTransform(), QRectF(), false);
            QImage inTurn;
            bool took = false;
            orvane::parallel::run(
                1, [&](size_t) { inTurn = drawn(run, pen, QTransform(), QRectF(), true, &took); },
                1);
            QVERIFY(took);
            QVERIFY2(inTurn == one, qPrintable(QString("width %1, join %2").arg(width).arg(join)));
        }
    }
}

void DenseDrawTest::linesThatDoNotFoldAreLeftWhole()
{
    QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    const QPen pen(Qt::black, 2);
    QPolygonF smooth, back = foldedRun(200, 0, 0, 60, 3);
    for (int i = 0; i < 2000; ++i)
        smooth << QPointF(i * 0.3, 30 + 20 * std::sin(i * 0.001));
    std::swap(back[100], back[101]);
    QVERIFY(!strokeChunks(&p, pen, smooth));
    QVERIFY(!strokeChunks(&p, pen, back));
    p.rotate(10);
    QVERIFY(!strokeChunks(&p, pen, foldedRun(200, 0, 0, 60, 3)));
}

void DenseDrawTest::aRunKeptWithinTheClipGivesTheWholeRunsPixels_data()
{
    QTest::addColumn<QPolygonF>("run");
    QTest::addColumn<double>("width");
    // A zoomed walk: vertices up to 2e4 px off a 640 x 420 image, crossing it back and forth.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> off(500, 20000);
    QPolygonF walk;
    for (int i = 0; i < 60; ++i)
        walk << QPointF(-100 + i * 14.3, 210 + (i % 2 ? off(rng) : -off(rng)));
    QTest::newRow("zoomed walk, 2 px") << walk << 2.0;
    QTest::newRow("zoomed walk, print-dpi pen") << walk << 25.0;
    // Ends inside, a stretch wholly outside between, a corner cut.
    const QPolygonF out{{100, 100}, {900, 150}, {950, 900}, {500, 300}, {-50, -40}, {30, 400}};
    QTest::newRow("leaves and comes back") << out << 3.0;
}

void DenseDrawTest::aRunKeptWithinTheClipGivesTheWholeRunsPixels()
{
    QFETCH(QPolygonF, run);
    QFETCH(double, width);
    QPen pen(QColor(31, 119, 180), width);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::RoundJoin);
    const QRect clip(37, 21, 560, 371);
    auto draw = [&](bool parts) {
        QImage img(640, 420, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(QTransform::fromTranslate(0.5, 0.5));
        p.setClipRect(clip);
        p.setPen(pen);
        const double m = 2 * width + 4;
        p.drawPolyline(parts ? runWithin(run, QRectF(clip).adjusted(-0.5 - m, -0.5 - m, m, m))
                             : run);
        return img;
    };
    const QImage whole = draw(false);
    QImage blank(whole.size(), whole.format());
    blank.fill(Qt::white);
    QVERIFY(whole != blank);
    // The same pixels, but where a cut point's rounding moves an edge's coverage by a few
    // levels (a stretch stroked twice where the run crosses itself would be tens off).
    const QImage kept = draw(true);
    int worst = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            const QRgb k = kept.pixel(x, y), o = whole.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(k) - qRed(o)), std::abs(qGreen(k) - qGreen(o)),
                              std::abs(qBlue(k) - qBlue(o))});
        }
    QVERIFY2(worst <= 4, qPrintable(QString::number(worst)));
    // The run kept stays within the box.
    const QRectF box(0, 0, 640, 420);
    for (const QPointF &q : runWithin(run, box))
        QVERIFY2(box.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(q),
                 qPrintable(QString("%1,%2").arg(q.x()).arg(q.y())));
}

// A long step line (an ECDF, a gap in it) draws the pixels of the plain line through its
// staircase drawn out: each style's steps, and no step across the gap.
void DenseDrawTest::longStepLinesDrawAsTheirStaircase()
{
    std::mt19937 rng(3);
    std::normal_distribution<double> normal;
    std::vector<double> x(6000), y(x.size());
    for (double &t : x)
        t = normal(rng);
    std::sort(x.begin(), x.end());
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = double(i + 1) / double(y.size());
    x[2500] = NAN;
    for (const char *style : {"steps-pre", "steps-mid", "steps-post"}) {
        std::vector<double> sx, sy;
        for (size_t i = 0; i < x.size(); ++i) {
            if (i > 0 && std::isfinite(x[i]) && std::isfinite(x[i - 1])) {
                if (std::strcmp(style, "steps-mid") == 0) {
                    const double mx = (x[i - 1] + x[i]) / 2;
                    sx.insert(sx.end(), {mx, mx});
                    sy.insert(sy.end(), {y[i - 1], y[i]});
                } else if (std::strcmp(style, "steps-post") == 0) {
                    sx.push_back(x[i]);
                    sy.push_back(y[i - 1]);
                } else {
                    sx.push_back(x[i - 1]);
                    sy.push_back(y[i]);
                }
            }
            sx.push_back(x[i]);
            sy.push_back(y[i]);
        }
        const auto draw = [&](const std::vector<double> &lx, const std::vector<double> &ly,
                              const char *drawstyle) {
            Figure fig(4, 3, 100);
            Axes *ax = fig.add_subplot();
            Line2D *l = ax->plot(lx, ly);
            l->drawstyle = drawstyle;
            ax->set_xlim(-4, 4);
            ax->set_ylim(0, 1.05);
            return renderFigure(fig, 100);
        };
        QVERIFY2(draw(x, y, style) == draw(sx, sy, "default"), style);
    }
}

void DenseDrawTest::collapsedStepsStayOnTheStaircase()
{
    // An ECDF's staircase drawn out as steps-post, some forty steps to a pixel column.
    std::mt19937 rng(5);
    std::normal_distribution<double> normal;
    std::vector<double> v(24000);
    for (double &t : v)
        t = normal(rng);
    std::sort(v.begin(), v.end());
    QPolygonF full;
    for (size_t i = 0; i < v.size(); ++i) {
        const QPointF pt(320 + 90 * v[i], 400 - 380 * double(i + 1) / double(v.size()));
        if (!full.isEmpty())
            full << QPointF(pt.x(), full.back().y());
        full << pt;
    }
    const QPolygonF few = collapsedColumns(full);
    QVERIFY(few.size() * 10 < full.size());
    // An ordered subsequence of the staircase that keeps, for every pixel column, its first and
    // last point and its lowest and highest ones.
    qsizetype j = 0;
    for (qsizetype i = 0; i < full.size();) {
        const double col = std::floor(full[i].x());
        qsizetype end = i;
        double lo = full[i].y(), hi = lo;
        while (end < full.size() && std::floor(full[end].x()) == col) {
            lo = std::min(lo, full[end].y());
            hi = std::max(hi, full[end].y());
            ++end;
        }
        QVERIFY(j < few.size());
        QCOMPARE(few[j], full[i]);
        bool sawLo = false, sawHi = false;
        for (; j < few.size() && std::floor(few[j].x()) == col; ++j) {
            QVERIFY(std::find(full.begin() + i, full.begin() + end, few[j]) != full.begin() + end);
            sawLo |= few[j].y() == lo;
            sawHi |= few[j].y() == hi;
        }
        QVERIFY(sawLo && sawHi);
        QCOMPARE(few[j - 1], full[end - 1]);
        i = end;
    }
    QCOMPARE(j, few.size());
}

void DenseDrawTest::croppedStampsGiveTheWholeStampsPixels_data()
{
    // Enough markers for stamps, overlapping many deep and crossing the axes' edges: where
    // later opaque markers hide earlier ones, those are not blended, which must not show.
    QTest::addColumn<Build>("build");
    std::vector<double> x(8000), y(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = std::sin(double(i) * 0.37) * 1.1;
        y[i] = std::cos(double(i) * 0.011) + 0.2 * std::sin(double(i) * 0.9);
    }
    QTest::newRow("one opaque look, edged") << Build([=](Axes *ax) {
        Line2D *l = ax->plot(x, y, "o");
        l->markersize = 7;
        l->markeredgecolor = Rgba{0.1, 0.1, 0.4, 1};
        ax->set_xlim(-1, 1);
    });
    // Translucent looks over opaque ones and under them, in runs and one by one.
    std::vector<Rgba> faces(x.size());
    for (size_t i = 0; i < faces.size(); ++i)
        faces[i] = i % 5 == 0         ? Rgba{0.9, 0.2, 0.1, 0.45}
                   : (i / 7) % 3 == 0 ? Rgba{0.1, 0.6, 0.2, 1}
                   : i % 2            ? Rgba{0.2, 0.3, 0.9, 1}
                                      : Rgba{0.5, 0.5, 0.1, 0.8};
    QTest::newRow("opaque and translucent looks") << Build([=](Axes *ax) {
        Scatter *sc = ax->scatter(x, y, {30.0});
        sc->facecolors = faces;
        ax->set_xlim(-1, 1);
    });
    QTest::newRow("translucent only") << Build([=](Axes *ax) {
        Scatter *sc = ax->scatter(x, y, {12.0});
        sc->facecolors = {Rgba{0.1, 0.2, 0.8, 0.3}, Rgba{0.8, 0.2, 0.1, 0.6}};
    });
    // Wider than a tile: every marker blended.
    QTest::newRow("large markers") << Build([=](Axes *ax) {
        Line2D *l = ax->plot(x, y, "s");
        l->markersize = 40;
        l->markeredgecolor = Rgba{0.1, 0.1, 0.4, 1};
    });
}

void DenseDrawTest::croppedStampsGiveTheWholeStampsPixels()
{
    QFETCH(Build, build);
    auto fig = std::make_shared<Figure>(4.0, 3.0, 100);
    build(fig->add_subplot());
    FigureView view;
    view.setRenderDpi(100);
    view.setFigure(fig);
    view.resize(400, 300);
    auto render = [&](QImage::Format format) {
        QImage img(400, 300, format);
        img.fill(Qt::white);
        QCPPainter painter(&img);
        view.toPainter(&painter, 400, 300);
        painter.end();
        return img.convertToFormat(QImage::Format_ARGB32);
    };
    // The byte-swapped premultiplied format blends through the same arithmetic, whole stamps,
    // every one drawn by the painter.
    QCOMPARE(render(QImage::Format_ARGB32_Premultiplied),
             render(QImage::Format_RGBA8888_Premultiplied));
}

void DenseDrawTest::poolRoadsGiveOneThreadsPixels_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<int>("format");
    QTest::addColumn<QPointF>("shift");
    const size_t n = 20000;
    std::vector<double> x(n), y(n), c(n), s(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = std::sin(double(i) * 0.37) * 10;
        y[i] = std::cos(double(i) * 0.11) * 5 + std::sin(double(i) * 0.013);
        c[i] = x[i] * y[i];
        s[i] = 4 + double(i % 7) * 6;
    }
    const Build colours = [=](Axes *ax) { ax->scatter(x, y, {16.0}, c, "viridis"); };
    QTest::newRow("a colour per point") << colours << int(QImage::Format_ARGB32) << QPointF();
    QTest::newRow("premultiplied, shifted by fractions")
        << colours << int(QImage::Format_ARGB32_Premultiplied) << QPointF(0.3, -0.55);
    QTest::newRow("translucent with edges, clipped by the limits") << Build([=](Axes *ax) {
        Scatter *sc = ax->scatter(x, y, {30.0}, c, "plasma");
        sc->set_alpha(0.35);
        sc->edgecolors = {Rgba{0.1, 0.1, 0.1, 0.8}};
        sc->linewidths = {1.2};
        ax->set_xlim(-3.3, 4.1);
        ax->set_ylim(-2.2, 3.9);
    }) << int(QImage::Format_ARGB32) << QPointF(0.5, 0.5);
    QTest::newRow("stamps of one look") << Build([=](Axes *ax) {
        Line2D *l = ax->plot(x, y, "o");
        l->markersize = 5;
        l->markeredgecolor = Rgba{0.6, 0.1, 0.1, 0.7};
    }) << int(QImage::Format_ARGB32_Premultiplied)
                                        << QPointF(0.25, 0.75);
    // Long enough for the column pass to be cut into parts; gaps and far points fall on
    // and next to wherever the cuts come.
    std::vector<double> lx(300'000), ly(lx.size());
    for (size_t i = 0; i < lx.size(); ++i) {
        lx[i] = double(i) * 1e-3;
        ly[i] = std::sin(double(i) * 3e-5) + 0.3 * std::sin(double(i) * 0.91);
        if (i % 9973 < 2 || (i > 150'000 && i < 150'400))
            ly[i] = qQNaN();
        if (i % 7919 == 5)
            ly[i] = 1e300;
    }
    QTest::newRow("long line with gaps and far points") << Build([=](Axes *ax) {
        ax->plot(lx, ly);
        ax->set_ylim(-1.5, 1.5);
    }) << int(QImage::Format_ARGB32) << QPointF(0.5, 0.5);
    QTest::newRow("long translucent line, part in view") << Build([=](Axes *ax) {
        ax->plot(lx, ly)->set_alpha(0.5);
        ax->set_xlim(40, 170);
        ax->set_ylim(-1.5, 1.5);
    }) << int(QImage::Format_ARGB32_Premultiplied) << QPointF(0.3, 0.7);
    QTest::newRow("unfilled crosses") << Build([=](Axes *ax) {
        Line2D *l = ax->plot(x, y, "x");
        l->markersize = 4;
        l->set_alpha(0.6);
    }) << int(QImage::Format_RGB32) << QPointF();
    // Bars are painted in bands of rows: edges and faces that meet the cuts, bars past the
    // limits, translucent ones over each other, and some hidden.
    const auto bars = [=](double alpha, double edge, const std::string &style) {
        return Build([=](Axes *ax) {
            const Axes::HistResult h = ax->hist(y, "120");
            const Axes::HistResult g = ax->hist(x, "90");
            size_t k = 0;
            for (Rectangle *r : g.patches) {
                r->set_alpha(alpha);
                r->edgecolor = Rgba{0.1, 0.2, 0.1, 0.9};
                r->linewidth = edge;
                r->linestyle = style;
                r->set_visible(++k % 17 != 0);
            }
            for (Rectangle *r : h.patches) {
                r->edgecolor = Rgba{0, 0, 0, 1};
                r->linewidth = edge * 2;
            }
            ax->set_xlim(-7, 9);
            ax->set_ylim(0, 300);
        });
    };
    QTest::newRow("histogram bars with edges")
        << bars(1.0, 0.2, "solid") << int(QImage::Format_ARGB32_Premultiplied) << QPointF();
    QTest::newRow("translucent bars, shifted by fractions")
        << bars(0.45, 1.3, "solid") << int(QImage::Format_ARGB32) << QPointF(0.3, 0.45);
    QTest::newRow("bars with dashed edges")
        << bars(0.7, 1.0, "--") << int(QImage::Format_RGB32) << QPointF(0.5, 0.5);
}

namespace {

// The figure's picture drawn on the pool equals the one drawn on one thread.
void poolPictureIsOneThreads(const std::shared_ptr<Figure> &fig, int format, QPointF shift)
{
    FigureView view;
    view.setRenderDpi(97);
    view.setFigure(fig);
    const int w = fig->widthPixels(), h = fig->heightPixels();
    view.resize(w, h);
    auto render = [&] {
        QImage img(w, h, QImage::Format(format));
        img.fill(Qt::white);
        QCPPainter painter(&img);
        painter.translate(shift);
        view.toPainter(&painter, w, h);
        painter.end();
        return img;
    };
    QImage inOrder;
    // Inside a pool task everything is drawn on the one thread.
    orvane::parallel::run(
        1, [&](size_t) { inOrder = render(); }, 1);
    QCOMPARE(render(), inOrder);
}

} // namespace

void DenseDrawTest::poolRoadsGiveOneThreadsPixels()
{
    QFETCH(Build, build);
    QFETCH(int, format);
    QFETCH(QPointF, shift);
    auto fig = std::make_shared<Figure>(5.13, 3.71, 97);
    build(fig->add_subplot());
    poolPictureIsOneThreads(fig, format, shift);
}

void DenseDrawTest::surfacePatchesInBandsGiveOneThreadsPixels()
{
    // A surface's patches overlap and carry every grid point along their edges; some are
    // translucent, some lie outside the view.
    const int rows = 120, cols = 90;
    std::vector<double> X(size_t(rows * cols)), Y(X.size()), Z(X.size());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const size_t i = size_t(r * cols + c);
            X[i] = c * 0.1 - 4;
            Y[i] = r * 0.07 - 3;
            Z[i] = std::sin(X[i] * 1.3) * std::cos(Y[i] * 0.9) * 2 + (r % 17 == 3 ? 9 : 0);
        }
    for (const auto &[alpha, shift] :
         {std::pair{1.0, QPointF()}, std::pair{0.6, QPointF(0.3, 0.45)}}) {
        auto fig = std::make_shared<Figure>(5.13, 3.71, 97);
        auto *ax = dynamic_cast<Axes3D *>(fig->add_subplot(1, 1, 1, "3d"));
        QVERIFY(ax);
        ax->plot_surface(rows, cols, X, Y, Z, "viridis")->set_alpha(alpha);
        ax->set_zlim(-2.5, 3);
        poolPictureIsOneThreads(fig, int(QImage::Format_ARGB32_Premultiplied), shift);
    }
}

void DenseDrawTest::longLinesReducedInPartsGiveOnePassVertices()
{
    // The pixels hide a part cut inside a pixel column; a recording lists every vertex drawn.
    std::vector<double> x(400'000), y(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = double(i);
        y[i] = i % 5003 == 7 ? qQNaN() : std::sin(double(i) * 1e-4) + 0.2 * std::sin(double(i));
    }
    auto fig = std::make_shared<Figure>(4, 3, 100);
    fig->add_subplot()->plot(x, y);
    FigureView view;
    view.setRenderDpi(100);
    view.setFigure(fig);
    view.resize(400, 300);
    auto recorded = [&] {
        QPicture picture;
        QCPPainter painter(&picture);
        view.toPainter(&painter, 400, 300);
        painter.end();
        return QByteArray(picture.data(), qsizetype(picture.size()));
    };
    QByteArray onePass;
    orvane::parallel::run(
        1, [&](size_t) { onePass = recorded(); }, 1);
    const QByteArray parts = recorded();
    // Reduced per pixel column (the 400,000 points whole would take 6 MB), yet drawn.
    QVERIFY(onePass.size() > 16'000 && onePass.size() < 1'000'000);
    QCOMPARE(parts, onePass);
}

void DenseDrawTest::dataLimitsMatchAnOrderedScan()
{
    std::mt19937 rng(7);
    const double specials[] = {0.0, -0.0, qQNaN(), HUGE_VAL, -HUGE_VAL, 5e-324, -3.0, 2.5};
    // Zeros of both signs as the minimum or maximum: the ties an unordered scan gets wrong.
    const double zeros[] = {0.0, -0.0, qQNaN(), 1.0, 0.0, -0.0};
    for (size_t n : {size_t(0), size_t(1), size_t(3), size_t(4), size_t(7), size_t(1003)})
        for (int trial = 0; trial < 60; ++trial) {
            std::vector<double> v(n);
            for (double &t : v)
                t = trial % 3 == 0 ? zeros[rng() % 6]
                    : rng() % 3    ? specials[rng() % 8]
                                   : double(int(rng() % 2001) - 1000) * 0.25;
            if (trial % 6 == 3)
                for (double &t : v)
                    t = -t;
            // Limits already set by an earlier artist take part first, as in one scan.
            const std::vector<double> earlier =
                trial % 4 == 0   ? std::vector<double>{}
                : trial % 4 == 1 ? std::vector<double>{7.0}
                                 : std::vector<double>{trial % 2 ? 0.0 : -0.0, 3.0};
            double lo = HUGE_VAL, hi = -HUGE_VAL, minpos = HUGE_VAL;
            for (const std::vector<double> *part :
                 {&earlier, const_cast<const std::vector<double> *>(&v)})
                for (double t : *part)
                    if (std::isfinite(t)) {
                        lo = std::min(lo, t);
                        hi = std::max(hi, t);
                        if (t > 0)
                            minpos = std::min(minpos, t);
                    }
            Figure fig;
            Axes *ax = fig.add_subplot();
            ax->update_datalim(earlier, earlier);
            ax->update_datalim(v, std::vector<double>(v.rbegin(), v.rend()), true, false);
            const auto &d = ax->dataLim();
            QVERIFY2(sameDouble(d.x0, lo) && sameDouble(d.x1, hi) && sameDouble(d.minposx, minpos),
                     qPrintable(QString("n %1 trial %2: %3 %4 %5 against %6 %7 %8")
                                    .arg(n)
                                    .arg(trial)
                                    .arg(d.x0)
                                    .arg(d.x1)
                                    .arg(d.minposx)
                                    .arg(lo)
                                    .arg(hi)
                                    .arg(minpos)));
        }
}

// Lines that go back and forth in x, stroked through a coverage mask, against one
// drawPolyline through the same vertices in data order: joins, caps, a translucent line crossing
// itself, shifts and clips. Antialiased edges may differ by a few levels of coverage; nothing
// else may.
void DenseDrawTest::linesInAnyOrderGiveOneStrokesPicture_data()
{
    QTest::addColumn<QPolygonF>("run");
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<QTransform>("shift");
    QTest::addColumn<QRect>("clip");
    auto pen = [](QColor c, double w, Qt::PenCapStyle cap = Qt::SquareCap) {
        QPen p(c, w);
        p.setCapStyle(cap);
        p.setJoinStyle(Qt::RoundJoin);
        return p;
    };
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0, 1);
    QPolygonF random, reversed, zigzag, repeated;
    for (int i = 0; i < 1500; ++i) {
        random << QPointF(20 + 280 * u(rng), 20 + 180 * u(rng));
        // Sorted data read backwards: a smooth curve, x falling.
        reversed << QPointF(300 - i * 0.18, 110 + 80 * std::sin(i * 0.01));
        // Back and forth across the width, slowly rising.
        zigzag << QPointF(i % 2 ? 290 : 30, 20 + i * 0.12);
        // A few x values, each many times, y in data order.
        repeated << QPointF(40 + 50 * (i % 6), 30 + 160 * u(rng));
    }
    QTest::newRow("random, opaque")
        << random << pen(QColor(31, 119, 180), 2.08) << QTransform() << QRect();
    QTest::newRow("random, translucent, half-pixel shift")
        << random << pen(QColor(255, 127, 14, 80), 2.08) << QTransform::fromTranslate(0.5, 0.5)
        << QRect();
    QTest::newRow("reversed, thick") << reversed << pen(Qt::black, 6) << QTransform() << QRect();
    QTest::newRow("zig-zag, translucent")
        << zigzag << pen(QColor(44, 160, 44, 120), 1.5) << QTransform() << QRect();
    QTest::newRow("repeated x, flat caps, clipped")
        << repeated << pen(QColor(214, 39, 40), 3, Qt::FlatCap) << QTransform()
        << QRect(60, 40, 170, 120);
    // Short, but as tangled as a long one: Qt's stroker holds the GUI thread over it.
    QTest::newRow("a thousand random points")
        << QPolygonF(random.mid(0, 1000)) << pen(QColor(31, 119, 180), 2.08) << QTransform()
        << QRect();
}

void DenseDrawTest::linesInAnyOrderGiveOneStrokesPicture()
{
    QFETCH(QPolygonF, run);
    QFETCH(QPen, pen);
    QFETCH(QTransform, shift);
    QFETCH(QRect, clip);
    const auto draw = [&](bool mask) {
        QImage img(320, 220, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(shift);
        if (!clip.isNull())
            p.setClipRect(clip);
        p.setPen(pen);
        if (!mask)
            p.drawPolyline(run);
        else if (!strokeCoverage(&p, pen, run))
            return QImage();
        return img;
    };
    const QImage ours = draw(true), one = draw(false);
    QVERIFY(!ours.isNull());
    QVERIFY2(nearlyEqual(ours, one), QTest::currentDataTag());
}

// The coverage mask visits only the pixels each stretch's quad can reach, keeps a direction's
// tables from dash to dash and counts a join's samples without branches: byte for byte the
// picture of visiting every pixel of its box with tables made anew, the mask in one band. Dots,
// dashes and solid runs at every angle and sub-pixel place, each end kind, aliased, nearly flat and
// nearly upright segments.
void DenseDrawTest::strokesCutToTheirQuadsGiveThePlainPixels_data()
{
    QTest::addColumn<QPolygonF>("run");
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<bool>("antialiased");
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(0, 1);
    QPolygonF walk, spread, upright, mirrored, sparse;
    QPointF at(160, 110);
    // Long segments at every angle whose dashes mostly lie apart, each pixel the share of one
    // dash: the edge of what a dash can reach shows in every pixel there.
    for (int i = 0; i < 40; ++i)
        sparse << QPointF(10 + 300 * u(rng), 10 + 200 * u(rng));
    for (int i = 0; i < 1500; ++i) {
        // Short steps every way, held inside the image.
        const double a = 2 * M_PI * u(rng), step = 0.3 + 6 * u(rng);
        at = QPointF(std::clamp(at.x() + step * std::cos(a), 10.0, 310.0),
                     std::clamp(at.y() + step * std::sin(a), 10.0, 210.0));
        walk << at;
        // Up and down at one slope: each segment's direction the last one's, y turned.
        if (i < 280)
            mirrored << QPointF(20 + i, i % 2 ? 150 : 60);
        spread << QPointF(10 + 300 * u(rng), 10 + 200 * u(rng));
        // Steps along x or y with the other coordinate moved by a hair (about 1e-6 of a step).
        const double hair = 1e-6 * (u(rng) - 0.5);
        upright << (i % 2 ? QPointF(20 + 0.19 * i + hair, 10 + 200 * u(rng))
                          : QPointF(20 + 0.19 * i, 30 + 160 * u(rng) + hair));
    }
    const auto pen = [](double width, Qt::PenCapStyle cap, QVector<qreal> dashes,
                        QColor c = QColor(31, 119, 180)) {
        QPen p(c, width);
        p.setCapStyle(cap);
        p.setJoinStyle(Qt::RoundJoin);
        if (!dashes.isEmpty())
            p.setDashPattern(dashes);
        return p;
    };
    const QVector<qreal> dotted{1.0, 1.65}, dashed{3.7, 1.6}, dashdot{6.4, 1.6, 1.0, 1.6};
    QTest::newRow("walk, dotted") << walk << pen(2.08, Qt::FlatCap, dotted) << true;
    QTest::newRow("walk, dashed, thin") << walk << pen(0.9, Qt::FlatCap, dashed) << true;
    QTest::newRow("walk, dash-dot, wide, translucent")
        << walk << pen(4.2, Qt::FlatCap, dashdot, QColor(255, 127, 14, 90)) << true;
    QTest::newRow("walk, dotted, round caps") << walk << pen(3, Qt::RoundCap, dotted) << true;
    QTest::newRow("walk, dashed, square caps") << walk << pen(2.5, Qt::SquareCap, dashed) << true;
    QTest::newRow("walk, solid") << walk << pen(2.08, Qt::SquareCap, {}) << true;
    QTest::newRow("walk, dotted, aliased") << walk << pen(2.08, Qt::FlatCap, dotted) << false;
    QTest::newRow("spread, dotted") << spread << pen(2.08, Qt::FlatCap, dotted) << true;
    QTest::newRow("sparse, dotted") << sparse << pen(2.08, Qt::FlatCap, dotted) << true;
    QTest::newRow("sparse, dashed, square caps")
        << sparse << pen(1.3, Qt::SquareCap, dashed) << true;
    QTest::newRow("spread, solid, wide") << spread << pen(7, Qt::SquareCap, {}) << true;
    QTest::newRow("mirrored, dashed") << mirrored << pen(2.08, Qt::FlatCap, dashed) << true;
    QTest::newRow("upright, dotted") << upright << pen(2.08, Qt::FlatCap, dotted) << true;
    QTest::newRow("upright, solid") << upright << pen(1.5, Qt::SquareCap, {}) << true;
}

void DenseDrawTest::strokesCutToTheirQuadsGiveThePlainPixels()
{
    QFETCH(QPolygonF, run);
    QFETCH(QPen, pen);
    QFETCH(bool, antialiased);
    const auto draw = [&](bool plain) {
        strokeCoveragePlainForTesting(plain);
        const auto restore = qScopeGuard([] { strokeCoveragePlainForTesting(false); });
        QImage img(320, 220, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, antialiased);
        // Off the pixel grid, as Agg's places put a line.
        p.translate(0.37, 0.21);
        p.setPen(pen);
        if (!strokeCoverage(&p, pen, run))
            return QImage();
        return img;
    };
    const QImage cut = draw(false), plain = draw(true);
    QVERIFY(!plain.isNull());
    QImage blank(plain.size(), plain.format());
    blank.fill(Qt::white);
    QVERIFY(plain != blank);
    QCOMPARE(cut, plain);
}

// An error band whose x goes back and forth, filled through a coverage mask, against one fill
// of its outline (nonzero, as matplotlib fills): translucent, opaque with a shift, clipped,
// aliased.
void DenseDrawTest::bandsInAnyOrderGiveOneFillsPicture()
{
    std::mt19937 rng(13);
    std::uniform_real_distribution<double> u(0, 1);
    // Random order, and reversed (a smooth band drawn from the right).
    QPolygonF random, reversed;
    std::vector<double> x(1500), y(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 20 + 280 * u(rng), y[i] = 60 + 100 * u(rng);
    for (size_t i = 0; i < x.size(); ++i) {
        random << QPointF(x[i], y[i] - 15);
        reversed << QPointF(300 - i * 0.18, 110 + 60 * std::sin(i * 0.01) - 10 - i % 7);
    }
    for (size_t i = x.size(); i-- > 0;) {
        random << QPointF(x[i], y[i] + 15);
        reversed << QPointF(300 - i * 0.18, 110 + 60 * std::sin(i * 0.01) + 10 + i % 5);
    }
    struct Case {
        const QPolygonF &band;
        QColor colour;
        QTransform shift;
        QRect clip;
        bool antialiased;
    } cases[] = {{random, QColor(31, 119, 180, 51), QTransform(), QRect(), true},
                 {reversed, Qt::black, QTransform::fromTranslate(0.5, 0.5), QRect(), true},
                 {random, QColor(255, 127, 14, 120), QTransform(), QRect(70, 50, 160, 90), true},
                 {reversed, QColor(44, 160, 44), QTransform(), QRect(), false}};
    for (const Case &c : cases) {
        const QPolygonF &band = c.band;
        const auto draw = [&](bool mask) {
            QImage img(320, 220, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing, c.antialiased);
            p.setTransform(c.shift);
            if (!c.clip.isNull())
                p.setClipRect(c.clip);
            p.setPen(Qt::NoPen);
            p.setBrush(c.colour);
            if (!mask)
                p.drawPolygon(band, Qt::WindingFill);
            else if (!fillCoverage(&p, band))
                return QImage();
            return img;
        };
        const QImage ours = draw(true);
        QVERIFY(!ours.isNull());
        // Inside, the outline crosses itself many times a pixel: its winding changes below a
        // pixel, so pixels are compared as the means of blocks of 4 x 4.
        const auto blocks = [](const QImage &img) {
            return img.scaled(img.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        };
        QVERIFY2(nearlyEqual(blocks(ours), blocks(draw(false))),
                 qPrintable(c.colour.name(QColor::HexArgb)));
    }
}

// Qt's raster engine hands long runs of spans to its global pool from threads outside it; the
// parts of a draw run on that pool's threads so that their runs stay with them, and on the
// caller, which alone paints them all when Qt started no helper (it drops a job it could not
// make a thread for without a word).
void DenseDrawTest::partsPaintOnQtsPoolEachOnceAndFailuresReachTheCaller()
{
    QThreadPool *qt = QThreadPool::globalInstance();
    if (qt->maxThreadCount() - qt->activeThreadCount() < 2)
        QSKIP("Qt's pool has fewer than two threads here");
    constexpr size_t parts = 200;
    for (const bool threadsLeft : {true, false}) {
        // A helper the draw before started and no longer needed may still wait in Qt's queue,
        // and would take an entry of this draw's when it runs.
        qt->waitForDone();
        std::vector<std::atomic<int>> runs(parts);
        std::atomic<int> outside{0}, onCaller{0};
        const QThread *caller = QThread::currentThread();
        orvane::parallel::setThreadStartsFail(!threadsLeft);
        const auto restore = qScopeGuard([] { orvane::parallel::setThreadStartsFail(false); });
        paintParts(parts, [&](size_t i) {
            ++runs[i];
            outside += !qt->contains(QThread::currentThread());
            onCaller += QThread::currentThread() == caller;
            // Painted as a part paints: an image of many spans on this thread.
            QImage img(64, 400, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter q(&img);
            q.setRenderHint(QPainter::Antialiasing);
            q.setBrush(Qt::black);
            q.drawEllipse(QRectF(0.3, 0.3, 63.1, 399.2));
        });
        for (size_t i = 0; i < parts; ++i)
            QCOMPARE(runs[i].load(), 1);
        QCOMPARE(outside.load(), onCaller.load());
        if (!threadsLeft)
            QCOMPARE(onCaller.load(), int(parts));
    }

    // Within one of the pool's threads, the parts go in turn on it. The task takes nothing
    // through Qt's hand-over (which the thread checker cannot see): the results are reset
    // and come back under a lock.
    static std::mutex nestedLock;
    static std::condition_variable nestedEnded;
    static int nestedRuns = 0, nestedElsewhere = 0;
    static bool nestedDone = false;
    {
        const std::lock_guard<std::mutex> g(nestedLock);
        nestedRuns = nestedElsewhere = 0;
        nestedDone = false;
    }
    qt->start([] {
        const QThread *self = QThread::currentThread();
        int runs = 0, elsewhere = 0;
        paintParts(8, [&](size_t) {
            ++runs;
            elsewhere += QThread::currentThread() != self;
        });
        const std::lock_guard<std::mutex> g(nestedLock);
        nestedRuns = runs;
        nestedElsewhere = elsewhere;
        nestedDone = true;
        nestedEnded.notify_one();
    });
    {
        std::unique_lock<std::mutex> g(nestedLock);
        nestedEnded.wait(g, [] { return nestedDone; });
    }
    QCOMPARE(nestedRuns, 8);
    QCOMPARE(nestedElsewhere, 0);

    // The first failure reaches the caller once every started part has ended.
    std::atomic<int> running{0}, overlapAfterReturn{0};
    bool threw = false;
    try {
        paintParts(parts, [&](size_t i) {
            ++running;
            if (i == 3)
                throw std::runtime_error("part 3");
            --running;
        });
    } catch (const std::runtime_error &e) {
        threw = QString::fromLatin1(e.what()) == QLatin1String("part 3");
        overlapAfterReturn = running.load() - 1; // the failed part never finished
    }
    QVERIFY(threw);
    QCOMPARE(overlapAfterReturn.load(), 0);
}

// A part keeps its slot's painter from part to part, so a slot must never be painted on by two
// threads at once, whichever pool thread its helper runs on next; without helpers, or with one
// slot, every part is the caller's.
void DenseDrawTest::aPartsSlotIsOnOneThreadAtATime()
{
    constexpr size_t parts = 400;
    for (const auto &[slots_, threads_] :
         {std::pair{paintSlots(), true}, std::pair{size_t(3), true}, std::pair{size_t(1), true},
          std::pair{paintSlots(), false}}) {
        // Named again: a lambda takes no structured binding under every compiler here.
        const size_t slotCount = slots_;
        const bool threadsLeft = threads_;
        QThreadPool::globalInstance()->waitForDone();
        orvane::parallel::setThreadStartsFail(!threadsLeft);
        const auto restore = qScopeGuard([] { orvane::parallel::setThreadStartsFail(false); });
        std::vector<std::atomic<int>> runs(parts);
        std::vector<std::atomic<bool>> busy(slotCount);
        std::atomic<int> overlaps{0}, outOfRange{0}, notCallers{0};
        const QThread *caller = QThread::currentThread();
        paintParts(parts, slotCount, [&](size_t i, size_t slot) {
            ++runs[i];
            if (slot >= slotCount) {
                ++outOfRange;
                return;
            }
            overlaps += busy[slot].exchange(true);
            notCallers += slot == 0 && QThread::currentThread() != caller;
            // Long enough for the helpers to come in and for a shared slot to be seen.
            QImage img(256, 400, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter q(&img);
            q.setRenderHint(QPainter::Antialiasing);
            q.drawEllipse(QRectF(0.3, 0.3, 255.1, 399.2));
            q.end();
            busy[slot].store(false);
            notCallers += slotCount == 1 || !threadsLeft ? QThread::currentThread() != caller : 0;
        });
        for (size_t i = 0; i < parts; ++i)
            QCOMPARE(runs[i].load(), 1);
        QCOMPARE(outOfRange.load(), 0);
        QCOMPARE(overlaps.load(), 0);
        QCOMPARE(notCallers.load(), 0);
    }
}

// At print dpi one strip of a dense line strokes for seconds, so its parts are bands of its
// rows (some 800 here) and a stop ends the stroke between them. Which parts the pool's threads
// have ended when the caller is first told depends on the machine, so a stop raised then is
// checked with the caller painting alone (no helper thread starts), where it must end the
// stroke after that one part; with helpers, a stop raised before the stroke must leave every
// part unpainted, as each part checks it before it starts.
void DenseDrawTest::aStopEndsALongStrokeBetweenItsParts()
{
    const QPolygonF run = foldedRun(800, 10, 10, 1004, 7);
    const QPen pen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    enum class Stop { Never, AtFirstTell, Before };
    struct Stroke {
        qint64 inked = -1;
        bool stopped = false;
        size_t tells = 0, parts = 0;
    };
    const auto stroke = [&](Stop when, bool helpers) {
        QThreadPool::globalInstance()->waitForDone();
        orvane::parallel::setThreadStartsFail(!helpers);
        const auto restore = qScopeGuard([] { orvane::parallel::setThreadStartsFail(false); });
        Stroke out;
        QImage img(820, 1024, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        std::atomic<bool> stop{when == Stop::Before};
        const std::function<void(size_t, size_t)> tick = [&](size_t, size_t tasks) {
            ++out.tells;
            out.parts = std::max(out.parts, tasks);
            if (when == Stop::AtFirstTell)
                stop.store(true);
        };
        const orvane::parallel::StopScope stoppable(&stop);
        const orvane::parallel::TickScope told(&tick);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(pen);
        try {
            if (!strokeChunks(&p, pen, run))
                return out;
        } catch (const orvane::parallel::Stopped &) {
            out.stopped = true;
        }
        p.end();
        out.inked = 0;
        for (int y = 0; y < img.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x)
                out.inked += line[x] != 0xffffffffu;
        }
        return out;
    };
    const Stroke whole = stroke(Stop::Never, true);
    QVERIFY(whole.inked > 0);
    QVERIFY(!whole.stopped);
    QVERIFY2(whole.parts >= 100, qPrintable(QString::number(whole.parts)));
    // The caller alone: told once, after its first part, then stopped.
    const Stroke alone = stroke(Stop::Never, false);
    QCOMPARE(alone.inked, whole.inked);
    const Stroke part = stroke(Stop::AtFirstTell, false);
    QVERIFY(part.stopped);
    QCOMPARE(part.tells, size_t(1));
    QVERIFY2(part.inked > 0 && part.inked * 4 < whole.inked,
             qPrintable(QStringLiteral("%1 of %2").arg(part.inked).arg(whole.inked)));
    // With helpers, none paints a part once the stop is up.
    const Stroke none = stroke(Stop::Before, true);
    QVERIFY(none.stopped);
    QCOMPARE(none.inked, qint64(0));
}

// An export's parts must not hold the threads the window's own draws paint on, nor lower them.
void DenseDrawTest::aBackgroundThreadsPartsPaintOnLoweredThreadsOfTheirOwn()
{
    using orvane::io::threadNice;
    QThreadPool *qt = QThreadPool::globalInstance();
    const int base = threadNice();
    const int lowered = std::max(base, orvane::io::kBackgroundNice);
    struct Seen {
        std::atomic<int> parts{0}, onQts{0}, notLowered{0}, notBackground{0}, lowered{0};
    };
    const auto paint = [&](Seen &seen) {
        paintParts(200, [&](size_t) {
            ++seen.parts;
            seen.onQts += qt->contains(QThread::currentThread());
            seen.notLowered += threadNice() != lowered;
            seen.lowered += threadNice() != base;
            seen.notBackground += !orvane::parallel::inBackgroundThread();
            QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter(&img).drawEllipse(QRectF(0.3, 0.3, 63.1, 63.1));
        });
    };
    Seen behind, after;
    std::thread([&] {
        orvane::parallel::becomeBackgroundThread();
        paint(behind);
    }).join();
    paint(after);
    QCOMPARE(behind.parts.load(), 200);
    QCOMPARE(behind.onQts.load(), 0);
    QCOMPARE(behind.notLowered.load(), 0);
    QCOMPARE(behind.notBackground.load(), 0);
    QCOMPARE(after.parts.load(), 200);
    QCOMPARE(after.lowered.load(), 0);
}

QTEST_MAIN(DenseDrawTest)
#include "densedraw_test.moc"
