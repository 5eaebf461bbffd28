// Long filled bands (error bands and filled areas of up to a million points): filled in strips of
// whole pixel columns they give the pixels of one fill of the whole outline where the engine
// fills that, and they are drawn where it refuses one (more than 65535 vertices), also through a
// figure's render, without the engine's "Polygon too complex for filling.".

#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/plot/patchviews_p.h"

#include <QPainterPath>
#include <QtTest>

#include <cmath>
#include <random>

using namespace orvane::plot;

namespace {

// fill_between's outline: `n` points along the upper edge over [left, left + width] pixels,
// then back along the lower one; both edges noisy, as an error band of a noisy trace is.
QPolygonF band(qsizetype n, double left, double width, unsigned seed, bool backwards = false)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0, 6);
    const size_t count = size_t(n);
    std::vector<double> x(count), lo(count), hi(count);
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / double(n - 1);
        x[i] = left + width * (backwards ? 1 - t : t);
        const double mid = 200 + 120 * std::sin(6 * t) + noise(rng);
        const double half = 30 + 20 * std::cos(11 * t) + std::abs(noise(rng));
        lo[i] = mid + half;
        hi[i] = mid - half;
    }
    QPolygonF out;
    for (size_t i = 0; i < x.size(); ++i)
        out << QPointF(x[i], hi[i]);
    for (size_t i = x.size(); i-- > 0;)
        out << QPointF(x[i], lo[i]);
    return out;
}

enum class Road { Chunks, Polygon, Path };

QImage filled(const QPolygonF &outline, const QBrush &colour, const QTransform &shift,
              const QRect &clip, bool antialiased, Road road, bool *took = nullptr)
{
    QImage img(640, 420, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, antialiased);
    p.setTransform(shift);
    if (!clip.isNull())
        p.setClipRect(clip);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    bool t = false;
    if (road == Road::Chunks)
        t = fillBandChunks(&p, outline);
    else if (road == Road::Path) {
        QPainterPath path;
        path.addPolygon(outline);
        path.closeSubpath();
        p.drawPath(path);
    } else {
        p.drawPolygon(outline);
    }
    if (took)
        *took = t;
    return img;
}

int painted(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

} // namespace

class BandFillTest : public QObject {
    Q_OBJECT
private slots:
    void chunksGiveOneFillsPixels_data()
    {
        QTest::addColumn<QPolygonF>("outline");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QTransform>("shift");
        QTest::addColumn<QRect>("clip");
        QTest::addColumn<bool>("antialiased");
        const QPolygonF b = band(10000, 30.3, 580, 1);
        QTest::newRow("1e4 points, opaque")
            << b << QColor(31, 119, 180) << QTransform() << QRect() << true;
        QTest::newRow("translucent, half-pixel shift")
            << b << QColor(255, 127, 14, 51) << QTransform::fromTranslate(0.5, 0.5) << QRect()
            << true;
        QTest::newRow("quarter-pixel shift, clipped")
            << band(20000, 10.6, 600, 2) << QColor(44, 160, 44, 128)
            << QTransform::fromTranslate(0.25, -0.75) << QRect(101, 60, 333, 250) << true;
        // Dozens of vertices a device column share the engine's x, the first and last of each
        // run joined by its vertical chain.
        QTest::newRow("dense columns, shifted")
            << band(30000, 10.3, 9, 6) << QColor(214, 39, 40, 60)
            << QTransform::fromTranslate(0.37, 0.21) << QRect() << true;
        QTest::newRow("x running back") << band(12000, 20, 590, 3, true) << QColor(148, 103, 189)
                                        << QTransform() << QRect() << true;
        QTest::newRow("aliased") << b << QColor(214, 39, 40) << QTransform::fromTranslate(0.5, 0)
                                 << QRect() << false;
    }
    void chunksGiveOneFillsPixels()
    {
        QFETCH(QPolygonF, outline);
        QFETCH(QColor, colour);
        QFETCH(QTransform, shift);
        QFETCH(QRect, clip);
        QFETCH(bool, antialiased);
        QVERIFY(outline.size() < kMostFillVertices);
        bool took = false;
        const QImage chunks =
            filled(outline, colour, shift, clip, antialiased, Road::Chunks, &took);
        QVERIFY(took);
        QCOMPARE(chunks, filled(outline, colour, shift, clip, antialiased, Road::Polygon));
    }

