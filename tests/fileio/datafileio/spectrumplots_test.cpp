// The SPE frame plots as the plot layer draws them: the default axes at 300 dpi, with the
// frame's line inside and ticks and tick labels in the margins.
#include "fileio/datafileio/spectrumplots.h"

#include "fileio/datafileio/spectrumfile.h"
#include "support/testsupport.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvane;
using namespace orvane::fileio;

class SpectrumPlotsTest : public QObject {
    Q_OBJECT
private slots:
    void framePlotHasTicksAndTickLabels();
};

namespace {

// Pixels darker than mid grey in the rectangle [x0, x1) x [y0, y1).
int darkPixels(const QImage &img, int x0, int x1, int y0, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += qGray(img.pixel(x, y)) < 128;
    return n;
}

} // namespace

void SpectrumPlotsTest::framePlotHasTicksAndTickLabels()
{
    installFramePlotWriter();
    QTemporaryDir dir;
    singleSpectra_plot(test::dataPath("fileio/spe/lf.spe"), dir.path().toStdString());
    const QImage img = QImage(dir.filePath("Frame_1.png")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(img.size(), QSize(1920, 1440));
    // matplotlib's default box: x 0.125 to 0.9, y 0.11 to 0.88 of the figure.
    const int left = 240, right = 1728, top = 173, bottom = 1282;
    // Tick labels below the box and left of it; margins otherwise white.
    QVERIFY2(darkPixels(img, left, right, bottom + 20, bottom + 90) > 300,
             qPrintable(QString::number(darkPixels(img, left, right, bottom + 20, bottom + 90))));
    QVERIFY(darkPixels(img, 20, left - 20, top, bottom) > 300);
    QCOMPARE(darkPixels(img, 0, 1920, 0, top - 10), 0);
    // Tick marks cross out of the spines.
    QVERIFY(darkPixels(img, left, right, bottom + 3, bottom + 12) > 20);
    QVERIFY(darkPixels(img, left - 12, left - 3, top, bottom) > 20);
    // The frame's line in the first colour of the cycle.
    int blue = 0;
    for (int y = top + 5; y < bottom - 5; ++y)
        for (int x = left + 5; x < right - 5; ++x)
            blue += img.pixel(x, y) == qRgb(31, 119, 180);
    QVERIFY(blue > 1000);
    QVERIFY(QFile::exists(dir.filePath("Frame_2.png")));
}

QTEST_MAIN(SpectrumPlotsTest)
#include "spectrumplots_test.moc"
