// SVG export of dense figures read back by Qt's renderer against the raster render of the same
// figure at 72 dpi, or, for markers (at their exact points in the file, rounded to pixels in
// the raster), against the same markers drawn by the generator each alone: markers written as
// one shared path and a <use> per point render as each marker drawn alone, a dense folded line
// as its one stroke, long polylines written by us as the generator's would, and nothing of the
// placeholders they are spliced in at is left in the file.

#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/plot/norm.h"
#include "lib/plot/numbertext_p.h"
#include "lib/plot/svgmarks_p.h"

#include "vectorpoints_p.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <functional>

using namespace orvane::plot;

namespace {

using Build = std::function<void(Axes *)>;

// Between 64 and the 5000 from which the raster road blits stamps: there each marker is its
// own filled path, the picture the SVG has to give.
constexpr size_t kPoints = 3000;

std::vector<double> wave(size_t n, double f, double noise)
{
    std::vector<double> y(n);
    for (size_t i = 0; i < n; ++i)
        y[i] = std::sin(double(i) * f) + noise * double((i * 2654435761u) % 1000) * 1e-3;
    return y;
}

std::vector<double> ramp(size_t n)
{
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = double(i) / double(n);
    return x;
}

struct Saved {
    QImage svg, raster;
    QByteArray text;
    QRect axes; // the axes' box in the images
};

Saved save(const Build &build, bool tight = false)
{
    Figure fig(3, 2, 100);
    Axes *ax = fig.add_subplot();
    build(ax);
    ax->set_axis_off();
    Saved s;
    QTemporaryDir dir;
    const QString path = dir.filePath("f.svg");
    ExportOptions options;
    options.tight = tight;
    const ExportResult r = saveFigure(fig, path.toStdString(), options);
    if (!r.success)
        qFatal("%s", r.message.c_str());
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    s.text = f.readAll();
    QSvgRenderer renderer(s.text);
    if (!renderer.isValid())
        qFatal("invalid SVG");
    s.svg = QImage(renderer.viewBox().size(), QImage::Format_ARGB32_Premultiplied);
    s.svg.fill(Qt::white);
    QPainter p(&s.svg);
    renderer.render(&p);
    p.end();
    s.raster =
        renderFigure(fig, 72, false, tight).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const Bbox b = ax->get_position();
    const double w = s.raster.width(), h = s.raster.height();
    s.axes = QRect(QPoint(int(std::ceil(b.x0 * w)), int(std::ceil((1 - b.y1) * h))),
                   QPoint(int(std::floor(b.x1 * w)) - 1, int(std::floor((1 - b.y0) * h)) - 1));
    return s;
}

// The largest difference of a channel inside `box`, and how many pixels differ by more than
// `by`.
// One colour for every line of a figure drawn in short runs.
Line2D *blue(Line2D *l)
{
    l->color = toRgba("C0");
    return l;
}

std::pair<int, int> difference(const QImage &a, const QImage &b, const QRect &box, int by = 0)
{
    int worst = 0, count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            worst = std::max(worst, d);
            count += d > by;
        }
    return {worst, count};
}

} // namespace

Q_DECLARE_METATYPE(Build)

class SvgExportTest : public QObject {
    Q_OBJECT
private slots:
    void rendersAsTheRasterFigure_data();
    void rendersAsTheRasterFigure();
    void markersPastTheAxesAreLeftOut();
    void linesAreCutAtTheAxes_data();
    void linesAreCutAtTheAxes();
    void thePageIsTheFiguresSizeInPoints();
    void longPathsWriteEveryPointAsPutFixedDoes();
};