    // Random bands of several sizes, places and widths under a translucent brush: the strips,
    // filled several at once on the worker pool, give the pixels of one fill; so does a
    // patterned brush, which keeps the one painter.
    void randomBandsGiveOneFillsPixels_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("style");
        for (const int points : {9000, 30000, 200000})
            for (const unsigned seed : {11u, 12u})
                QTest::addRow("%d points, seed %u", points, seed)
                    << points << seed << int(Qt::SolidPattern);
        QTest::newRow("patterned brush") << 30000 << 13u << int(Qt::Dense4Pattern);
    }
    void randomBandsGiveOneFillsPixels()
    {
        QFETCH(int, points);
        QFETCH(unsigned, seed);
        QFETCH(int, style);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(0, 1);
        // Drawn up front: the order arguments are evaluated in is the compiler's.
        double v[8];
        for (double &d : v)
            d = u(rng);
        const QPolygonF b = band(points, 60 * v[0], 40 + 540 * v[1], seed, v[2] < 0.5);
        const QBrush brush(
            QColor(int(255 * v[3]), int(255 * v[4]), int(255 * v[5]), 20 + int(180 * v[6])),
            Qt::BrushStyle(style));
        const QTransform shift = QTransform::fromTranslate(v[7] - 0.5, v[0] - 0.5);
        bool took = false;
        const QImage chunks = filled(b, brush, shift, QRect(), true, Road::Chunks, &took);
        QVERIFY(took);
        QVERIFY(painted(chunks) > 0);
        QCOMPARE(chunks, filled(b, brush, shift, QRect(), true,
                                b.size() > kMostFillVertices ? Road::Path : Road::Polygon));
    }

    // A million points a side: the chunks give the pixels of the whole outline filled as a path,
    // the road the engine takes without a vertex limit, also where one pixel column holds more
    // vertices than the engine fills in one polygon.
    void millionPointBandsAreFilled_data()
    {
        QTest::addColumn<double>("width");
        QTest::newRow("580 px") << 580.0;
        QTest::newRow("12 px, 80,000 points a column") << 12.0;
    }
    void millionPointBandsAreFilled()
    {
        QFETCH(double, width);
        const QPolygonF b = band(1000000, 40.5, width, 4);
        QVERIFY(b.size() > kMostFillVertices);
        const QColor c(31, 119, 180, 51);
        bool took = false;
        const QImage chunks = filled(b, c, QTransform(), QRect(), true, Road::Chunks, &took);
        QVERIFY(took);
        QVERIFY(painted(chunks) > 0);
        QCOMPARE(chunks, filled(b, c, QTransform(), QRect(), true, Road::Path));
    }

    // Shapes other than a band, short outlines and devices that are no raster image keep the
    // plain fill.
    void otherOutlinesAreLeftWhole()
    {
        QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        QVERIFY(!fillBandChunks(&p, band(1000, 0, 60, 5)));
        QPolygonF skewed = band(10000, 0, 60, 5);
        skewed[skewed.size() - 1].rx() += 0.5;
        QVERIFY(!fillBandChunks(&p, skewed));
        QPolygonF zigzag = band(10000, 0, 60, 5);
        std::swap(zigzag[10], zigzag[20]);
        QVERIFY(!fillBandChunks(&p, zigzag));
        p.rotate(10);
        QVERIFY(!fillBandChunks(&p, band(10000, 0, 60, 5)));
    }

    // The error band of a million-point trace is drawn through the figure's own render.
    void figureDrawsAMillionPointErrorBand()
    {
        const size_t n = 1000000;
        std::vector<double> x(n), lo(n), hi(n);
        for (size_t i = 0; i < n; ++i) {
            x[i] = double(i);
            const double y = 0.5 * std::sin(double(i) * 6e-6) + 0.05 * std::sin(double(i) * 0.37);
            lo[i] = y - 0.75;
            hi[i] = y + 0.75;
        }
        auto fig = std::make_shared<Figure>(6.4, 4.8, 100);
        Axes *ax = fig->add_subplot();
        Polygon *fill = ax->fill_between(x, lo, hi, Rgba{1, 0, 0, 1});
        QVERIFY(fill->x.size() > size_t(kMostFillVertices));
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &m) { warnings << m; });
        const QImage img = renderFigure(*fig, 100);
        qInstallMessageHandler(previous);
        // With ORVANE_SHOTS=<folder>, the render to be looked at.
        if (const QString out = qEnvironmentVariable("ORVANE_SHOTS"); !out.isEmpty())
            QVERIFY(img.save(out + "/band-1e6.png"));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join("\n")));
        // The band holds y = 0 over its whole length: the axes' middle row is red across it.
        int red = 0;
        for (int xpx = 0; xpx < img.width(); ++xpx)
            red += img.pixel(xpx, img.height() / 2) == qRgb(255, 0, 0);
        QVERIFY2(red > img.width() / 4, qPrintable(QString::number(red)));
    }
};

QTEST_MAIN(BandFillTest)
#include "bandfill_test.moc"
