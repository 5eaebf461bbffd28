// Colour-mapped figures written as PDF and EPS hold no lossy image: no JPEG (/DCTDecode)
// anywhere, and the PDF read back shows every flat cell, band and colour-bar step in the very
// colour the PNG export has there. Filled contours are written as paths, no picture, in PDF,
// EPS and SVG, so that read back at 300 dpi their bands are the 300 dpi PNG's. The images of an
// SVG (an image, a mesh too large for paths, a colour bar's cells) hold the figure's pixels, so
// that a reader which smooths what it enlarges (librsvg) shows the cells as the PNG has them.
#include "lib/plot/export.h"
#include "lib/plot/figure.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace orvane::plot;

namespace {

std::shared_ptr<Figure> build(const QString &kind)
{
    auto fig = std::make_shared<Figure>(4.8, 3.6, 100);
    Axes *ax = fig->add_subplot();
    std::vector<double> values;
    for (int i = 0; i < 20; ++i)
        values.push_back(i);
    if (kind == "imshow") {
        AxesImage *im = ax->imshow(4, 5, values);
        im->interpolation = "nearest";
        fig->colorbar(*im, ax);
    } else if (kind == "pcolormesh") {
        QuadMesh *mesh = ax->pcolormesh({0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}, values);
        fig->colorbar(*mesh, ax);
    } else if (kind == "pcolormesh large") {
        std::vector<double> xe, ye, v;
        for (int i = 0; i <= 600; ++i)
            xe.push_back(i);
        for (int i = 0; i <= 500; ++i)
            ye.push_back(i);
        for (int r = 0; r < 500; ++r)
            for (int c = 0; c < 600; ++c)
                v.push_back((r / 125 + c / 120) % 7);
        QuadMesh *mesh = ax->pcolormesh(xe, ye, v);
        fig->colorbar(*mesh, ax);
    } else if (kind == "pcolormesh uneven") {
        ax->pcolormesh({0, 1, 3, 4, 7, 8}, {0, 2, 3, 4, 6}, values);
    } else if (kind == "hist2d") {
        std::vector<double> x, y;
        for (int i = 0; i < 400; ++i) {
            x.push_back(std::sin(i * 0.37) * std::cos(i * 0.11));
            y.push_back(std::cos(i * 0.23));
        }
        ax->hist2d(x, y, 6, 5);
    } else if (kind == "contourf") {
        std::vector<double> x, y, z;
        for (int i = 0; i < 30; ++i) {
            x.push_back(i);
            y.push_back(i);
        }
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < 30; ++c)
                z.push_back(std::hypot(r - 14.5, c - 14.5));
        ax->contourf(x, y, z, 5);
    }
    return fig;
}

QImage toImage(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// The pixels whose 7 x 7 neighbourhood is of one colour in `img`.
bool flatAround(const QImage &img, int x, int y)
{
    const QRgb c = img.pixel(x, y);
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (img.pixel(x + dx, y + dy) != c)
                return false;
    return true;
}

// The largest difference between `png` and `other` inside the flat stretches of `png` (cells,
// bands, colour-bar steps, the paper; with colouredOnly, not the grey ones), `where` naming it.
int worstInFlat(const QImage &png, const QImage &other, int &coloured, QString &where,
                bool colouredOnly = false)
{
    int worst = 0;
    coloured = 0;
    for (int y = 3; y < png.height() - 3; ++y)
        for (int x = 3; x < png.width() - 3; ++x) {
            if (!flatAround(png, x, y))
                continue;
            const QRgb a = png.pixel(x, y), b = other.pixel(x, y);
            const bool grey = qRed(a) == qGreen(a) && qGreen(a) == qBlue(a);
            if (grey && colouredOnly)
                continue;
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            if (d > worst) {
                worst = d;
                where = QString("(%1,%2): png %3, other %4")
                            .arg(x)
                            .arg(y)
                            .arg(QColor(a).name(), QColor(b).name());
            }
            coloured += !grey;
        }
    return worst;
}

} // namespace

class LosslessExportTest : public QObject {
    Q_OBJECT
private slots:
    void mappedColoursSurviveThePdf_data();
    void mappedColoursSurviveThePdf();
    void filledContoursAreWrittenAsPaths();
    void svgImagesHoldTheFiguresPixels_data();
    void svgImagesHoldTheFiguresPixels();
};

void LosslessExportTest::mappedColoursSurviveThePdf_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"imshow", "pcolormesh", "pcolormesh uneven", "hist2d", "contourf"})
        QTest::newRow(kind) << QString(kind);
}