void SvgExportTest::rendersAsTheRasterFigure_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<int>("uses"); // markers written as <use>
    QTest::addColumn<bool>("tight");
    QTest::addColumn<bool>("masked"); // stroked through the coverage mask on the raster side
    // Simplified in the file as the renderers' vector backends do, collapsed per pixel column in
    // the raster: only the edges of a dense band differ, by a fraction of a pixel.
    QTest::addColumn<bool>("simplified");
    QTest::addColumn<Build>("alone"); // the same marks drawn each alone, or none: the raster
    const std::vector<double> x = ramp(kPoints), y = wave(kPoints, 0.013, 0.4);
    // Marks stand at their exact points in the file, where the raster rounds them to pixels:
    // those rows compare against the same marks drawn by the generator, each alone, from
    // runs too short to be gathered.
    const auto marks = [=](const std::function<void(Axes *, const std::vector<double> &,
                                                    const std::vector<double> &)> &draw) {
        return std::pair{Build([=](Axes *ax) { draw(ax, x, y); }), Build([=](Axes *ax) {
                             for (size_t from = 0; from < x.size(); from += 50) {
                                 const size_t to = std::min(x.size(), from + 50);
                                 draw(ax, {x.begin() + from, x.begin() + to},
                                      {y.begin() + from, y.begin() + to});
                             }
                         })};
    };
    const auto markRow = [](const char *name, std::pair<Build, Build> b, bool tight = false) {
        QTest::newRow(name) << b.first << int(kPoints) << tight << false << false << b.second;
    };
    markRow("dots of one colour", marks([](Axes *ax, auto &px, auto &py) {
                blue(ax->plot(px, py, "."))->markersize = 3;
            }));
    markRow("circles with dark edges, overlapping", marks([](Axes *ax, auto &px, auto &py) {
                Line2D *l = blue(ax->plot(px, py, "o"));
                l->markersize = 6;
                l->markeredgecolor = Rgba{0.1, 0.1, 0.4, 1};
            }));
    markRow("hollow squares", marks([](Axes *ax, auto &px, auto &py) {
                Line2D *l = blue(ax->plot(px, py, "s"));
                l->markersize = 5;
                l->fillstyle = "none";
            }));
    markRow("plus signs, unfilled", marks([](Axes *ax, auto &px, auto &py) {
                blue(ax->plot(px, py, "+"))->markersize = 5;
            }));
    markRow("scatter, a colour per point, translucent", marks([](Axes *ax, auto &px, auto &py) {
                std::vector<double> c(px.size());
                for (size_t i = 0; i < c.size(); ++i)
                    c[i] = py[i] * px[i];
                Scatter *sc = ax->scatter(px, py, {9.0}, c, "viridis",
                                          std::make_shared<Normalize>(-1.4, 1.4));
                sc->set_alpha(0.5);
            }));
    // Folds in every pixel column: the raster road strokes it strip by strip.
    const std::vector<double> xl = ramp(60'000), yl = wave(60'000, 2e-4, 1);
    QTest::newRow("dense folded line")
        << Build([=](Axes *ax) { ax->plot(xl, yl); }) << 0 << false << false << true << Build();
    QTest::newRow("dense translucent line")
        << Build([=](Axes *ax) { ax->plot(xl, yl)->set_alpha(0.4); }) << 0 << false << false << true
        << Build();
    QTest::newRow("dense folded line, cropped tight")
        << Build([=](Axes *ax) { ax->plot(xl, yl); }) << 0 << true << false << true << Build();
    markRow("dots of one colour, cropped tight", marks([](Axes *ax, auto &px, auto &py) {
                blue(ax->plot(px, py, "."))->markersize = 3;
            }),
            true);
    // Simplified as the renderers do, and still long: written by us rather than the generator.
    // The raster road dashes it through the coverage mask.
    const std::vector<double> xd = ramp(5000), yd = wave(5000, 3e-3, 0.2);
    QTest::newRow("long dashed line") << Build([=](Axes *ax) { ax->plot(xd, yd, "--"); }) << 0
                                      << false << true << true << Build();
    QTest::newRow("long step line, thick") << Build([=](Axes *ax) {
        Line2D *l = ax->plot(xd, yd, "C2-");
        l->drawstyle = "steps-mid";
        l->linewidth = 3;
    }) << 0 << false << false << true << Build();
}

