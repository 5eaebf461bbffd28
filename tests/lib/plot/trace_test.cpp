// The trace view: a no-copy trace draws one min/max bar per column from its pyramid and lands
// on the right rows; infinite lines and regions follow a mouse drag by the dragged distance in
// data units.

#include "lib/memory/pages.h"
#include "lib/memory/readahead.h"
#include "lib/plot/trace.h"

#include <QtTest>

#include "mouse_p.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

using namespace orvane::plot;

namespace {

void drag(QWidget *w, QPoint from, QPoint to)
{
    orvane::test::leftDrag(w, from, to);
}

// A shown 600x400 plot whose x axis spans 0..10.
void showOverZeroToTen(QCustomPlot &plot)
{
    plot.resize(600, 400);
    plot.show();
    // On failure QVERIFY returns from this helper alone; the calling test carries on and has to
    // fail by its own checks.
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    plot.xAxis->setRange(0, 10);
    // The replot lays out the axis rect at the new size, which the callers need before they turn
    // coordinates into pixels.
    plot.replot();
}

} // namespace

// Qt Test runs the private slots in the order declared here. The slot ending in _data is not a
// test: it supplies the rows for the slot whose name it extends.
class TraceTest : public QObject {
    Q_OBJECT
private slots:
    void traceDrawsOneBarPerColumn();
    void stripsStrokeTheDirectPixels_data();
    void stripsStrokeTheDirectPixels();
    void stripsKeptAcrossFramesStrokeTheDirectPixels();
    void aKeptPolylineFollowsEveryChangeOfItsView();
    void traceLandsOnItsRows();
    void aFrameReadsItsViewAndTheScreensBesideItAhead();
    void widePenCoversWhatItsStrokeWould();
    void infiniteLineFollowsTheDrag();
    void regionMovesWholeOrByEdge();
};

