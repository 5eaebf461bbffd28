// Frames, ticks and grid lines where Agg draws them: snapped onto its pixel grid from the axes'
// unrounded box, against matplotlib's pictures of the same figures without text; and a PDF
// page as large as the figure to the fraction of a point.

#include "lib/plot/export.h"
#include "lib/plot/figure.h"

#include "fixture_p.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <functional>
#include <map>

using namespace orvane::plot;

namespace {

Axes *frame(Figure &fig)
{
    Axes *ax = fig.add_subplot();
    ax->set_xlim(-0.1, 1);
    ax->set_ylim(0, 1);
    return ax;
}

// The figures of tools/oracles/plot_pixelgrid.py.
const std::map<std::string, std::function<Axes *(Figure &)>> &cases()
{
    static const std::map<std::string, std::function<Axes *(Figure &)>> made{
        {"frame", frame},
        {"grid",
         [](Figure &fig) {
             Axes *ax = frame(fig);
             ax->grid(true);
             return ax;
         }},
        {"inticks",
         [](Figure &fig) {
             Axes *ax = fig.add_axes(Bbox::fromBounds(0.1234, 0.1567, 0.7, 0.65));
             ax->set_xlim(0, 3);
             ax->set_ylim(-1, 2);
             for (Spine &s : ax->spines)
                 s.linewidth = 2.0;
             for (Axis *a : {&ax->xaxis, &ax->yaxis}) {
                 a->tickDirection = "in";
                 a->majorTickLength = 6;
                 a->majorTickWidth = 1.5;
             }
             return ax;
         }},
    };
    return made;
}

} // namespace

class PixelGridTest : public QObject {
    Q_OBJECT
private slots:
    void framesAndTicksLieOnAggsPixels();
    void pdfPageIsTheFiguresSizeInPoints();
};

// Each picture within a level or two of matplotlib's on average and nowhere a line's width
// apart: a spine or tick a pixel off differs by the full ink of a line.
void PixelGridTest::framesAndTicksLieOnAggsPixels()
{
    const nlohmann::json &fx = orvane::test::plotFixture("pixelgrid.json");
    const double dpi = fx["dpi"].get<double>();
    std::string failed;
    for (const nlohmann::json &c : fx["cases"]) {
        const std::string name = c["name"].get<std::string>();
        Figure fig(fx["inches"][0].get<double>(), fx["inches"][1].get<double>(), dpi);
        Axes *ax = cases().at(name)(fig);
        ax->xaxis.majorFormatter = std::make_unique<NullFormatter>();
        ax->yaxis.majorFormatter = std::make_unique<NullFormatter>();
        const QImage ours = renderFigure(fig, dpi);
        const QImage want(
            QString::fromStdString(orvane::test::dataPath("plot/pixelgrid/" + name + ".png")));
        QCOMPARE(ours.size(), want.size());
        if (const char *shots = std::getenv("ORVANE_SHOTS"))
            ours.save(QString("%1/pixelgrid-%2.png").arg(shots, name.c_str()));
        qint64 sum = 0;
        int most = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                const int d = std::abs(qGray(ours.pixel(x, y)) - qGray(want.pixel(x, y)));
                sum += d;
                most = std::max(most, d);
            }
        const double mean = double(sum) / (double(want.width()) * want.height());
        qInfo("%s: %.3f mean, %d most", name.c_str(), mean, most);
        if (mean > 0.15 || most > 16)
            failed += " " + name;
    }
    QVERIFY2(failed.empty(), failed.c_str());
}

void PixelGridTest::pdfPageIsTheFiguresSizeInPoints()
{
    const nlohmann::json &pdf = orvane::test::plotFixture("pixelgrid.json")["pdf"];
    Figure fig(pdf["inches"][0].get<double>(), pdf["inches"][1].get<double>(), 100);
    frame(fig);
    QTemporaryDir dir;
    const QString path = dir.filePath("page.pdf");
    const ExportResult done = saveFigure(fig, path.toStdString());
    QVERIFY2(done.success, done.message.c_str());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch m = QRegularExpression(R"(/MediaBox \[([-0-9. ]+)\])")
                                          .match(QString::fromLatin1(file.readAll()));
    QVERIFY(m.hasMatch());
    const QStringList box = m.captured(1).split(' ', Qt::SkipEmptyParts);
    QCOMPARE(box.size(), 4);
    for (int i = 0; i < 4; ++i)
        QVERIFY2(std::abs(box[i].toDouble() - pdf["mediabox"][size_t(i)].get<double>()) < 1e-3,
                 qPrintable(m.captured(1)));
}

QTEST_MAIN(PixelGridTest)
#include "pixelgrid_test.moc"