void SvgExportTest::rendersAsTheRasterFigure()
{
    QFETCH(Build, build);
    QFETCH(int, uses);
    QFETCH(bool, tight);
    QFETCH(bool, masked);
    QFETCH(bool, simplified);
    QFETCH(Build, alone);
    Saved s = save(build, tight);
    if (alone) {
        const Saved each = save(alone, tight);
        QCOMPARE(int(each.text.count("<use ")), 0);
        s.raster = each.svg;
    }
    if (const char *shots = std::getenv("ORVANE_SHOTS")) {
        const QString tag = QString(QTest::currentDataTag()).replace(' ', '_').remove(',');
        s.svg.save(QString("%1/svgexport-%2.png").arg(shots, tag));
        s.raster.save(QString("%1/svgexport-%2-want.png").arg(shots, tag));
    }
    QCOMPARE(s.svg.size(), s.raster.size());
    QCOMPARE(int(s.text.count("<use ")), uses);
    QVERIFY(!s.text.contains("orvanemarks"));
    // Coordinates go in to a ten-thousandth of a point; translucent overlaps blend through
    // other roundings. A few levels at most, where a lost clip or marker costs tens.
    // The mask's coverage is one stroke's but for edges where many dashes end in a pixel; a
    // simplified band's edges move by a fraction of a pixel, where a lost clip costs its area.
    const auto [worst, count] = difference(s.svg, s.raster, s.svg.rect());
    const int far = difference(s.svg, s.raster, s.svg.rect(), 32).second;
    const qint64 pixels = qint64(s.svg.width()) * s.svg.height();
    QVERIFY2(masked       ? far * 200 < pixels && worst <= 128
             : simplified ? far * 25 < pixels
                          : worst <= 6,
             qPrintable(QString("%1 pixels differ, by up to %2, %3 by more than 32")
                            .arg(count)
                            .arg(worst)
                            .arg(far)));
}

void SvgExportTest::markersPastTheAxesAreLeftOut()
{
    // Qt's generator writes no clip: markers wholly past the axes would show in the margin.
    const std::vector<double> x = ramp(kPoints), y = wave(kPoints, 0.013, 0.4);
    const Saved s = save([=](Axes *ax) {
        ax->plot(x, y, "o")->markersize = 4;
        ax->set_xlim(0.25, 0.5);
    });
    const int uses = int(s.text.count("<use "));
    // A quarter of the points are in view, and a marker or two either side crosses an edge.
    QVERIFY2(uses >= int(kPoints) / 4 && uses <= int(kPoints) / 4 + 40,
             qPrintable(QString::number(uses)));
    const QRect margin(0, 0, s.axes.left() - 8, s.svg.height());
    QCOMPARE(difference(s.svg, s.raster, margin).first, 0);
    // Inside, as the generator draws the same markers each alone (at their exact points).
    const Saved each = save([=](Axes *ax) {
        for (size_t from = 0; from < x.size(); from += 50) {
            const size_t to = std::min(x.size(), from + 50);
            blue(ax->plot({x.begin() + from, x.begin() + to}, {y.begin() + from, y.begin() + to},
                          "o"))
                ->markersize = 4;
        }
        ax->set_xlim(0.25, 0.5);
    });
    QVERIFY(difference(s.svg, each.svg, s.axes.adjusted(4, 4, -4, -4)).first <= 6);
}

void SvgExportTest::linesAreCutAtTheAxes_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<size_t>("points");
    QTest::newRow("long solid") << QString("-") << size_t(5000);
    QTest::newRow("long dashed") << QString("--") << size_t(5000);
    QTest::newRow("long dotted") << QString(":") << size_t(5000);
    QTest::newRow("short solid") << QString("-") << size_t(300);
    // Stretches of several thousand kept points each, written in several pieces.
    QTest::newRow("dense dashed") << QString("--") << size_t(60000);
}