// A dense trace under a wide pen is drawn as a band: the level stands pen-wide, the step's
// vertical joins both levels, nothing is painted away from the curve.
void TraceTest::widePenCoversWhatItsStrokeWould()
{
    QCustomPlot plot;
    plot.setBackground(Qt::white);
    plot.resize(800, 400);
    // A million samples at a step of 1e-5 cover 0 to 10. The level changes at index 500000, which
    // is x = 5.
    std::vector<double> x(1'000'000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = i < x.size() / 2 ? 1.0 : -1.0;
    // The plot takes ownership of the trace, so there is no matching delete.
    auto *t = new TracePlottable(plot.xAxis, plot.yAxis);
    t->setSamples(x, 0.0, 1e-5);
    t->setPen(QPen(Qt::red, 5));
    // Without antialiasing each stroked pixel has exactly the pen's colour, which redRows relies
    // on when it compares for equality.
    t->setAntialiased(false);
    plot.setAntialiasedElement(QCP::aePlottables, false);
    plot.xAxis->setRange(0, 10);
    plot.yAxis->setRange(-2, 2);
    const QImage img = plot.toPixmap(800, 400).toImage();
    const QRect r = plot.axisRect()->rect();
    // Counts the pure red pixels of one column, leaving out the first and last row of the axis
    // rect, where the frame is drawn.
    auto redRows = [&](int col) {
        int n = 0;
        for (int y = r.top() + 1; y < r.bottom(); ++y)
            n += img.pixelColor(col, y) == QColor(Qt::red);
        return n;
    };
    const int stepCol = int(std::lround(plot.xAxis->coordToPixel(5.0)));
    // The columns at one and three quarters sit near x = 2.5 and 7.5, far from the step, so just
    // the level is seen there: 5 pixels, give or take one for rounding.
    for (int col : {r.left() + r.width() / 4, r.left() + 3 * r.width() / 4})
        QVERIFY2(redRows(col) >= 4 && redRows(col) <= 6, qPrintable(QString::number(redRows(col))));
    // Pixel rows grow downwards, so the level 1 has the smaller row and bottom - top is the
    // positive height the step's vertical must fill.
    const int top = int(plot.yAxis->coordToPixel(1.0)),
              bottom = int(plot.yAxis->coordToPixel(-1.0));
    QVERIFY(redRows(stepCol) >= bottom - top);
    // Halfway between the levels and away from the step the background must show; a band filled
    // from one level to the other would turn it red.
    QCOMPARE(img.pixelColor(r.left() + r.width() / 4, int(plot.yAxis->coordToPixel(0.0))),
             QColor(Qt::white));
}

void TraceTest::traceDrawsOneBarPerColumn()
{
    QCustomPlot plot;
    plot.resize(800, 400);
    // Two million samples at 1e-5 span 20, and the sine's argument runs to 200, about 32 periods.
    std::vector<float> x(2'000'000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = float(std::sin(double(i) * 1e-4));
    auto *t = new TracePlottable(plot.xAxis, plot.yAxis);
    t->setSamples(x, 0.0, 1e-5);
    plot.xAxis->setRange(0, 20);
    plot.yAxis->setRange(-1.2, 1.2);
    const QImage img = plot.toPixmap(800, 400).toImage();
    QVERIFY(!img.isNull());
    const int width = plot.axisRect()->rect().width();
    // A column gives at most two points, its minimum and maximum. Fewer than one per column would
    // mean that columns were skipped.
    QVERIFY2(t->lastPointCount() <= size_t(2 * width) && t->lastPointCount() >= size_t(width),
             qPrintable(QString::number(t->lastPointCount())));
    // Zoomed to 100 samples: the raw samples are drawn.
    plot.xAxis->setRange(1.0, 1.001);
    plot.toPixmap(800, 400);
    // The view runs from index 100000 to 100100, which is 101 samples with both ends; the expected
    // count is one more than that.
    QCOMPARE(t->lastPointCount(), size_t(102));
    // The exact values hold although no sample need hit a peak: samples are 1e-4 apart in phase,
    // so one lies within 5e-5 of the peak and falls short by about 1.25e-9, which rounds to 1 in
    // float.
    const auto [mn, mx] = t->extent(0, 20);
    QCOMPARE(mn, -1.0);
    QCOMPARE(mx, 1.0);
    // Pictures are written just when this variable names a directory; otherwise the test ends
    // here.
    const QByteArray shots = qgetenv("ORVANE_PLOT_SHOTS");
    if (!shots.isEmpty()) {
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += float(0.2 * std::sin(double(i) * 0.77) * std::sin(double(i) * 1e-3));
        // The samples were edited in place and the trace holds no copy, so they are set again to
        // keep the pyramid from describing the old values.
        t->setSamples(x, 0.0, 1e-5);
        plot.xAxis->setRange(0, 20);
        auto *line =
            new InfiniteLine(&plot, plot.axisRect(), InfiniteLine::Orientation::Vertical, 5);
        line->setPen(QPen(Qt::darkGreen, 2));
        line->setLabelFormat("{value:.2f} s");
        new LinearRegion(&plot, plot.axisRect(), InfiniteLine::Orientation::Vertical, 8, 11);
        QDir().mkpath(QString::fromUtf8(shots));
        plot.savePng(QString::fromUtf8(shots) + "/trace.png", 800, 400);
    }
}

void TraceTest::stripsStrokeTheDirectPixels_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("gaps");
    // Blockades in every column, a zoom where columns hold few samples, a view running past
    // the trace's end, NaN gaps, an odd window.
    QTest::newRow("all") << 0.0 << 10.0 << 1920 << 1080 << false;
    // 0.03 at a step of 1e-5 is 3000 samples over fewer than 1600 columns, about two for each.
    QTest::newRow("few per column") << 1.0 << 1.03 << 1600 << 900 << false;
    // The samples end at 10, so roughly the right half of this view has nothing to draw.
    QTest::newRow("past the end") << 7.31 << 12.7 << 1280 << 720 << false;
    QTest::newRow("gaps") << 0.0 << 10.0 << 1920 << 1080 << true;
    QTest::newRow("odd window") << 2.2 << 3.9 << 777 << 333 << true;
}

// The strips drawn on the pool give the direct stroke's image pixel for pixel.
void TraceTest::stripsStrokeTheDirectPixels()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, gaps);
    std::vector<float> x(1'000'000);
    // A fixed seed gives the same noise in each run and each row, so a differing pixel can be
    // reproduced.
    std::mt19937 rng(3);
    std::normal_distribution<float> noise(0.f, 3.f);
    // The level rests near -100 and rises to -60 for the first 80 of each 5000 samples, 200 times
    // in all.
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (i % 5000 < 80 ? -60.f : -100.f) + noise(rng);
    // Runs of 1500 NaN start 9973 samples apart. The last starts at 997300 and ends at 998800, so
    // the clamp to the size matters only if the sizes change.
    if (gaps)
        for (size_t i = 0; i < x.size(); i += 9973)
            for (size_t k = i; k < std::min(x.size(), i + 1500); ++k)
                x[k] = NAN;
    QCustomPlot plot;
    plot.setNotAntialiasedElements(QCP::aePlottables);
    auto *t = new TracePlottable(plot.xAxis, plot.yAxis);
    t->setPen(QPen(QColor(0x1f, 0x77, 0xb4)));
    t->setSamples(x, 0.0, 1e-5);
    plot.xAxis->setRange(from, to);
    plot.yAxis->setRange(-115, -45);
    const QImage strips = plot.toPixmap(width, height).toImage();
    // Two blank pictures would also be equal; the point count shows that the trace was really
    // drawn.
    QVERIFY(t->lastPointCount() > 1000);
    t->setStripDraw(false);
    const QImage direct = plot.toPixmap(width, height).toImage();
    QCOMPARE(strips.size(), direct.size());
    int differ = 0;
    for (int y = 0; y < direct.height(); ++y)
        for (int c = 0; c < direct.width(); ++c)
            differ += strips.pixel(c, y) != direct.pixel(c, y);
    QCOMPARE(differ, 0);
}

