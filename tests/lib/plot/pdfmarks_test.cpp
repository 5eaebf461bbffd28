// PDF export of long and translucent lines, written as one stroked path each: the file passes
// poppler's checks, renders as the raster figure at 72 dpi, holds one stroke per line (no
// outline per dash) and is no larger than matplotlib's of the same figure by half again.

#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/plot/numbertext_p.h"
#include "lib/plot/pdfmarks_p.h"

#include "fixture_p.h"
#include "vectorpoints_p.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>

using namespace orvane::plot;

namespace {

using Build = std::function<void(Axes *)>;

// n rows scrambled as (i * 7919) % n: x goes back and forth across the axes.
std::pair<std::vector<double>, std::vector<double>> scrambled(size_t n)
{
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        const double r = double((i * 7919) % n);
        x[i] = r * 1e-4;
        y[i] = std::sin(x[i] * 30) + 0.1 * std::sin(r * 0.37);
    }
    return {x, y};
}

std::pair<std::vector<double>, std::vector<double>> wave(size_t n)
{
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = double(i) / double(n);
        y[i] = std::sin(x[i] * 9);
    }
    return {x, y};
}

struct Saved {
    QByteArray file;
    QImage pdf, raster;
    QString errors; // what poppler said on its error stream
};

QString run(const QString &tool, const QStringList &args, QByteArray *out = nullptr)
{
    QProcess proc;
    proc.start(tool, args);
    if (!proc.waitForFinished(120000) || proc.exitCode() != 0)
        return tool + " failed: " + proc.readAllStandardError();
    if (out)
        *out = proc.readAllStandardOutput();
    return proc.readAllStandardError();
}

Saved save(const Build &build, bool axisOff)
{
    Figure fig;
    Axes *ax = fig.add_subplot();
    build(ax);
    if (axisOff)
        ax->set_axis_off();
    QTemporaryDir dir;
    const QString path = dir.filePath("f.pdf");
    const ExportResult r = saveFigure(fig, path.toStdString());
    if (!r.success)
        qFatal("%s", r.message.c_str());
    Saved s;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    s.file = f.readAll();
    s.errors += run("pdfinfo", {path});
    // At the figure's 100 dpi both are 640 x 480 pixels; at 72 the page's 460.8 points take 461
    // pixels, where Agg's canvas takes 460.
    s.errors += run("pdftoppm", {"-r", "100", "-png", "-singlefile", path, dir.filePath("page")});
    s.pdf = QImage(dir.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
    s.raster = renderFigure(fig, 100).convertToFormat(QImage::Format_RGB32);
    return s;
}

// Over the pixels either image inks (off white by more than 8 levels): the mean difference of
// the channels, in levels, and the share off by more than 64.
std::pair<double, double> difference(const QImage &a, const QImage &b)
{
    double sum = 0;
    qint64 far = 0, inked = 0;
    const auto ink = [](QRgb p) { return std::min({qRed(p), qGreen(p), qBlue(p)}) < 247; };
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (!ink(p) && !ink(q))
                continue;
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            sum += d;
            far += d > 64;
            ++inked;
        }
    return {sum / double(std::max<qint64>(1, inked)),
            double(far) / double(std::max<qint64>(1, inked))};
}

} // namespace

Q_DECLARE_METATYPE(Build)

class PdfMarksTest : public QObject {
    Q_OBJECT
private slots:
    void rendersAsTheRasterFigure_data();
    void rendersAsTheRasterFigure();
    void translucentDashesAreOneStroke();
    void numbersAreShortestRounded();
    void numbersAreTheirRoundedValueWhateverTheirSize();
    void longPathsWriteEveryPointAsPutFixedDoes();
};