void SvgExportTest::linesAreCutAtTheAxes()
{
    // Zoomed in, most of a line lies past the axes; Qt's renderer reads no clip paths, as
    // other plain viewers, so the line itself has to stop at the axes.
    QFETCH(QString, style);
    QFETCH(size_t, points);
    const std::vector<double> x = ramp(points), y = wave(points, 6.0 / double(points), 0.1);
    const Saved s = save([=](Axes *ax) {
        Line2D *l = ax->plot(x, y, style.toStdString());
        l->linewidth = 3;
        ax->set_xlim(0.4, 0.6);
        ax->set_ylim(-0.5, 0.5);
    });
    QVERIFY(!s.text.contains("orvanemarks"));
    if (const char *shots = std::getenv("ORVANE_SHOTS"))
        s.svg.save(QString("%1/svgcut-%2.png").arg(shots, QTest::currentDataTag()));
    int ink = 0, inside = 0;
    for (int py = 0; py < s.svg.height(); ++py)
        for (int px = 0; px < s.svg.width(); ++px) {
            const bool dark = qGray(s.svg.pixel(px, py)) < 250;
            // A 3 px pen's caps and joins reach up to 0.71 of its width past a cut.
            if (s.axes.adjusted(-4, -4, 4, 4).contains(px, py))
                inside += dark;
            else
                ink += dark;
        }
    QVERIFY2(inside > 200, qPrintable(QString::number(inside)));
    QCOMPARE(ink, 0);
    // Inside, each stretch left by the cut carries the dash phase on: the picture is the raster
    // one.
    const QRect in = s.axes.adjusted(4, 4, -4, -4);
    const int far = difference(s.svg, s.raster, in, 32).second;
    QVERIFY2(far * 200 < in.width() * in.height(), qPrintable(QString::number(far)));
}

void SvgExportTest::thePageIsTheFiguresSizeInPoints()
{
    // As matplotlib writes it: a 6.4 x 4.8 in figure is 460.8 x 345.6 pt, not whole points, so
    // a reader renders it at the raster export's size.
    QTemporaryDir dir;
    Figure fig(6.4, 4.8, 100);
    fig.add_subplot()->plot({0, 1}, {0, 1});
    const QString path = dir.filePath("f.svg");
    QVERIFY(saveFigure(fig, path.toStdString()).success);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    const qsizetype open = text.indexOf("<svg");
    const QByteArray tag = text.mid(open, text.indexOf('>', open) - open);
    QVERIFY2(tag.contains("width=\"460.8pt\"") && tag.contains("height=\"345.6pt\"") &&
                 tag.contains("viewBox=\"0 0 460.8 345.6\""),
             tag.constData());
    QSvgRenderer renderer(text);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 460.8, 345.6));
}

void SvgExportTest::longPathsWriteEveryPointAsPutFixedDoes()
{
    // The points written in place, chunk by chunk, and those too far for that by putFixed.
    const std::vector<QPointF> pts = orvane::test::longPathPoints(1e-4);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SvgMarks marks;
    {
        QSvgGenerator gen;
        gen.setOutputDevice(&buffer);
        gen.setSize(QSize(500, 500));
        QPainter p(&gen);
        p.setPen(QPen(Qt::black, 1));
        QVERIFY(marks.polyline(&p, pts.data(), int(pts.size())));
    }
    std::string file;
    marks.spliceInto(buffer.data(), [&](const char *d, qsizetype n) { file.append(d, size_t(n)); });
    std::string want = "<polyline points=\"";
    for (const QPointF &q : pts) {
        want += ' ';
        putFixed(want, q.x(), 4);
        want += ',';
        putFixed(want, q.y(), 4);
    }
    want += "\"/>";
    QVERIFY(file.find(want) != std::string::npos);
}

QTEST_MAIN(SvgExportTest)
#include "svgexport_test.moc"