namespace {
// Pixels where a frame drawn in strips differs from the direct stroke of the same frame.
int stripsAgainstDirect(QCustomPlot &plot, TracePlottable *t, int width, int height)
{
    // The strip frame comes first, so it meets the strip images left by the previous frame, which
    // is the state under test. The direct stroke then serves as the reference.
    t->setStripDraw(true);
    const QImage strips = plot.toPixmap(width, height).toImage();
    t->setStripDraw(false);
    const QImage direct = plot.toPixmap(width, height).toImage();
    // Strips go back on before any return, so the trace leaves in the mode it is expected to keep
    // between frames.
    t->setStripDraw(true);
    // Pixels of different sizes cannot be compared one by one; -1 fails the caller's test for 0
    // just as a differing pixel does.
    if (strips.size() != direct.size())
        return -1;
    int differ = 0;
    for (int y = 0; y < direct.height(); ++y)
        for (int c = 0; c < direct.width(); ++c)
            differ += strips.pixel(c, y) != direct.pixel(c, y);
    return differ;
}
} // namespace

// The strip images live across frames and pass to the next trace when one goes: a pan, the
// same frame again, a new pen, new samples, a new trace and a resize each give the direct
// stroke's pixels, never a stale strip.
void TraceTest::stripsKeptAcrossFramesStrokeTheDirectPixels()
{
    std::vector<float> x(1'000'000), other(1'000'000);
    std::mt19937 rng(5);
    std::normal_distribution<float> noise(0.f, 3.f);
    // Both arrays agree up to index 400000, and from there other lies 20 higher. That lets the
    // later replacement name 400000 as the start of the change truthfully.
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = (i % 5000 < 80 ? -60.f : -100.f) + noise(rng);
        other[i] = i < 400'000 ? x[i] : x[i] + 20.f;
    }
    QCustomPlot plot;
    plot.setNotAntialiasedElements(QCP::aePlottables);
    auto *t = new TracePlottable(plot.xAxis, plot.yAxis);
    t->setPen(QPen(QColor(0x1f, 0x77, 0xb4)));
    t->setSamples(x, 0.0, 1e-5);
    // The range reaches up to -25 because the raised peaks of other stand near -40.
    plot.yAxis->setRange(-115, -25);
    struct Frame {
        const char *what;
        double from, to;
        int width, height;
    };
    // The order matters, since each frame inherits the pen, samples and strips of those before it.
    // The entry again repeats the pan's view with nothing changed.
    const Frame frames[] = {{"first", 0.0, 10.0, 1920, 1080},  {"pan", 1.5, 9.0, 1920, 1080},
                            {"again", 1.5, 9.0, 1920, 1080},   {"pen", 1.5, 9.0, 1920, 1080},
                            {"samples", 1.5, 9.0, 1920, 1080}, {"new trace", 0.5, 8.0, 1920, 1080},
                            {"smaller", 1.5, 9.0, 777, 333},   {"taller", 0.0, 10.0, 800, 1200}};
    for (const Frame &f : frames) {
        // The label selects the change as well as naming the failure: renaming an entry above
        // without its test here would silently drop that change.
        if (std::string(f.what) == "pen")
            t->setPen(QPen(QColor(200, 30, 30)));
        // removePlottable deletes the old trace, so t is pointed at a new one before anything uses
        // it again. The later frames then test the new trace.
        if (std::string(f.what) == "new trace") {
            plot.removePlottable(t);
            t = new TracePlottable(plot.xAxis, plot.yAxis);
            t->setPen(QPen(QColor(20, 140, 40)));
            t->setSamples(other, 0.0, 1e-5);
        }
        // Index 400000 is x = 4, inside the view 1.5 to 9, so one frame shows both kept and
        // replaced samples.
        if (std::string(f.what) == "samples")
            t->replaceSamples(std::span<const float>(other), 400'000, other.size());
        plot.xAxis->setRange(f.from, f.to);
        QVERIFY2(stripsAgainstDirect(plot, t, f.width, f.height) == 0, f.what);
        QVERIFY2(t->lastPointCount() > 1000, f.what);
    }
}

