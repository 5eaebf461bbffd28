// The PNG writer that deflates bands of rows on the pool: what Qt's reader (libpng) decodes is
// the image it was given, pixel for pixel, alpha included; the joined stream passes zlib's own
// checks, its checksum included; the bytes are the same written on the pool or on one thread;
// and a saved figure holds the pixels the figure renders to, at its dpi.

#include "lib/parallel/pool.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/plot/pngencode_p.h"

#include <QtTest>

#include <zlib.h>

#include <cmath>
#include <optional>
#include <random>

using namespace orvane::plot;

namespace {

QImage decoded(const QByteArray &png)
{
    QImage img;
    if (!img.loadFromData(png, "PNG"))
        return {};
    return img;
}

bool samePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32),
                 y = b.convertToFormat(QImage::Format_ARGB32);
    for (int r = 0; r < x.height(); ++r)
        if (std::memcmp(x.constScanLine(r), y.constScanLine(r), size_t(x.width()) * 4) != 0)
            return false;
    return true;
}

// Noise (every filter and no long match), flat stretches and a gradient, in bands of rows.
QImage pattern(int w, int h, QImage::Format format, unsigned seed)
{
    QImage img(w, h, format);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int kind = (y / 7) % 3;
            const uint32_t a = kind == 0 ? rng() : kind == 1 ? 0xFFFFFFFFu : 0x80402010u * x + y;
            line[x] = format == QImage::Format_RGB32 ? (a | 0xFF000000u) : a;
        }
    }
    return img;
}

// The IDAT chunks' data joined (the zlib stream), or nothing when the chunks do not parse.
std::optional<QByteArray> zlibStream(const QByteArray &png)
{
    QByteArray stream;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const auto *b = reinterpret_cast<const uint8_t *>(png.constData() + at);
        const qsizetype len = qsizetype((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) |
                                        (uint32_t(b[2]) << 8) | uint32_t(b[3]));
        if (at + 12 + len > png.size())
            return std::nullopt;
        if (png.mid(at + 4, 4) == "IDAT")
            stream += png.mid(at + 8, len);
        at += 12 + len;
    }
    return stream;
}

std::unique_ptr<Figure> figure()
{
    auto fig = std::make_unique<Figure>(3.0, 2.0, 100);
    Axes *ax = fig->add_subplot();
    std::vector<double> x(4000), y(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = double(i) * 1e-3;
        y[i] = std::sin(x[i] * 3) + 0.2 * std::sin(double(i) * 0.37);
    }
    ax->plot(x, y, "--")->set_alpha(0.5);
    ax->set_title("bands");
    return fig;
}

} // namespace

class PngEncodeTest : public QObject {
    Q_OBJECT
private slots:
    void decodesToTheSameImage_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("format");
        QTest::newRow("one pixel") << 1 << 1 << int(QImage::Format_ARGB32);
        QTest::newRow("one column, three bands") << 1 << 300000 << int(QImage::Format_ARGB32);
        QTest::newRow("one row wider than a band") << 150000 << 2 << int(QImage::Format_ARGB32);
        QTest::newRow("print size, alpha") << 1203 << 911 << int(QImage::Format_ARGB32);
        QTest::newRow("opaque: RGB") << 997 << 613 << int(QImage::Format_RGB32);
        QTest::newRow("premultiplied") << 301 << 200 << int(QImage::Format_ARGB32_Premultiplied);
    }
    void decodesToTheSameImage()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, format);
        const QImage img = pattern(w, h, QImage::Format(format), unsigned(w * 31 + h));
        const QByteArray png = encodePng(img);
        const QImage back = decoded(png);
        QVERIFY(!back.isNull());
        QCOMPARE(back.hasAlphaChannel(), img.hasAlphaChannel());
        QVERIFY(samePixels(back, img));
        // zlib inflates the joined bands to every filtered row, and their checksum matches.
        const std::optional<QByteArray> stream = zlibStream(png);
        QVERIFY(stream);
        const size_t line = size_t(w) * (img.hasAlphaChannel() ? 4 : 3) + 1;
        std::vector<uint8_t> rows(line * size_t(h) + 1);
        uLongf got = uLongf(rows.size());
        QCOMPARE(uncompress(rows.data(), &got, reinterpret_cast<const Bytef *>(stream->constData()),
                            uLong(stream->size())),
                 Z_OK);
        QCOMPARE(size_t(got), line * size_t(h));
        // On one thread (a nested loop runs on its caller alone), the same bytes.
        QByteArray serial;
        orvane::parallel::run(1, [&](size_t) {
            QVERIFY(orvane::parallel::inTask());
            serial = encodePng(img);
        });
        QVERIFY(serial == png);
    }

    // Lengths about the sums' reductions and vector widths, bytes of every value and all
    // 255s (the largest sums), against zlib's own.
    void checksumIsZlibs()
    {
        std::mt19937 rng(7);
        std::vector<uint8_t> noise(200000), full(200000, 255);
        for (uint8_t &b : noise)
            b = uint8_t(rng());
        for (const std::vector<uint8_t> *bytes : {&noise, &full})
            for (size_t n : {size_t(0), size_t(1), size_t(31), size_t(32), size_t(33), size_t(5535),
                             size_t(5536), size_t(5537), size_t(5552), size_t(11104), size_t(65537),
                             size_t(200000)}) {
                const uint32_t zlibs = uint32_t(adler32_z(1, bytes->data(), n));
                QCOMPARE(pngAdler32(bytes->data(), n), zlibs);
                // Away from an aligned start too.
                if (n > 0)
                    QCOMPARE(pngAdler32(bytes->data() + 1, n - 1),
                             uint32_t(adler32_z(1, bytes->data() + 1, n - 1)));
            }
    }

    void aSavedFigureHoldsItsRenderedPixels()
    {
        const auto fig = figure();
        QTemporaryDir dir;
        const QString path = dir.filePath("fig.png");
        ExportOptions options;
        options.dpi = 300;
        QVERIFY(saveFigure(*fig, path.toStdString(), options).success);
        QImage saved;
        QVERIFY(saved.load(path, "PNG"));
        QCOMPARE(saved.dotsPerMeterX(), int(std::lround(300 / 0.0254)));
        QVERIFY(samePixels(saved, renderFigure(*fig, 300)));
        // Transparent: the alpha of every pixel kept.
        options.transparent = true;
        QVERIFY(saveFigure(*fig, path.toStdString(), options).success);
        QVERIFY(saved.load(path, "PNG"));
        QVERIFY(saved.hasAlphaChannel());
        QVERIFY(samePixels(saved, renderFigure(*fig, 300, true)));
    }
};

QTEST_MAIN(PngEncodeTest)
#include "pngencode_test.moc"