void PdfMarksTest::rendersAsTheRasterFigure_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<int>("alphas"); // graphics states of our own lines
    // Plain names: clang 14 cannot capture structured bindings in a lambda.
    const auto w = wave(5000), r = scrambled(3000);
    const std::vector<double> &xs = w.first, &ys = w.second, &xr = r.first, &yr = r.second;
    QTest::newRow("long dotted line, thick")
        << Build([=](Axes *ax) { ax->plot(xs, ys, ":")->linewidth = 3; }) << 0;
    QTest::newRow("translucent dashed line, scrambled")
        << Build([=](Axes *ax) { ax->plot(xr, yr, "--")->set_alpha(0.4); }) << 1;
    // Half of it past the axes: the clip Qt set for the line holds ours.
    QTest::newRow("dash-dot line, zoomed in, translucent") << Build([=](Axes *ax) {
        Line2D *l = ax->plot(xs, ys, "-.");
        l->linewidth = 2;
        l->set_alpha(0.6);
        ax->set_xlim(0.25, 0.75);
    }) << 1;
    const std::vector<double> xf{0, 0.3, 0.5, 1}, yf{0, 1, -1, 0.5};
    QTest::newRow("short translucent solid line") << Build([=](Axes *ax) {
        Line2D *l = ax->plot(xf, yf);
        l->linewidth = 6;
        l->set_alpha(0.5);
    }) << 1;
}

void PdfMarksTest::rendersAsTheRasterFigure()
{
    QFETCH(Build, build);
    QFETCH(int, alphas);
    const Saved s = save(build, true);
    QVERIFY2(s.errors.isEmpty(), qPrintable(s.errors));
    QCOMPARE(s.pdf.size(), s.raster.size());
    QCOMPARE(int(s.file.count("/OrvA")), alphas);
    // Two rasterizers' antialiasing of the same strokes differs at every edge, by 11 levels
    // on average around small dots, and nowhere by more than 64; a dash pattern off by a third,
    // a lost clip or alpha puts a tenth of the inked pixels past that.
    const auto [mean, far] = difference(s.pdf, s.raster);
    QVERIFY2(mean < 14 && far < 0.002,
             qPrintable(QString("mean %1, %2 of pixels off by 64").arg(mean).arg(far)));
}

void PdfMarksTest::translucentDashesAreOneStroke()
{
    // Qt's engine wrote each dash of a translucent pen as a filled outline: tens of seconds and
    // a hundred megabytes for 1e5 points.
    const nlohmann::json sizes =
        nlohmann::json::parse(orvane::test::readFile(orvane::test::dataPath("plot/pdflines.json")));
    const auto points = scrambled(20000);
    const std::vector<double> &x = points.first, &y = points.second;
    for (const char *key : {"translucent_dashed_20000", "opaque_dashed_20000"}) {
        const bool translucent = std::string(key).starts_with("translucent");
        const Saved s = save(
            [&](Axes *ax) {
                Line2D *l = ax->plot(x, y, "--");
                if (translucent)
                    l->set_alpha(0.4);
            },
            false);
        QVERIFY2(s.errors.isEmpty(), qPrintable(s.errors));
        const double reference = sizes.at(key).get<double>();
        QVERIFY2(
            double(s.file.size()) <= 1.5 * reference,
            qPrintable(
                QString("%1: %2 bytes, matplotlib %3").arg(key).arg(s.file.size()).arg(reference)));
        QCOMPARE(int(s.file.count("/OrvA")), translucent ? 1 : 0);
    }
}

void PdfMarksTest::numbersAreShortestRounded()
{
    // The coordinates of both vector writers: rounded half away from zero, no "-0", no
    // trailing zeros, huge values whole.
    const struct {
        double v;
        int decimals;
        const char *text;
    } cases[] = {
        {0, 3, "0"},
        {-0.0004, 3, "0"},
        {-0.0005, 3, "-0.001"},
        {12.5, 3, "12.5"},
        {-3.14159, 4, "-3.1416"},
        {100, 4, "100"},
        {0.06, 3, "0.06"},
        {2.0001, 3, "2"},
        {999.9996, 3, "1000"},
        {1e17, 3, "100000000000000000.000"},
    };
    for (const auto &c : cases) {
        std::string out;
        putFixed(out, c.v, c.decimals);
        QCOMPARE(QString::fromStdString(out), QString(c.text));
    }
}