// A repaint reuses the last decimated polyline while nothing it depends on changed: after each
// change the kept trace draws what a new trace over the same samples draws.
void TraceTest::aKeptPolylineFollowsEveryChangeOfItsView()
{
    std::vector<float> x(1'000'000), other(1'000'000);
    std::mt19937 rng(11);
    std::normal_distribution<float> noise(0.f, 3.f);
    // The arrays agree up to index 300000; beyond it other is 10 lower, which the value range down
    // to -125 leaves room for.
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = (i % 5000 < 80 ? -60.f : -100.f) + noise(rng);
        other[i] = i < 300'000 ? x[i] : x[i] - 10.f;
    }
    QCustomPlot plot;
    plot.setNotAntialiasedElements(QCP::aePlottables);
    const QPen pen(QColor(0x1f, 0x77, 0xb4));
    auto *t = new TracePlottable(plot.xAxis, plot.yAxis);
    t->setPen(pen);
    t->setSamples(x, 0.0, 1e-5);
    // shown and x0 record what the kept trace currently displays. A change that alters its samples
    // or origin must update them too, or the fresh trace would be drawn from different data.
    std::span<const float> shown = x;
    double x0 = 0;
    plot.xAxis->setRange(0.5, 9.5);
    plot.yAxis->setRange(-125, -45);
    QSize size(1200, 700);
    // The changes add up: each is applied on top of all those before it, so the reversed axes and
    // fixed margins stay in force to the end. The entry again changes nothing and exercises plain
    // reuse.
    const std::pair<const char *, std::function<void()>> changes[] = {
        {"first", [] {}},
        {"again", [] {}},
        {"pan", [&] { plot.xAxis->setRange(1.5, 9.9); }},
        {"value range", [&] { plot.yAxis->setRange(-110, -50); }},
        {"reversed keys", [&] { plot.xAxis->setRangeReversed(true); }},
        {"reversed values", [&] { plot.yAxis->setRangeReversed(true); }},
        {"margins",
         [&] {
             // Automatic margins have to be off first, or the layout would compute its own and
             // override the ones set next.
             plot.axisRect()->setAutoMargins(QCP::msNone);
             plot.axisRect()->setMargins(QMargins(90, 20, 40, 60));
         }},
        {"size", [&] { size = QSize(1000, 640); }},
        {"samples replaced",
         [&] {
             // The replacement starts at index 300000, x = 3, within the view of 1.5 to 9.9, so an
             // outdated polyline would show in the picture.
             t->replaceSamples(std::span<const float>(other), 300'000, other.size());
             shown = other;
         }},
        {"origin",
         [&] {
             x0 = 0.25;
             t->setSamples(shown, x0, 1e-5);
         }},
    };
    for (const auto &[what, change] : changes) {
        change();
        const QImage kept = plot.toPixmap(size.width(), size.height()).toImage();
        QVERIFY2(t->lastPointCount() > 1000, what);
        // The kept trace is hidden after its picture is taken, so that the second picture holds
        // the fresh trace alone. Drawn together, the two would cover each other's differences.
        t->setVisible(false);
        // A new trace has no earlier polyline to reuse, which makes its picture the reference.
        auto *fresh = new TracePlottable(plot.xAxis, plot.yAxis);
        fresh->setPen(pen);
        fresh->setSamples(shown, x0, 1e-5);
        const QImage drawn = plot.toPixmap(size.width(), size.height()).toImage();
        // The fresh trace goes and the kept one returns before the check, so the next change
        // starts with a single visible trace.
        plot.removePlottable(fresh);
        t->setVisible(true);
        QVERIFY2(kept == drawn, what);
    }
}