void LosslessExportTest::mappedColoursSurviveThePdf()
{
    QFETCH(QString, kind);
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    const std::shared_ptr<Figure> fig = build(kind);
    QTemporaryDir dir;
    for (const char *format : {"png", "pdf", "eps"}) {
        const ExportResult r = saveFigure(*fig, dir.filePath(QString("f.") + format).toStdString());
        QVERIFY2(r.success, r.message.c_str());
    }
    for (const char *format : {"pdf", "eps"}) {
        QFile f(dir.filePath(QString("f.") + format));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(!f.readAll().contains("DCTDecode"), format);
    }
    QProcess ppm;
    ppm.start("pdftoppm",
              {"-r", "100", "-png", "-singlefile", dir.filePath("f.pdf"), dir.filePath("page")});
    QVERIFY(ppm.waitForFinished(60000));
    const QImage png = toImage(dir.filePath("f.png"));
    const QImage pdf = toImage(dir.filePath("page.png"));
    QCOMPARE(png.size(), QSize(480, 360));
    QVERIFY(pdf.width() >= 480 && pdf.height() >= 360);
    if (const QByteArray shots = qgetenv("ORVANE_PLOT_SHOTS"); !shots.isEmpty()) {
        png.save(QString("%1/lossless-%2-png.png").arg(QString(shots), kind));
        pdf.save(QString("%1/lossless-%2-pdf.png").arg(QString(shots), kind));
    }
    // Every flat stretch of the PNG in its colour: JPEG was tens of levels off in the cells.
    int coloured = 0;
    QString where;
    const int worst = worstInFlat(png, pdf, coloured, where);
    QVERIFY2(coloured > 2000, qPrintable(QString::number(coloured)));
    QVERIFY2(worst <= 1, qPrintable(QString("worst %1 at %2").arg(worst).arg(where)));
}

void LosslessExportTest::filledContoursAreWrittenAsPaths()
{
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    const std::shared_ptr<Figure> fig = build("contourf");
    QTemporaryDir dir;
    for (const char *format : {"pdf", "eps", "svg"}) {
        const ExportResult r = saveFigure(*fig, dir.filePath(QString("f.") + format).toStdString());
        QVERIFY2(r.success, r.message.c_str());
        QFile f(dir.filePath(QString("f.") + format));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY2(!text.contains("/Subtype /Image") && !text.contains("<image") &&
                     !text.contains("ImageType"),
                 format);
    }
    ExportOptions at300;
    at300.dpi = 300;
    QVERIFY(saveFigure(*fig, dir.filePath("f.png").toStdString(), at300).success);
    QProcess ppm;
    ppm.start("pdftoppm",
              {"-r", "300", "-png", "-singlefile", dir.filePath("f.pdf"), dir.filePath("page")});
    QVERIFY(ppm.waitForFinished(60000));
    const QImage png = toImage(dir.filePath("f.png"));
    const QImage pdf = toImage(dir.filePath("page.png"));
    QCOMPARE(png.size(), QSize(1440, 1080));
    QVERIFY(pdf.width() >= 1440 && pdf.height() >= 1080);
    int coloured = 0;
    QString where;
    // The bands only: the axes' frame and texts stand on whole points in vector output.
    const int worst = worstInFlat(png, pdf, coloured, where, true);
    QVERIFY2(coloured > 100000, qPrintable(QString::number(coloured)));
    QVERIFY2(worst <= 1, qPrintable(QString("worst %1 at %2").arg(worst).arg(where)));
}

void LosslessExportTest::svgImagesHoldTheFiguresPixels_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"imshow", "pcolormesh large"})
        QTest::newRow(kind) << QString(kind);
}

void LosslessExportTest::svgImagesHoldTheFiguresPixels()
{
    QFETCH(QString, kind);
    const std::shared_ptr<Figure> fig = build(kind);
    QTemporaryDir dir;
    QVERIFY(saveFigure(*fig, dir.filePath("f.svg").toStdString()).success);
    QFile f(dir.filePath("f.svg"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The image and its colour bar, each written at the figure's 100 dpi over its points.
    const QRegularExpression image("<image[^>]* width=\"([0-9.]+)\" height=\"([0-9.]+)\"[^>]*"
                                   "base64,([A-Za-z0-9+/=]+)\"");
    int images = 0;
    for (const QRegularExpressionMatch &m : image.globalMatch(text)) {
        const QImage img = QImage::fromData(QByteArray::fromBase64(m.captured(3).toLatin1()));
        const double w = m.captured(1).toDouble() * 100 / 72,
                     h = m.captured(2).toDouble() * 100 / 72;
        QVERIFY2(std::fabs(img.width() - w) <= 1 && std::fabs(img.height() - h) <= 1,
                 qPrintable(QString("%1 x %2 pixels over %3 x %4 at 100 dpi")
                                .arg(img.width())
                                .arg(img.height())
                                .arg(w)
                                .arg(h)));
        ++images;
    }
    QCOMPARE(images, 2);
    if (QStandardPaths::findExecutable("rsvg-convert").isEmpty())
        QSKIP("rsvg-convert (librsvg2-bin) is not installed");
    // At the figure's dpi: the cells a pixel or more from their edges, which stand on whole
    // points in vector output, are the PNG's.
    QVERIFY(saveFigure(*fig, dir.filePath("f.png").toStdString()).success);
    QProcess rsvg;
    rsvg.start("rsvg-convert", {"-d", "100", "-p", "100", "-b", "white", dir.filePath("f.svg"),
                                "-o", dir.filePath("svg.png")});
    QVERIFY(rsvg.waitForFinished(60000));
    const QImage png = toImage(dir.filePath("f.png"));
    const QImage svg = toImage(dir.filePath("svg.png"));
    QVERIFY(svg.width() >= 480 && svg.height() >= 360);
    int coloured = 0;
    QString where;
    const int worst = worstInFlat(png, svg, coloured, where, true);
    QVERIFY2(coloured > 10000, qPrintable(QString::number(coloured)));
    QVERIFY2(worst <= 1, qPrintable(QString("worst %1 at %2").arg(worst).arg(where)));
}

QTEST_MAIN(LosslessExportTest)
#include "losslessexport_test.moc"