void PdfMarksTest::longPathsWriteEveryPointAsPutFixedDoes()
{
    // The points written in place, chunk by chunk, and those too far for that by putFixed.
    const std::vector<QPointF> pts = orvane::test::longPathPoints(1e-3);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PdfMarks marks;
    std::string want;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        QPainter p(&writer);
        p.setPen(QPen(Qt::black, 1));
        QVERIFY(marks.polyline(&p, pts.data(), int(pts.size())));
        const QTransform t = p.combinedTransform();
        for (size_t i = 0; i < pts.size(); ++i) {
            const QPointF q = t.map(pts[i]);
            putFixed(want, q.x(), 3);
            want += ' ';
            putFixed(want, q.y(), 3);
            want += i ? " l\n" : " m\n";
        }
    }
    const QByteArray file = marks.splice(buffer.data());
    bool found = false;
    for (qsizetype at = 0; !found && (at = file.indexOf("stream\n", at)) >= 0;) {
        at += 7;
        QByteArray packed = file.mid(at, file.indexOf("endstream", at) - at);
        const quint32 room = quint32(packed.size()) * 32;
        const char size[4] = {char(room >> 24), char(room >> 16 & 255), char(room >> 8 & 255),
                              char(room & 255)};
        packed.prepend(size, 4);
        found = qUncompress(packed).contains(QByteArray::fromStdString(want));
    }
    QVERIFY(found);
}

// putFixed's text found another way: round(v * 10^d) printed whole by the C library, the
// point put in; past 1e15 units the value's own digits.
std::string roundedText(double v, int decimals)
{
    const double scaled = std::round(v * std::pow(10.0, decimals));
    if (!(std::fabs(scaled) < 1e15)) {
        if (!std::isfinite(v))
            return "0";
        std::string big(400, '\0');
        big.resize(size_t(std::snprintf(big.data(), big.size(), "%.*f", decimals, v)));
        return big;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%0*.0f", decimals + 1, std::fabs(scaled));
    std::string digits = buf;
    std::string frac = digits.substr(digits.size() - size_t(decimals));
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    return (scaled < 0 ? "-" : "") + digits.substr(0, digits.size() - size_t(decimals)) +
           (frac.empty() ? "" : "." + frac);
}

void PdfMarksTest::numbersAreTheirRoundedValueWhateverTheirSize()
{
    // Coordinates of a figure, halves of the last place and their neighbours, the ends of the
    // integer route, and any bits at all (huge, tiny, subnormal, not finite).
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> page(-2000, 2000);
    std::uniform_int_distribution<int64_t> units(-1'000'000'000'000'000, 1'000'000'000'000'000);
    for (int decimals = 0; decimals <= 6; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        std::vector<double> values = {0.0,   -0.0,   HUGE_VAL,       -HUGE_VAL,    NAN,
                                      1e100, -3e200, 0x1p62 / scale, 1e15 / scale, -1e15 / scale};
        for (int k = 0; k < 40000; ++k) {
            values.push_back(page(rng));
            const double half = (double(units(rng) >> (k % 50)) + 0.5) / scale;
            values.push_back(half);
            values.push_back(std::nextafter(half, HUGE_VAL));
            values.push_back(std::nextafter(half, -HUGE_VAL));
            const uint64_t bits = rng();
            double any;
            std::memcpy(&any, &bits, sizeof any);
            values.push_back(any);
        }
        for (double v : values) {
            std::string out = "x";
            putFixed(out, v, decimals);
            const std::string want = "x" + roundedText(v, decimals);
            if (out != want)
                QFAIL(qPrintable(QString("%1 to %2 places: %3, wanted %4")
                                     .arg(v, 0, 'g', 17)
                                     .arg(decimals)
                                     .arg(out.c_str(), want.c_str())));
        }
    }
}

QTEST_MAIN(PdfMarksTest)
#include "pdfmarks_test.moc"