void TraceTest::traceLandsOnItsRows()
{
    QCustomPlot plot;
    // All samples are 0.5, so the trace is one horizontal line at mid-height and its expected row
    // is known in advance.
    std::vector<double> x(100000, 0.5);
    auto *t = new TracePlottable(plot.xAxis, plot.yAxis);
    t->setPen(QPen(Qt::red, 1));
    t->setSamples(x, 0.0, 1.0);
    plot.xAxis->setRange(0, 100000);
    plot.yAxis->setRange(0, 1);
    const QImage img = plot.toPixmap(600, 300).toImage();
    const int row = int(std::lround(plot.yAxis->coordToPixel(0.5)));
    const int col = int(plot.xAxis->coordToPixel(50000));
    bool red = false;
    // The line may land one row off through rounding, so a red pixel in any of three neighbouring
    // rows is enough. The thresholds also accept a slightly blended red.
    for (int dy = -1; dy <= 1; ++dy) {
        const QRgb px = img.pixel(col, row + dy);
        red = red || (qRed(px) > 200 && qGreen(px) < 60);
    }
    QVERIFY(red);
    // Well above the line, at 0.8, the white background must be untouched.
    QCOMPARE(img.pixel(col, int(plot.yAxis->coordToPixel(0.8))), qRgb(255, 255, 255));
}

void TraceTest::infiniteLineFollowsTheDrag()
{
    QCustomPlot plot;
    showOverZeroToTen(plot);
    auto *line = new InfiniteLine(&plot, plot.axisRect(), InfiniteLine::Orientation::Vertical, 5);
    line->setLabelFormat("{value:.2f} s");
    QSignalSpy moved(line, &InfiniteLine::positionChanged);
    QSignalSpy finished(line, &InfiniteLine::dragFinished);
    plot.replot();
    const int y = plot.axisRect()->rect().center().y();
    // The press is 2 pixels beside the line. A line that jumped to the mouse would end 2 pixels
    // off, while one moved by the dragged distance ends on 7, so the one-pixel tolerance below
    // tells them apart.
    const QPoint from(int(std::lround(plot.xAxis->coordToPixel(5.0))) + 2, y);
    // The end point is also 30 pixels lower, movement along a vertical line that must not affect
    // its value.
    const QPoint to(
        from.x() + int(std::lround(plot.xAxis->coordToPixel(7.0) - plot.xAxis->coordToPixel(5.0))),
        y + 30);
    drag(&plot, from, to);
    const double pixelWidth = 10.0 / plot.axisRect()->rect().width();
    QVERIFY2(std::fabs(line->value() - 7.0) <= pixelWidth,
             qPrintable(QString::number(line->value())));
    // The position may be reported many times during a drag, but its end exactly once.
    QVERIFY(moved.count() >= 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(line->labelText(), QString("%1 s").arg(line->value(), 0, 'f', 2));
    // Setting bounds moves a line that is already outside: from about 7 it goes to 6 at once,
    // without a drag.
    line->setBounds(0, 6);
    QCOMPARE(line->value(), 6.0);
}

void TraceTest::regionMovesWholeOrByEdge()
{
    QCustomPlot plot;
    showOverZeroToTen(plot);
    auto *region =
        new LinearRegion(&plot, plot.axisRect(), InfiniteLine::Orientation::Vertical, 2, 6);
    plot.replot();
    const int y = plot.axisRect()->rect().center().y();
    auto px = [&](double v) { return int(std::lround(plot.xAxis->coordToPixel(v))); };
    // Two pixels in data units, since the press and the release are each rounded to a whole pixel.
    const double tol = 2 * 10.0 / plot.axisRect()->rect().width();
    // 4 is the middle of 2 to 6, away from both edges, so the drag by 1 moves the whole region to
    // 3 to 7.
    drag(&plot, QPoint(px(4), y), QPoint(px(5), y));
    QVERIFY(std::fabs(region->region().first - 3) <= tol);
    QVERIFY(std::fabs(region->region().second - 7) <= tol);
    // The press is on the upper edge, near 7, so that edge alone goes to 9 and the lower one stays
    // at 3.
    drag(&plot, QPoint(px(region->region().second), y), QPoint(px(9), y));
    QVERIFY(std::fabs(region->region().first - 3) <= tol);
    QVERIFY(std::fabs(region->region().second - 9) <= tol);

    // Bounded, an edge set or dragged past a bound stops on it.
    region->setBounds(1.0, 8.0);
    QVERIFY(std::fabs(region->region().first - 3) <= tol);
    QCOMPARE(region->region().second, 8.0);
    plot.replot();
    // 5 lies inside 3 to 8, clear of the edges, so this drags the whole region. A shift of -4.8
    // would put the lower edge at -1.8; it stops on the bound 1.
    drag(&plot, QPoint(px(5), y), QPoint(px(0.2), y));
    QCOMPARE(region->region().first, 1.0);
    region->setRegion(-5, 20);
    QCOMPARE(region->region(), std::make_pair(1.0, 8.0));

    // The hover look: the band under the mouse, an edge near it, nothing away from both.
    region->setRegion(3, 6);
    region->setPen(QPen(Qt::darkGreen, 5));
    plot.replot();
    // Sends a mouse move with no button pressed. sendEvent delivers it before returning, so the
    // hover state can be read straight away.
    const auto hoverAt = [&](double x) {
        QMouseEvent move(QEvent::MouseMove, QPointF(px(x), y), plot.mapToGlobal(QPoint(px(x), y)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&plot, &move);
        return region->hover();
    };
    QCOMPARE(hoverAt(4.5), LinearRegion::Hover::Body);
    QCOMPARE(hoverAt(3), LinearRegion::Hover::From);
    QCOMPARE(hoverAt(6), LinearRegion::Hover::To);
    // The last check left the mouse on the upper edge; it goes back to the body so that the first
    // picture shows the band highlighted.
    hoverAt(4.5);
    plot.replot();
    const QImage hot = plot.toPixmap().toImage();
    // This check also moves the mouse out of the region. Without it the second picture would show
    // the same highlight as the first.
    QCOMPARE(hoverAt(9.5), LinearRegion::Hover::None);
    plot.replot();
    const QImage cold = plot.toPixmap().toImage();
    const QPoint inside(px(4.5), y);
    QVERIFY(qAlpha(hot.pixel(inside)) >= qAlpha(cold.pixel(inside)));
    QVERIFY(hot.pixel(inside) != cold.pixel(inside));
}

// A recording the page cache does not hold: after a frame of its middle third, the view's own
// pages and a view's span either side are read in on the trace's reader; a short trace has
// none.
void TraceTest::aFrameReadsItsViewAndTheScreensBesideItAhead()
{
    using namespace orvane::memory;
    // 24 * 2^20 samples, 96 MiB as float, written below in 24 blocks of 4 MiB.
    constexpr size_t n = 24 << 20;
    std::FILE *file = std::tmpfile();
    QVERIFY(file);
    const int fd = fileno(file);
    std::vector<float> block(1 << 20);
    for (size_t at = 0; at < n; at += block.size()) {
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = float(std::sin(double(at + i) * 1e-5));
        QCOMPARE(
            ::pwrite(fd, block.data(), block.size() * sizeof(float), off_t(at * sizeof(float))),
            ssize_t(block.size() * sizeof(float)));
    }
    ::fdatasync(fd);
    // Pages not yet written out cannot be dropped from the page cache, which is why the data is
    // synced first.
    dropFileCache(fd);
    const size_t bytes = n * sizeof(float);
    auto *samples = static_cast<const float *>(mapFile(fd, 0, bytes, Access::Read, false));
    QVERIFY(samples);
    // mincore reports one byte per page, with the low bit set when the page is in memory. It does
    // not touch the samples, since reading them would load the very pages being counted.
    auto residentShare = [&] {
        std::vector<unsigned char> pages(bytes / pageSize());
        mincore(const_cast<float *>(samples), bytes, pages.data());
        return double(std::count_if(pages.begin(), pages.end(), [](auto c) { return c & 1; })) /
               double(pages.size());
    };
    {
        // The plot lives in an inner scope so that the traces, which read the mapping in place,
        // are destroyed before it is unmapped.
        QCustomPlot plot;
        auto *t = new TracePlottable(plot.xAxis, plot.yAxis);
        t->setSamples(std::span<const float>(samples, n), 0.0, 1.0);
        // Taken before the frame is drawn. It decides just whether the note below is printed:
        // where the pages stayed cached, the test passes but shows nothing about reading ahead.
        const bool cold = residentShare() < 0.5;
        // The view is the middle third, so one span on either side reaches 0 and n. Together they
        // cover the whole file, hence the expected share of exactly 1.
        plot.xAxis->setRange(double(n) / 3, double(2 * n) / 3);
        plot.yAxis->setRange(-1.2, 1.2);
        plot.toPixmap(800, 400);
        QVERIFY(t->readahead());
        // Reading goes on in the background after the frame, so the resident share means something
        // only once the reader is idle.
        QVERIFY(t->readahead()->waitIdle(60000));
        QCOMPARE(residentShare(), 1.0);
        if (!cold)
            qInfo("the page cache kept the file: its pages were never read ahead");

        // An eighth of the samples, 12 MiB, counts as short: even with its whole length in view,
        // this trace must have no reader.
        auto *shortTrace = new TracePlottable(plot.xAxis, plot.yAxis);
        shortTrace->setSamples(std::span<const float>(samples, n / 8), 0.0, 1.0);
        plot.xAxis->setRange(0, double(n) / 8);
        plot.toPixmap(800, 400);
        QVERIFY(!shortTrace->readahead());
    }
    // The length must be the one that was mapped. Closing the file afterwards also removes it, as
    // tmpfile files vanish on close.
    unmap(const_cast<float *>(samples), bytes);
    std::fclose(file);
}

// The test class is declared in this source and not in a header, so its moc code is included
// below, after the declaration it needs.
QTEST_MAIN(TraceTest)
#include "trace_test.moc"
